#include "JackDeviceLink.h"

#include "VirtualDeviceFormat.h"
#include "VirtualDevices.h"

#include <chrono>
#include <thread>

JackDeviceLink::JackDeviceLink (const juce::String& deviceName, int deviceBufferSize)
    : name (deviceName)
    , bufferSize (deviceBufferSize)
{}

JackDeviceLink::~JackDeviceLink() = default;

void JackDeviceLink::keepDeviceOpen()
{
    if (session != nullptr && session->hasFailed())
    {
        deviceOpen = false;
        session.reset();
        currentState = State::removed;
    }

    if (session == nullptr && VirtualDevices::isInstalled (name))
        openDevice();
}

void JackDeviceLink::closeDevice()
{
    deviceOpen = false;
    session.reset();
}

bool JackDeviceLink::writeSilence() noexcept
{
    if (session == nullptr || ! session->writesDevice() || session->hasFailed())
        return false;

    session->writeSilence();
    return true;
}

void JackDeviceLink::openDevice()
{
    // The stream starts afresh before the new device's first cycle.
    startOverRequest.raise();
    waitForJackToStartOver();

    session = std::make_unique<DeviceSession> (
        [this] (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numFrames) {
            deviceCycle (inputs, numInputs, outputs, numOutputs, numFrames);
        });

    const auto error = carriesToJack() ? session->open (name, {}, bufferSize) : session->open ({}, name, bufferSize);

    if (error.isNotEmpty())
    {
        // Installed but not usable yet (being installed, or removed again): tried again later.
        session.reset();
        return;
    }

    deviceOpen = true;
    currentState = State::running;
}

void JackDeviceLink::waitForJackToStartOver() const
{
    // A period at most; JACK may also not be calling at all (a stalled server).
    for (int waited = 0; waited < 200 && startOverRequest.isPending(); ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void JackDeviceLink::process (float* const* ports, int numFrames, int missedFrames) noexcept
{
    if (startOverRequest.take())
        startOver();

    if (deviceOpen.load (std::memory_order_acquire))
    {
        if (missedFrames > 0)
            makeUpFor (missedFrames);

        carry (ports, numFrames);
    }
    else if (carriesToJack())
        for (int channel = 0; channel < VirtualDeviceFormat::numChannels; ++channel)
            juce::FloatVectorOperations::clear (ports[channel], numFrames);
}

int JackDeviceLink::deviceBufferSizeFor (double jackRate, int jackPeriod) noexcept
{
    using namespace VirtualDeviceFormat;
    const auto deviceFrames = (double) jackPeriod * sampleRate / jackRate;
    const auto steps = (int) std::ceil (deviceFrames / bufferSizeStep);
    return juce::jlimit (bufferSizeStep, largestBufferSize, steps * bufferSizeStep);
}
