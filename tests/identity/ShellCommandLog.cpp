#include "ShellCommandLog.h"

#include <mutex>
#include <utility>

namespace
{
std::mutex lock;
std::vector<std::string> commands;
} // namespace

std::vector<std::string> ShellCommandLog::take()
{
    const std::scoped_lock guard (lock);
    return std::exchange (commands, {});
}

// Exported from the test executable, so it also stands in for the C library's system() called
// by the bundles loaded into it.
extern "C" int system (const char* command)
{
    if (command == nullptr)
        return 1; // a shell is available

    const std::scoped_lock guard (lock);
    commands.emplace_back (command);
    return 0;
}
