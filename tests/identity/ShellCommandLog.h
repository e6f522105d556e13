#pragma once

#include <string>
#include <vector>

// Every command handed to the system shell by code in this process (plug-ins loaded into it
// included) is recorded here instead of run. The test executable exports its own system().
namespace ShellCommandLog
{
std::vector<std::string> take();
}
