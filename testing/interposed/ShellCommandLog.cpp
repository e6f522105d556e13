#include "ShellCommandLog.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace
{
std::mutex logLock;
std::vector<std::string> logged;
std::atomic<bool> commandsRun { false };
} // namespace

namespace ShellCommandLog
{
std::vector<std::string> commands()
{
    const std::lock_guard<std::mutex> hold (logLock);
    return logged;
}

void clear()
{
    const std::lock_guard<std::mutex> hold (logLock);
    logged.clear();
}

void runCommands (bool shouldRun)
{
    commandsRun = shouldRun;
}
} // namespace ShellCommandLog

// Takes the place of the C library's system() in the test executable, and runs the command
// when the test asked for that.
extern "C" int system (const char* command)
{
    if (command != nullptr)
    {
        const std::lock_guard<std::mutex> hold (logLock);
        logged.emplace_back (command);
    }

    if (! commandsRun)
        return 0;

    using SystemFunction = int (*) (const char*);
    static const auto realSystem = reinterpret_cast<SystemFunction> (dlsym (RTLD_NEXT, "system"));
    return realSystem (command);
}
