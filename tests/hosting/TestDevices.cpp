#include "TestDevices.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
void runBmdev (const char* command)
{
    juce::ChildProcess bmdev;
    ASSERT_TRUE (bmdev.start (juce::StringArray { BMDEV_PATH, command }));
    const auto output = bmdev.readAllProcessOutput();
    ASSERT_EQ (bmdev.getExitCode(), 0u) << "bmdev " << command << ": " << output;
}
} // namespace

namespace TestDevices
{
void usePrivateNamespace()
{
    const auto name = "torture-" + juce::String (getpid());
    setenv ("BM_VDEV_NAMESPACE", name.toRawUTF8(), 1);
}

void installAll()
{
    runBmdev ("install");
}

void uninstallAll()
{
    runBmdev ("uninstall");
}
} // namespace TestDevices
