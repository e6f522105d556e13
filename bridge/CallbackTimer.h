#pragma once

#include <functional>

// A timer on the message thread that calls one function: a processor holds one per periodic
// job rather than being a timer itself. A host may destroy its processor on a thread of its
// own while its message thread waits for that thread, so ending the timer never waits for the
// message thread: only for a call of the function under way there, which ends first.
class CallbackTimer
{
public:
    explicit CallbackTimer (std::function<void()> callbackToRun);
    ~CallbackTimer(); // cancels

    // Any thread; nothing once cancelled.
    void startTimer (int intervalMilliseconds);

    // Any thread, the function itself included; the timer may start again.
    void stopTimer();

    bool isTimerRunning() const;

    // Any thread: from here on the function never runs. A call of it under way on the message
    // thread ends first, unless this is that call.
    void cancel();

private:
    class Ticker;
    Ticker* ticker;

    CallbackTimer (const CallbackTimer&) = delete;
    CallbackTimer& operator= (const CallbackTimer&) = delete;
};
