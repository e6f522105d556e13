#pragma once

#include <juce_core/juce_core.h>

// The last text of the device layer (or the one-instance text), written by the
// preparation, audio and device threads and read by the editor. The lock covers only
// a reference-count step, so no reader ever sees half a text and no writer waits long.
class StatusMessage
{
public:
    void set (const juce::String& newText)
    {
        juce::String previous;
        {
            const juce::SpinLock::ScopedLockType hold (lock);
            previous = text;
            text = newText;
        }
        // previous is released here, outside the lock
    }

    juce::String get() const
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        return text;
    }

    bool isEmpty() const { return get().isEmpty(); }

private:
    mutable juce::SpinLock lock;
    juce::String text;
};
