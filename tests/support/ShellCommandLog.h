#pragma once

#include <string>
#include <vector>

// Every command line this test process hands to the system shell, in order. The
// commands still run: the log only watches them go by.
namespace ShellCommandLog
{
std::vector<std::string> commands();
void clear();
} // namespace ShellCommandLog
