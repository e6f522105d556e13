#include "CompanionProcess.h"

#include <string>

CompanionProcess::CompanionProcess (const juce::File& program, const juce::StringArray& arguments)
{
    juce::StringArray command { program.getFullPathName() };
    command.addArray (arguments);
    running = process.start (command, juce::ChildProcess::wantStdOut);

    if (! running)
        return;

    reader = std::thread ([this] {
        // One byte at a time: the child's output is read with fread, which waits for a whole
        // buffer, so lines would arrive in 4 KB lumps, minutes after they were printed.
        std::string line;
        char byte = 0;

        while (process.readProcessOutput (&byte, 1) > 0)
        {
            if (byte != '\n')
            {
                line += byte;
                continue;
            }

            const std::lock_guard<std::mutex> hold (lock);
            lines.add (juce::String::fromUTF8 (line.data(), (int) line.size()));
            line.clear();
        }
    });
}

CompanionProcess::~CompanionProcess()
{
    if (running && process.isRunning())
        process.kill();

    if (reader.joinable())
        reader.join();
}

juce::StringArray CompanionProcess::takeLines()
{
    const std::lock_guard<std::mutex> hold (lock);
    auto taken = lines;
    lines.clear();
    return taken;
}

void CompanionProcess::waitForEnd (int timeoutMs)
{
    if (running && ! process.waitForProcessToFinish (timeoutMs))
        process.kill();

    if (reader.joinable())
        reader.join();
}
