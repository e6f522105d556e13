/*
 * Supplies the fixtures, the counting client and the helpers that device tests share. The
 * namespace is chosen during static initialisation, the fixtures then set the clock before they
 * install devices, and teardown removes whatever is still installed. The program helpers start
 * bmdev as a child process, either left running or waited for.
 */
#include "DeviceTestSupport.h"

#include "DeviceNamespace.h"
#include "RealTimeClock.h"

#include <filesystem>

juce::String testNamespace()
{
    return DeviceNamespace::privateName ("test");
}

namespace
{
// The initialiser is here for its side effect; the constant only gives the installer something to
// check.
const bool namespaceChosen = [] {
    DeviceNamespace::usePrivate ("test");
    return true;
}();

void installAll()
{
    ASSERT_TRUE (namespaceChosen);

    for (auto& name : VirtualDevices::allNames())
        ASSERT_TRUE (VirtualDevices::install (name).wasOk()) << name;
}

void uninstallAll()
{
    for (auto& name : VirtualDevices::installedNames())
        VirtualDevices::uninstall (name);
}
} // namespace

void ManualDevicesTest::SetUp()
{
    VirtualDevices::setManualClock (true);
    installAll();
}

void ManualDevicesTest::TearDown()
{
    uninstallAll();
    VirtualDevices::setManualClock (false);
}

void RealClockDevicesTest::SetUp()
{
    VirtualDevices::setManualClock (false);
    installAll();
}

void RealClockDevicesTest::TearDown()
{
    uninstallAll();
}

void TestClient::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                   int numOutputs, int numFrames, const juce::AudioIODeviceCallbackContext&)
{
    if (cycle)
        cycle (inputs, numInputs, outputs, numOutputs, numFrames);

    // Stored before the cycle is counted, so a thread that sees the new count reads a frame number
    // at least as recent.
    lastNumFrames.store (numFrames);
    ++cycles;
}

void TestClient::audioDeviceAboutToStart (juce::AudioIODevice*)
{
    ++starts;
}

void TestClient::audioDeviceStopped()
{
    ++stops;
}

void TestClient::audioDeviceError (const juce::String& message)
{
    lastError = message;
    ++errors;

    if (onError)
        onError (message);
}

std::unique_ptr<juce::AudioIODevice> openDevice (const juce::String& outputName, const juce::String& inputName, int bufferSize,
                                                 int channelMask)
{
    VirtualDeviceType type;
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice (outputName, inputName));

    if (device != nullptr)
    {
        const auto error = device->open (juce::BigInteger (channelMask), juce::BigInteger (channelMask), 48000.0, bufferSize);
        // A failed opening marks the test as failed but still returns the device, so a non-null
        // result does not prove that it is open.
        EXPECT_TRUE (error.isEmpty()) << error;
    }

    return device;
}

int countDeviceThreads()
{
    int count = 0;

    // Linux lists each thread of the process as a folder whose comm file holds the thread's name
    // and a line break, hence the trim.
    for (auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
        count += juce::File (task.path().string() + "/comm").loadFileAsString().trim() == RealTimeClock::threadName ? 1 : 0;

    return count;
}

float positionSample (juce::int64 position, int channel)
{
    // Adding 1 keeps position 0 apart from silence. Values run from 1 to 8388608, which a float
    // holds exactly, and then repeat: position 8388608 gives 1 again.
    const auto value = float (position % (1 << 23) + 1);
    return channel == 0 ? value : -value;
}

ProgramResult runBmdev (const juce::StringArray& arguments, const juce::File& outputFolder)
{
    auto child = startBmdev (arguments, outputFolder);
    // Waiting comes first, so that the output and errors are read after the program has ended.
    const auto status = child->waitForExit();
    return { status, child->output(), child->errors() };
}

std::unique_ptr<ChildProgram> startBmdev (const juce::StringArray& arguments, const juce::File& outputFolder)
{
    juce::StringArray commandLine { BMDEV_PATH };
    commandLine.addArray (arguments);
    return std::make_unique<ChildProgram> (commandLine, juce::StringArray(), outputFolder);
}
