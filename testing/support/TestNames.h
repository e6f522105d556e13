#pragma once

#include <string>

// A plug-in name as a test name ("Brindlemoor Talkback" -> "BrindlemoorTalkback").
inline std::string testNameOf (const char* pluginName)
{
    std::string name;

    for (const char* c = pluginName; *c != 0; ++c)
        if (*c != ' ')
            name += *c;

    return name;
}
