#pragma once

#include <EditorLayout.h>

// How a plug-in's window looks: its layout, the background picture drawn for that layout, and
// the title it writes into the layout's title box (where the layout has one).
struct EditorLook
{
    const EditorLayout::Window& layout;
    const char* background; // embedded PNG data
    int backgroundSize;
    const char* title;
};

namespace EditorLooks
{
extern const EditorLook talkback;
extern const EditorLook send;
extern const EditorLook receive;
extern const EditorLook talkbackSend;
extern const EditorLook talkbackReceive;
} // namespace EditorLooks
