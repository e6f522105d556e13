/*
 * Keeps one constant look per plug-in and maps the settings table's enum to it. editorLookOf hands
 * out a reference into this static storage, so a window can hold on to it, as EditorFrame does,
 * without owning a copy.
 */
#include "EditorLook.h"

#include <BinaryData.h>

namespace
{
const EditorLook talkbackLook { EditorLayout::talkback, BinaryData::talkbackBackground_png,
                                BinaryData::talkbackBackground_pngSize, "" };

// Send and receive share layout and picture, so only the title tells the two windows apart.
const EditorLook sendLook { EditorLayout::sendReceive, BinaryData::sendReceiveBackground_png,
                            BinaryData::sendReceiveBackground_pngSize, "SEND" };

const EditorLook receiveLook { EditorLayout::sendReceive, BinaryData::sendReceiveBackground_png,
                               BinaryData::sendReceiveBackground_pngSize, "RECEIVE" };

const EditorLook talkbackSendLook { EditorLayout::talkbackLink, BinaryData::talkbackLinkBackground_png,
                                    BinaryData::talkbackLinkBackground_pngSize, "TALKBACK SEND" };

const EditorLook talkbackReceiveLook { EditorLayout::talkbackLink, BinaryData::talkbackLinkBackground_png,
                                       BinaryData::talkbackLinkBackground_pngSize, "TALKBACK RECEIVE" };
} // namespace

const EditorLook& editorLookOf (PluginSettings::Look look)
{
    // There is no default label, so compilers can warn of an enumerator without a case; such a
    // value would get the look returned last.
    switch (look)
    {
        case PluginSettings::Look::talkback:
            return talkbackLook;
        case PluginSettings::Look::send:
            return sendLook;
        case PluginSettings::Look::receive:
            return receiveLook;
        case PluginSettings::Look::talkbackSend:
            return talkbackSendLook;
        case PluginSettings::Look::talkbackReceive:
            break;
    }
    return talkbackReceiveLook;
}
