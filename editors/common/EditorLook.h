#pragma once

#include "PluginSettings.h"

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

// The look a plug-in's row of the table names.
const EditorLook& editorLookOf (PluginSettings::Look look);
