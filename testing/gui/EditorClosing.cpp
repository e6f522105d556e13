/*
 * Drains the message queue before an editor is destroyed, and can feed synthetic resize events to
 * the open windows to put that order to the test.
 */
#include "EditorClosing.h"

#include "MessagePump.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>

void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    pumpPendingMessages();
    editor.reset();
}

void deliverConfigureNotifyToEveryWindow()
{
    for (auto i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);

        XEvent event {};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.event = (Window) peer->getNativeHandle();
        // Both fields name the same window, as X reports it to a client listening on the window
        // itself rather than on its parent.
        event.xconfigure.window = event.xconfigure.event;
        event.xconfigure.width = peer->getBounds().getWidth();
        event.xconfigure.height = peer->getBounds().getHeight();
        // The framework's own entry for each X event of a window it may embed.
        juce::juce_handleXEmbedEvent (peer, &event);
    }
}
