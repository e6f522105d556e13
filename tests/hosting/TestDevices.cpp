/*
 * Runs the bmdev command-line tool as a child process for each call and fails the calling test if
 * it cannot start or exits with anything but zero.
 */
#include "TestDevices.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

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
void installAll()
{
    runBmdev ("install");
}

void uninstallAll()
{
    runBmdev ("uninstall");
}
} // namespace TestDevices
