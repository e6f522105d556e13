#include "ShellCommandLog.h"

#include <dlfcn.h>
#include <mutex>

namespace
{
std::mutex logLock;
std::vector<std::string> logged;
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
} // namespace ShellCommandLog

// Takes the place of the C library's system() in the test executable, then runs it.
extern "C" int system (const char* command)
{
    if (command != nullptr)
    {
        const std::lock_guard<std::mutex> hold (logLock);
        logged.emplace_back (command);
    }

    using SystemFunction = int (*) (const char*);
    static const auto realSystem = reinterpret_cast<SystemFunction> (dlsym (RTLD_NEXT, "system"));
    return realSystem (command);
}
