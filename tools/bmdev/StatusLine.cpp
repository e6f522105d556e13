/*
 * Shows changing text by overwriting one terminal line, or as plain successive lines when standard
 * output is not a terminal.
 */
#include "StatusLine.h"

#include <iostream>
#include <unistd.h>

StatusLine::StatusLine() : rewrite (isatty (STDOUT_FILENO) != 0) {}

StatusLine::~StatusLine()
{
    if (rewrite && shownLength > 0)
        std::cout << std::endl;
}

void StatusLine::show (const juce::String& text)
{
    if (! rewrite)
    {
        std::cout << text << std::endl;
        return;
    }

    // Spaces wipe what a longer previous text left behind.
    std::cout << '\r' << text << juce::String::repeatedString (" ", juce::jmax (0, shownLength - text.length())) << std::flush;
    // The length without the padding: 10 characters after 14 are followed by 4 spaces.
    shownLength = text.length();
}
