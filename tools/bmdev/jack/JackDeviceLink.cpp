#include "JackDeviceLink.h"

#include "VirtualDeviceFormat.h"
#include "VirtualDevices.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// What the resampler reads beyond the samples a cycle makes, rounded up.
constexpr int resamplerReach = 8;
} // namespace

JackDeviceLink::JackDeviceLink (const juce::String& deviceName, const Timing& timing, double ringSampleRate)
    : name (deviceName)
    , jackRate (timing.jackRate)
    , ringRate (ringSampleRate)
    , bufferSize (timing.deviceBufferSize)
    , cushion (cushionFloor (timing.period), (int) std::lround (timing.fixedCushion * ringRate / VirtualDeviceFormat::sampleRate))
{}

int JackDeviceLink::cushionFloor (int period) const noexcept
{
    // One JACK period and one device cycle, in the ring's samples.
    const auto seconds = period / jackRate + bufferSize / (double) VirtualDeviceFormat::sampleRate;
    return (int) std::ceil (seconds * ringRate) + resamplerReach;
}

double JackDeviceLink::cushionMs() const noexcept
{
    return deviceStream().cushion() * 1000.0 / ringRate;
}

double JackDeviceLink::largestCushionMs() const noexcept
{
    return cushion.largest() * 1000.0 / ringRate;
}

void JackDeviceLink::followMachine (bool serverFailed, double nowSeconds)
{
    if (const auto move = cushion.update (deviceStream().shortSamples(), serverFailed, nowSeconds))
        deviceStream().moveCushion (move);
}

void JackDeviceLink::periodChanged (int newPeriod)
{
    // JACK's blocks changed length: the fill the drift loop counts settles elsewhere with the
    // clocks unchanged, so the loop finds its target again rather than chase the old one (a
    // change of pitch for seconds).
    deviceStream().blocksChanged();

    // A longer period needs more waiting at once: the stream primes again to it, one hole,
    // rather than running short until its loop has filled the rings.
    if (const auto move = cushion.setFloor (cushionFloor (newPeriod)))
    {
        deviceStream().moveCushion (move);
        startOverRequest.raise();
    }
}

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
