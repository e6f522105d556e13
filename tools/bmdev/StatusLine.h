#pragma once

#include <juce_core/juce_core.h>

// A line that a running command keeps rewriting in a terminal; elsewhere (a pipe, a
// log) each update is a line of its own.
class StatusLine
{
public:
    StatusLine();
    ~StatusLine(); // ends the line

    void show (const juce::String& text);

private:
    const bool rewrite;
    int shownLength = 0;
};
