#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

// Device namespaces keep sets of devices apart: the companion's are in "default", and a
// program that opens devices of its own beside them (a test, a benchmark) chooses a namespace
// of its own before its first device opens. Child processes (a flusher, bmdev) inherit it.
namespace DeviceNamespace
{
inline constexpr const char* environmentVariable = "BM_VDEV_NAMESPACE";

// "<purpose>-<process id>": a namespace of this process's own.
inline std::string privateName (const std::string& purpose)
{
    return purpose + "-" + std::to_string (getpid());
}

inline void usePrivate (const std::string& purpose)
{
    setenv (environmentVariable, privateName (purpose).c_str(), 1);
}
} // namespace DeviceNamespace
