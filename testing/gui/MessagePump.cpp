#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own dispatcher for one message (Linux), used by its run loops. The public
// loops are either one-shot or compiled out with modal loops disabled.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

void pumpPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {}
}
