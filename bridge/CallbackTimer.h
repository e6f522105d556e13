#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Stops a timer so that none of its callbacks is half way through when this returns: from a
// thread other than the message thread, with the message manager held between two messages.
inline void stopTimerBetweenMessages (juce::Timer& timer)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (timer.isTimerRunning() && messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
    {
        const juce::MessageManagerLock holdMessages;
        timer.stopTimer();
    }
    else
    {
        timer.stopTimer();
    }
}

// A timer on the message thread that calls one function: a processor holds one per periodic
// job rather than being a timer itself.
class CallbackTimer : public juce::Timer
{
public:
    explicit CallbackTimer (std::function<void()> callbackToRun) : callback (std::move (callbackToRun)) {}
    ~CallbackTimer() override { stopTimerBetweenMessages (*this); }

    void timerCallback() override { callback(); }

private:
    const std::function<void()> callback;
};
