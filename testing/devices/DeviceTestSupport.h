#pragma once

#include "ChildProgram.h"
#include "VirtualDeviceType.h"
#include "VirtualDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

// Every test process works in a namespace of its own (set before main), so tests
// never touch a user's devices nor each other's.
juce::String testNamespace();

// The four devices installed, the manual clock on; everything removed afterwards.
class ManualDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Installed devices on the real clock.
class RealClockDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A device client whose cycles run a function; it counts what the device layer does.
class TestClient : public juce::AudioIODeviceCallback
{
public:
    using Cycle =
        std::function<void (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numFrames)>;

    explicit TestClient (Cycle cycleToRun = {}) : cycle (std::move (cycleToRun)) {}

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numFrames, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String& message) override;

    Cycle cycle;
    std::function<void (const juce::String&)> onError;

    std::atomic<int> cycles { 0 }, lastNumFrames { 0 }, starts { 0 }, stops { 0 }, errors { 0 };
    juce::String lastError; // written before `errors` counts it
};

// Opens a device of the virtual type directly, without a device manager.
std::unique_ptr<juce::AudioIODevice> openDevice (const juce::String& outputName, const juce::String& inputName, int bufferSize,
                                                 int channelMask = 0b11);

// The device I/O threads running in this process.
int countDeviceThreads();

// Encodes a timeline position and a channel as an exact float sample (below 2^24).
float positionSample (juce::int64 position, int channel);

struct ProgramResult
{
    int exitStatus;
    juce::String output, errors;
};

// Runs bmdev to its end.
ProgramResult runBmdev (const juce::StringArray& arguments, const juce::File& outputFolder);

// bmdev in the background.
std::unique_ptr<ChildProgram> startBmdev (const juce::StringArray& arguments, const juce::File& outputFolder);
