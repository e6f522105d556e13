#include "EditorLook.h"

#include <BinaryData.h>

namespace EditorLooks
{
const EditorLook talkback { EditorLayout::talkback, BinaryData::talkbackBackground_png, BinaryData::talkbackBackground_pngSize,
                            "" };

const EditorLook send { EditorLayout::sendReceive, BinaryData::sendReceiveBackground_png,
                        BinaryData::sendReceiveBackground_pngSize, "SEND" };

const EditorLook receive { EditorLayout::sendReceive, BinaryData::sendReceiveBackground_png,
                           BinaryData::sendReceiveBackground_pngSize, "RECEIVE" };

const EditorLook talkbackSend { EditorLayout::talkbackLink, BinaryData::talkbackLinkBackground_png,
                                BinaryData::talkbackLinkBackground_pngSize, "TALKBACK SEND" };

const EditorLook talkbackReceive { EditorLayout::talkbackLink, BinaryData::talkbackLinkBackground_png,
                                   BinaryData::talkbackLinkBackground_pngSize, "TALKBACK RECEIVE" };
} // namespace EditorLooks
