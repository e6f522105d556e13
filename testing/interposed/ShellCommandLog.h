#pragma once

#include <string>
#include <vector>

// Every command line this test process hands to the system shell, in order. The commands
// are only recorded unless a test asks for them to run: a flusher started in the
// background would otherwise write silence into devices that later tests use.
namespace ShellCommandLog
{
std::vector<std::string> commands();
void clear();

// Whether logged commands also run (off unless a test turns it on).
void runCommands (bool shouldRun);
} // namespace ShellCommandLog
