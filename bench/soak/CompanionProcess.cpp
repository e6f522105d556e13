/*
 * Starts a child program and collects its standard output as whole lines. A reader thread blocks
 * on the pipe and appends to lines under the lock; takeLines empties that list from the caller's
 * thread. After waitForEnd has joined the reader, one more takeLines gets the remaining complete
 * lines.
 */
#include "CompanionProcess.h"

CompanionProcess::CompanionProcess (const juce::File& program, const juce::StringArray& arguments)
{
    juce::StringArray command { program.getFullPathName() };
    command.addArray (arguments);
    running = process.start (command, juce::ChildProcess::wantStdOut);

    if (! running)
        return;

    reader = std::thread ([this] {
        char buffer[4096];

        while (true)
        {
            const auto count = process.readProcessOutput (buffer, sizeof (buffer));

            if (count <= 0)
                break;

            const std::lock_guard<std::mutex> hold (lock);
            pending += juce::String::fromUTF8 (buffer, count);

            // An unfinished last line stays in pending until its newline arrives.
            for (auto end = pending.indexOfChar ('\n'); end >= 0; end = pending.indexOfChar ('\n'))
            {
                lines.add (pending.substring (0, end));
                pending = pending.substring (end + 1);
            }
        }
    });
}

CompanionProcess::~CompanionProcess()
{
    // Killing the child closes its end of the pipe, which ends the reader's blocking read and lets
    // the join return.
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
