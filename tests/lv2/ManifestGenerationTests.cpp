// The build writes each LV2 bundle's descriptions by loading the plug-in in JUCE's helper: an
// instance created, asked for its parameters and editor, destroyed. With the companion's
// devices installed, that must open no device and start no flusher: a build would otherwise
// cut into whatever the companion is playing.

#include "ChildProgram.h"
#include "DeviceTestSupport.h"
#include "Lv2Bundles.h"
#include "TestNames.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

namespace
{
const char* const companionDevices[] { "From BM Talkback", "To BM Talkback", "From BM", "To BM" };

// The programs of the processes that this process adopted (running or ended), as /proc names
// them; JUCE's windowing asks gsettings for the desktop's theme and may leave it running.
juce::StringArray adoptedPrograms()
{
    juce::StringArray programs;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "<pid> (<program>) <state> <parent pid> ..."
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto program = stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        const auto parent =
            stat.fromLastOccurrenceOf (")", false, false).trim().fromFirstOccurrenceOf (" ", false, false).getIntValue();

        if (parent == getpid() && program != "gsettings")
            programs.add (program);
    }

    return programs;
}

class ManifestGeneration : public RealClockDevicesTest, public testing::WithParamInterface<Lv2Bundle>
{
protected:
    void SetUp() override
    {
        RealClockDevicesTest::SetUp();
        // A flusher the helper leaves running in the background becomes this process's child.
        ASSERT_EQ (prctl (PR_SET_CHILD_SUBREAPER, 1), 0);
        folder = juce::File::createTempFile ("lv2-generation");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        RealClockDevicesTest::TearDown();
    }

    juce::File folder;
};

TEST_P (ManifestGeneration, WritesTheDescriptionsWithoutOpeningADeviceOrStartingAFlusher)
{
    // A copy of the library in a bundle of the test's own, so the build's files stay as they are.
    const juce::File library (GetParam().library);
    const auto bundle = folder.getChildFile (library.getParentDirectory().getFileName());
    ASSERT_TRUE (bundle.createDirectory());
    const auto copy = bundle.getChildFile (library.getFileName());
    ASSERT_TRUE (library.copyFileTo (copy));

    ChildProgram helper ({ BM_LV2_HELPER, copy.getFullPathName() }, {}, folder);
    ASSERT_EQ (helper.waitForExit (60000), 0) << helper.output() << helper.errors();

    for (const auto* device : companionDevices)
        EXPECT_TRUE (VirtualDevices::clientsOf (device).empty()) << device << " was opened";

    const auto adopted = adoptedPrograms();
    EXPECT_TRUE (adopted.isEmpty()) << "left behind: " << adopted.joinIntoString (", ");

    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("<" + juce::String (GetParam().uri) + ">")) << manifest;
    EXPECT_TRUE (manifest.contains ("ui:X11UI")) << manifest;
    EXPECT_TRUE (bundle.getChildFile ("dsp.ttl").loadFileAsString().contains ("\"" + juce::String (GetParam().name) + "\""));
    EXPECT_TRUE (bundle.getChildFile ("ui.ttl").existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (Bundles, ManifestGeneration, testing::ValuesIn (lv2Bundles),
                          [] (const auto& row) { return testNameOf (row.param.name); });
} // namespace
