#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Closes a hosted editor as a careful host does: what the message queue holds is delivered
// first, then the editor goes. JUCE's LV2 host (7.0.5) embeds a plug-in's view in an
// XEmbedComponent that answers a ConfigureNotify of the view's window by posting a call that
// holds a bare pointer to itself; an editor deleted while that call waits leaves it to run on
// freed memory.
void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor);

// Hands the framework's X event handling a ConfigureNotify for every window of this process's
// desktop, as the X server sends one after a window moved or was resized: the handlers' posted
// calls then wait in the message queue, as they do when the event came late.
void deliverConfigureNotifyToEveryWindow();
