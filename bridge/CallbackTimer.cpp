#include "CallbackTimer.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>

// The framework's timer. The message thread may be about to call it when its owner cancels
// it, so it is deleted on the message thread, after any such call.
class CallbackTimer::Ticker final : public juce::Timer
{
public:
    explicit Ticker (std::function<void()> callbackToRun) : callback (std::move (callbackToRun)) {}
    ~Ticker() override { stopTimer(); }

    void timerCallback() override
    {
        const std::lock_guard<std::recursive_mutex> hold (lock);
        const juce::ScopedValueSetter<bool> during (inCallback, true);

        if (! cancelled)
            callback();
    }

    // Held through every call of the function; recursive, as the function may cancel its timer.
    std::recursive_mutex lock;
    bool cancelled = false;
    bool inCallback = false; // message thread only

private:
    const std::function<void()> callback;
};

CallbackTimer::CallbackTimer (std::function<void()> callbackToRun) : ticker (new Ticker (std::move (callbackToRun))) {}

CallbackTimer::~CallbackTimer()
{
    cancel();
}

void CallbackTimer::startTimer (int intervalMilliseconds)
{
    if (ticker != nullptr)
        ticker->startTimer (intervalMilliseconds);
}

void CallbackTimer::stopTimer()
{
    if (ticker != nullptr)
        ticker->stopTimer();
}

bool CallbackTimer::isTimerRunning() const
{
    return ticker != nullptr && ticker->isTimerRunning();
}

void CallbackTimer::cancel()
{
    if (ticker == nullptr)
        return;

    {
        const std::lock_guard<std::recursive_mutex> hold (ticker->lock);
        ticker->cancelled = true;
    }

    ticker->stopTimer();

    // On the message thread, outside the timer's own call, nothing can be about to call it.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || (messageManager->isThisTheMessageThread() && ! ticker->inCallback))
        delete ticker;
    else
        juce::MessageManager::callAsync ([cancelledTicker = std::shared_ptr<Ticker> (ticker)] {});

    ticker = nullptr;
}
