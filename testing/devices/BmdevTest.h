#pragma once

#include "ChildProgram.h"
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

// bmdev run as users run it: the four devices installed in the test's namespace, and a folder
// for the files and output of the programs the test starts.
class BmdevTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bmdev-" + testNamespace());
        ASSERT_TRUE (folder.createDirectory().wasOk());

        for (auto& name : VirtualDevices::allNames())
            ASSERT_TRUE (VirtualDevices::install (name).wasOk());
    }

    void TearDown() override
    {
        for (auto& name : VirtualDevices::installedNames())
            VirtualDevices::uninstall (name);

        folder.deleteRecursively();
    }

    // For tests of the transport between processes that compare audio frame by frame: a fixed
    // latency long enough for a loaded machine, where an adapting one would grow with a hole.
    static void useFixedLatency (const juce::StringArray& devices)
    {
        for (auto& name : devices)
        {
            ASSERT_TRUE (VirtualDevices::uninstall (name).wasOk());
            ASSERT_TRUE (VirtualDevices::install (name, 2048).wasOk());
        }
    }

    ProgramResult bmdev (const juce::StringArray& arguments) { return runBmdev (arguments, folder); }
    std::unique_ptr<ChildProgram> startInBackground (const juce::StringArray& arguments)
    {
        return startBmdev (arguments, folder);
    }
    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    juce::File folder;
};
