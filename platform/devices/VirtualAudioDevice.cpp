#include "VirtualAudioDevice.h"

#include "DeviceMessages.h"
#include "DeviceTimeline.h"
#include "ManualClock.h"
#include "VirtualDeviceType.h"
#include "VirtualDevices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
using VirtualDeviceFormat::numChannels;
using VirtualDeviceFormat::ringIndex;

// Output samples are preset to a NaN that no arithmetic produces; a sample that still
// holds it after the callback was not written by the client (the receive plug-ins
// never write their outputs) and must not overwrite another client's audio.
constexpr uint32_t untouchedBits = 0x7fc0beef;

float untouchedSample() noexcept
{
    float sample;
    std::memcpy (&sample, &untouchedBits, sizeof (sample));
    return sample;
}

bool isUntouched (float sample) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &sample, sizeof (bits));
    return bits == untouchedBits;
}

juce::BigInteger channelMask (const int* channelIndex, int count)
{
    juce::BigInteger mask;

    for (int index = 0; index < count; ++index)
        mask.setBit (channelIndex[index]);

    return mask;
}
} // namespace

VirtualAudioDevice::VirtualAudioDevice (const juce::String& outputName, const juce::String& inputName)
    : juce::AudioIODevice (outputName.isNotEmpty() ? outputName : inputName, VirtualDeviceType::typeName)
    , outputDeviceName (outputName)
    , inputDeviceName (inputName)
{}

VirtualAudioDevice::~VirtualAudioDevice()
{
    close();
}

juce::StringArray VirtualAudioDevice::getOutputChannelNames()
{
    return outputDeviceName.isEmpty() ? juce::StringArray() : juce::StringArray { "Left", "Right" };
}

juce::StringArray VirtualAudioDevice::getInputChannelNames()
{
    return inputDeviceName.isEmpty() ? juce::StringArray() : juce::StringArray { "Left", "Right" };
}

juce::Array<double> VirtualAudioDevice::getAvailableSampleRates()
{
    return { double (VirtualDeviceFormat::sampleRate) };
}

juce::Array<int> VirtualAudioDevice::getAvailableBufferSizes()
{
    return VirtualDevices::bufferSizes();
}

int VirtualAudioDevice::getDefaultBufferSize()
{
    return VirtualDeviceFormat::defaultBufferSize;
}

juce::String VirtualAudioDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                       double sampleRate, int bufferSizeSamples)
{
    close();

    if (std::abs (sampleRate - VirtualDeviceFormat::sampleRate) > 0.5)
        return lastError = DeviceMessages::unsupportedSampleRate (getName(), sampleRate);

    if (! VirtualDeviceFormat::isBufferSize (bufferSizeSamples))
        return lastError = DeviceMessages::unsupportedBufferSize (getName(), bufferSizeSamples);

    bufferSize = bufferSizeSamples;
    yieldsToWriters.store (VirtualDevices::isYieldingToWriters());
    lastError = mapSegments (inputChannels, outputChannels);

    if (lastError.isNotEmpty())
    {
        close();
        return lastError;
    }

    input.buffer.setSize (input.numChannels, bufferSize);
    output.buffer.setSize (output.numChannels, bufferSize);
    manualClock = ManualClock::instance().isEnabled();

    // Epochs are whole seconds, so the two timelines differ by whole frames (to the nearest
    // frame on a clock set off the system's, whose offset the two share); the manual clock
    // is one timeline for every device.
    const auto* timeline = output.segment != nullptr ? output.segment : input.segment;
    clockPpm = timeline->clockPpm();
    const auto epochSeconds =
        input.segment == nullptr ? 0 : (timeline->epochNs() - input.segment->epochNs()) / DeviceTimeline::nanosecondsPerSecond;
    const auto epochFrames = epochSeconds * VirtualDeviceFormat::sampleRate;
    const auto offsetByClock = epochFrames * clockPpm; // in millionths of a frame
    inputPositionOffset =
        manualClock ? 0 : epochFrames + (offsetByClock >= 0 ? offsetByClock + 500'000 : offsetByClock - 500'000) / 1'000'000;

    reader.prepare (input.segment != nullptr ? input.segment->latencyFrames() : VirtualDeviceFormat::adaptiveLatency, bufferSize);

    if (input.segment != nullptr)
        input.segment->publishLatency (reader.latencyFrames(), reader.growths(), reader.largestLatencyFrames());

    // A writer is late when it starts past the latency its readers have, or start with.
    lateAfterFrames = timeline->latencyFrames() == VirtualDeviceFormat::adaptiveLatency
                          ? VirtualDeviceFormat::startingLatencyFrames
                          : timeline->latencyFrames();

    for (size_t index = 0; index < segments.size(); ++index)
        timings[index] = segments[index]->timing();

    lateCycles.store (0);
    removed.store (false);
    opened.store (true);
    return {};
}

juce::String VirtualAudioDevice::mapSegments (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels)
{
    const auto mapSide = [this] (Side& side, const juce::String& deviceName, const juce::BigInteger& channels) -> juce::String {
        if (deviceName.isEmpty())
            return {};

        if (deviceName == inputDeviceName && input.segment != nullptr)
        {
            side.segment = input.segment;
        }
        else
        {
            juce::String error;
            auto segment = DeviceSegment::open (deviceName, error);

            if (segment == nullptr)
                return error;

            side.segment = segment.get();
            segments.push_back (std::move (segment));
        }

        side.removedText = DeviceMessages::removed (deviceName);

        for (int channel = 0; channel < numChannels; ++channel)
            if (channels[channel])
                side.channelIndex[side.numChannels++] = channel;

        return {};
    };

    auto error = mapSide (input, inputDeviceName, inputChannels);

    if (error.isEmpty())
        error = mapSide (output, outputDeviceName, outputChannels);

    if (error.isNotEmpty())
        return error;

    for (auto& segment : segments)
    {
        const auto writes = segment.get() == output.segment;
        segment->registerClient ((segment.get() == input.segment ? clientReads : 0u) | (writes ? clientWrites : 0u)
                                     | (writes && yieldsToWriters.load() ? clientYields : 0u),
                                 bufferSize);
    }

    return {};
}

void VirtualAudioDevice::close()
{
    stop();
    opened.store (false);
    segments.clear();
    input = {};
    output = {};
    std::fill (std::begin (timings), std::end (timings), nullptr);
}

bool VirtualAudioDevice::isOpen()
{
    return opened.load() && ! removed.load();
}

void VirtualAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (! isOpen() || newCallback == nullptr || newCallback == callback)
        return;

    stop();
    newCallback->audioDeviceAboutToStart (this);
    callback = newCallback;
    playing.store (true);

    if (manualClock)
        ManualClock::instance().add (*this, bufferSize, clockPpm);
    else
        realTimeClock = std::make_unique<RealTimeClock> (
            static_cast<ClockedDevice&> (*this), bufferSize,
            (output.segment != nullptr ? output.segment : input.segment)->epochNs(),
            VirtualDeviceFormat::longestCatchUpFrames (std::max (reader.longestLatencyFrames(), lateAfterFrames)), clockPpm);
}

void VirtualAudioDevice::stop()
{
    if (callback == nullptr)
        return;

    // Readers stop waiting for this writer before its last cycle is long past, and once more
    // in case that cycle ran meanwhile.
    if (output.segment != nullptr)
        output.segment->withdrawWritten();

    if (manualClock)
        ManualClock::instance().remove (*this);
    else
        realTimeClock.reset();

    if (output.segment != nullptr)
        output.segment->withdrawWritten();

    playing.store (false);
    std::exchange (callback, nullptr)->audioDeviceStopped();
}

bool VirtualAudioDevice::isPlaying()
{
    return playing.load();
}

juce::String VirtualAudioDevice::getLastError()
{
    return lastError;
}

int VirtualAudioDevice::getCurrentBufferSizeSamples()
{
    return bufferSize;
}

double VirtualAudioDevice::getCurrentSampleRate()
{
    return VirtualDeviceFormat::sampleRate;
}

int VirtualAudioDevice::getCurrentBitDepth()
{
    return 32;
}

juce::BigInteger VirtualAudioDevice::getActiveOutputChannels() const
{
    return channelMask (output.channelIndex, output.numChannels);
}

juce::BigInteger VirtualAudioDevice::getActiveInputChannels() const
{
    return channelMask (input.channelIndex, input.numChannels);
}

int VirtualAudioDevice::getOutputLatencyInSamples()
{
    return 0;
}

int VirtualAudioDevice::getInputLatencyInSamples()
{
    return reader.latencyFrames();
}

int VirtualAudioDevice::getXRunCount() const noexcept
{
    return lateCycles.load (std::memory_order_relaxed);
}

void VirtualAudioDevice::startYieldingToWriters() noexcept
{
    yieldsToWriters.store (true);

    if (output.segment != nullptr)
        output.segment->markYielding();
}

// Only this device's I/O thread writes these counters, so relaxed loads and stores serve.
void VirtualAudioDevice::noteCycleStart (int64_t lateFrames, bool skipping) noexcept
{
    const auto late = lateFrames > lateAfterFrames;

    if (late)
        lateCycles.fetch_add (1, std::memory_order_relaxed);

    for (auto* timing : timings)
    {
        if (timing == nullptr)
            continue;

        timing->cycles.fetch_add (1, std::memory_order_relaxed);

        if (late)
            timing->lateCycles.fetch_add (1, std::memory_order_relaxed);

        if (skipping)
            timing->skips.fetch_add (1, std::memory_order_relaxed);

        if (lateFrames > int64_t (timing->worstLateFrames.load (std::memory_order_relaxed)))
            timing->worstLateFrames.store (uint32_t (std::min<int64_t> (lateFrames, UINT32_MAX)), std::memory_order_relaxed);
    }
}

bool VirtualAudioDevice::runCycle (int64_t deadlineFrame, const uint64_t* hostTimeNs) noexcept
{
    for (auto* side : { &input, &output })
    {
        if (side->segment != nullptr && side->segment->isRemoved())
        {
            removedText = &side->removedText;
            return false;
        }
    }

    readInput (deadlineFrame);

    for (int index = 0; index < output.numChannels; ++index)
        std::fill_n (output.buffer.getWritePointer (index), bufferSize, untouchedSample());

    juce::AudioIODeviceCallbackContext context;
    context.hostTimeNs = hostTimeNs;
    callback->audioDeviceIOCallbackWithContext (input.buffer.getArrayOfReadPointers(), input.numChannels,
                                                output.buffer.getArrayOfWritePointers(), output.numChannels, bufferSize, context);

    writeOutput (deadlineFrame);
    return true;
}

// Input frame i of the cycle due at frame D is the ring's frame D - bufferSize - latency + i,
// the latency fixed or adapting to the writers.
void VirtualAudioDevice::readInput (int64_t deadlineFrame) noexcept
{
    if (input.segment != nullptr)
        reader.read (*input.segment, input.channelIndex, input.numChannels, input.buffer.getArrayOfWritePointers(),
                     deadlineFrame + inputPositionOffset);
}

// Output frame i of the cycle due at frame D overwrites the ring's frame D + i.
void VirtualAudioDevice::writeOutput (int64_t deadlineFrame) noexcept
{
    if (output.segment == nullptr)
        return;

    // Looked at every cycle, so that a device told to yield knows at once who still writes.
    const auto anotherWriter = output.segment->anotherWriterActive (deadlineFrame);

    if (anotherWriter && yieldsToWriters.load (std::memory_order_relaxed))
        return;

    auto wrote = false;

    for (int index = 0; index < output.numChannels; ++index)
    {
        auto* ring = output.segment->channel (output.channelIndex[index]);
        const auto* samples = output.buffer.getReadPointer (index);

        for (int frame = 0; frame < bufferSize; ++frame)
        {
            if (! isUntouched (samples[frame]))
            {
                ring[ringIndex (deadlineFrame + frame)].store (samples[frame], std::memory_order_relaxed);
                wrote = true;
            }
        }
    }

    // What a flusher yields to and readers wait for: a client that writes, not one that only
    // has the output open.
    if (wrote)
    {
        output.segment->noteWritingCycle();
        output.segment->publishWritten (deadlineFrame + bufferSize);
    }
}

void VirtualAudioDevice::reportRemoval()
{
    removed.store (true);
    playing.store (false);

    // Copies: the client may delete this device while it handles the report.
    auto* client = callback;
    const auto text = *removedText;

    if (client != nullptr)
        client->audioDeviceError (text);
}
