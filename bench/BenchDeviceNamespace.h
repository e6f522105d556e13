#pragma once

// Benchmarks open devices of their own, beside any the user has installed, and so do the
// flushers their closing processors start: a device namespace named after the purpose and
// this process, set before the first device or processor exists.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

inline void useBenchDeviceNamespace (const juce::String& purpose)
{
    setenv ("BM_VDEV_NAMESPACE", (purpose + "-" + juce::String (getpid())).toRawUTF8(), 1);
}
