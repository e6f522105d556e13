#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// A timer on the message thread that calls one function: a processor holds one per periodic
// job rather than being a timer itself.
class CallbackTimer : public juce::Timer
{
public:
    explicit CallbackTimer (std::function<void()> callbackToRun) : callback (std::move (callbackToRun)) {}
    ~CallbackTimer() override { stopTimer(); }

    void timerCallback() override { callback(); }

private:
    const std::function<void()> callback;
};
