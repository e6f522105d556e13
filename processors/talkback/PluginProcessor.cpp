#include "PluginProcessor.h"

#include "BridgeLevels.h"
#include "DeviceNaming.h"
#include "ParameterLayouts.h"
#include "PluginSettings.h"
#include "StreamRules.h"
#include "WallClock.h"
#include "talkback/PluginEditor.h"

namespace
{
InstanceCounter tbCounter;

using StreamRules::primingFreeSlots;
using StreamRules::ringCapacity;
using StreamRules::stalledHostMs;
} // namespace

BrindlemoorTalkbackAudioProcessor::BrindlemoorTalkbackAudioProcessor()
    : BridgeProcessor ({ PluginSettings::name, PluginSettings::stateIdentifier, PluginSettings::channelSet() },
                       ParameterLayouts::createTalkbackLayout(), { DeviceNaming::fromBmTalkback, DeviceNaming::toBmTalkback, 1 },
                       { tbCounter, PluginSettings::flusherFolder, PluginSettings::flusherProgram })
    , autoMuteParam (parameters.getRawParameterValue (ParameterIds::autoMute))
    , inTrimParam (parameters.getRawParameterValue (ParameterIds::inTrim))
    , outTrimParam (parameters.getRawParameterValue (ParameterIds::outTrim))
    , toDeviceLevelDb (BridgeLevels::startDb)
    , fromDeviceLevelDb (BridgeLevels::startDb)
    , lastBlockTimeMs (juce::Time::getCompilationDate().toMilliseconds())
{
    // lastBlockTimeMs starts at the build time: the first block always sees a long gap.
    toDeviceRing.resize (ringCapacity);
    fromDeviceRing.resize (ringCapacity);
}

BrindlemoorTalkbackAudioProcessor::~BrindlemoorTalkbackAudioProcessor()
{
    tearDown();
}

//==============================================================================
void BrindlemoorTalkbackAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    if (! onlyInstance)
    {
        statusMessage.set (oneInstanceMessage());
        return;
    }

    // The device side rests while its scratch and rings are rebuilt; the closing
    // bufferSizeChanged hands the device back to it.
    detachCallback();

    inTrimSmoothed.reset (sampleRate);
    outTrimSmoothed.reset (sampleRate);
    inTrimSmoothed.setTargetValue (inTrimParam->load());
    outTrimSmoothed.setTargetValue (outTrimParam->load());

    setHostRate (sampleRate);

    // Sized for the largest block in sight, so no block up to it ever runs out of scratch.
    const auto largestBlock = juce::jmax (ringCapacity, samplesPerBlock, currentBlockSize);
    hostScratch.prepare (1, largestBlock, deviceToHostRatio.load());
    deviceScratch.prepare (1, largestBlock, hostToDeviceRatio.load());

    toDeviceRingDiscard.take(); // the ring is emptied right here
    toDeviceRing.reset();
    fromDeviceRing.reset();

    toDeviceFollower.prepare (sampleRate);
    fromDeviceFollower.prepare (sampleRate);

    if (! deviceConnected)
        connectToDevice (sampleRate, samplesPerBlock);

    bufferSizeChanged (currentBlockSize);
}

void BrindlemoorTalkbackAudioProcessor::connectToDevice (double sampleRate, int hostBlockSize)
{
    setHostRate (sampleRate);
    acceptOpenResult (openDevice (hostBlockSize));
}

void BrindlemoorTalkbackAudioProcessor::bufferSizeChanged (int newBlockSize)
{
    fromDevicePrimed = false;
    toDevicePrimed = false;
    reconfigure (newBlockSize);
}

void BrindlemoorTalkbackAudioProcessor::setHostRate (double sampleRate) noexcept
{
    if (sampleRate <= 0.0)
        return;

    hostSampleRate = sampleRate;
    hostToDeviceRatio = sampleRate / deviceSampleRate;
    deviceToHostRatio = deviceSampleRate / sampleRate;
}

void BrindlemoorTalkbackAudioProcessor::reset()
{
    toDeviceRingDiscard.raise(); // emptied by the device side, which reads it
    fromDeviceRing.discardAll();
    hostScratch.fromRing.clear();
    fromDevicePrimed = false;
    toDevicePrimed = false;
}

//==============================================================================
void BrindlemoorTalkbackAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();

    if (! onlyInstance || numSamples == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;

    inTrimSmoothed.takeRequestedTarget();
    outTrimSmoothed.takeRequestedTarget();

    if (getSampleRate() != hostSampleRate)
        setHostRate (getSampleRate());

    if (! deviceConnected)
    {
        toDevicePrimed = false;
        return;
    }

    if (numSamples != currentBlockSize)
    {
        bufferSizeChanged (numSamples);
        return;
    }

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! hostScratch.serves (numSamples, deviceToHostRatio.load()))
        return;

    if (autoMuteApplies())
    {
        muteBlock (buffer);
        return;
    }

    autoMuted = false;

    if (! toDevicePrimed)
        toDeviceResamplerReset.raise();

    auto* block = buffer.getWritePointer (0);

    inTrimSmoothed.apply (block, block, numSamples);
    toDeviceLevelDb = BridgeLevels::gainToDb (toDeviceFollower.addPeak (BridgeLevels::peak (block, numSamples)));
    sendToDevice (block, numSamples);

    restartReceiveIfHostStalled();
    receiveFromDevice (block, numSamples);

    hostActive = true;
}

bool BrindlemoorTalkbackAudioProcessor::autoMuteApplies() const
{
    if (autoMuteParam->load() == 0.0f)
        return false;

    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return false;

    const auto position = hostPlayHead->getPosition();
    return position.hasValue() && (position->getIsPlaying() || position->getIsRecording());
}

void BrindlemoorTalkbackAudioProcessor::muteBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    buffer.clear();
    autoMuted = true;
    toDeviceLevelDb = BridgeLevels::startDb;
    fromDeviceLevelDb = BridgeLevels::startDb;
    fromDevicePrimed = false;
    toDevicePrimed = false;
}

void BrindlemoorTalkbackAudioProcessor::sendToDevice (const float* block, int numSamples) noexcept
{
    const auto freeSlots = toDeviceRing.availableToWrite();

    // At the host's rate: the device side resamples.
    if ((uint64_t) numSamples <= freeSlots)
        toDeviceRing.write (block, (uint64_t) numSamples);

    // A ring still waiting to be emptied by the device side does not count as filled.
    if (freeSlots <= primingFreeSlots && ! toDeviceRingDiscard.isPending())
        toDevicePrimed = true;
}

void BrindlemoorTalkbackAudioProcessor::restartReceiveIfHostStalled() noexcept
{
    const auto now = WallClock::nowMs();

    if (now - lastBlockTimeMs >= stalledHostMs)
    {
        hostActive = false;
        fromDevicePrimed = false;
        fromDeviceRing.discardAll();
        fromDeviceResamplers.reset();
    }

    lastBlockTimeMs = now;
}

void BrindlemoorTalkbackAudioProcessor::receiveFromDevice (float* block, int numSamples) noexcept
{
    if (! fromDevicePrimed)
    {
        // Starts from a clean state once the receive side primes.
        fromDeviceResamplers.reset();
        juce::FloatVectorOperations::clear (block, numSamples);
        return;
    }

    const auto ratio = deviceToHostRatio.load();
    const auto needed = fromDeviceResamplers.countInputs (ratio, hostScratch.counting.getWritePointer (0), numSamples);

    if (! fromDeviceResamplers.pull (0, fromDeviceRing, needed, ratio, hostScratch.fromRing.getWritePointer (0), block,
                                     numSamples))
        juce::FloatVectorOperations::clear (block, numSamples);

    outTrimSmoothed.apply (block, block, numSamples);
    fromDeviceLevelDb = BridgeLevels::gainToDb (fromDeviceFollower.addPeak (BridgeLevels::peak (block, numSamples)));
}

void BrindlemoorTalkbackAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples != 0 && numSamples != currentBlockSize)
        bufferSizeChanged (numSamples);
}

//==============================================================================
void BrindlemoorTalkbackAudioProcessor::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                          int numInputChannels, float* const* outputChannelData,
                                                                          int numOutputChannels, int numSamples,
                                                                          const juce::AudioIODeviceCallbackContext&)
{
    if (numSamples <= 0)
        return;

    if (toDeviceRingDiscard.take())
        toDeviceRing.discardAll();

    if (toDeviceResamplerReset.take())
        toDeviceResamplers.reset();

    // Only the first channel of each side carries the talkback.
    if (numOutputChannels > 0 && outputChannelData[0] != nullptr)
        deviceOutput (outputChannelData[0], numSamples);

    if (numInputChannels > 0 && inputChannelData[0] != nullptr)
        deviceInput (inputChannelData[0], numSamples);
}

void BrindlemoorTalkbackAudioProcessor::deviceOutput (float* output, int numSamples) noexcept
{
    const auto ratio = hostToDeviceRatio.load();

    if (! toDevicePrimed || ! deviceScratch.serves (numSamples, ratio))
    {
        juce::FloatVectorOperations::clear (output, numSamples);
        return;
    }

    const auto needed = toDeviceResamplers.countInputs (ratio, deviceScratch.counting.getWritePointer (0), numSamples);

    if (! toDeviceResamplers.pull (0, toDeviceRing, needed, ratio, deviceScratch.fromRing.getWritePointer (0), output,
                                   numSamples))
        juce::FloatVectorOperations::clear (output, numSamples);
}

void BrindlemoorTalkbackAudioProcessor::deviceInput (const float* input, int numSamples) noexcept
{
    if (! hostActive)
        return;

    const auto freeSlots = fromDeviceRing.availableToWrite();

    // At the device's rate: the host side resamples.
    if (freeSlots >= (uint64_t) numSamples)
        fromDeviceRing.write (input, (uint64_t) numSamples);

    if (freeSlots <= primingFreeSlots)
        fromDevicePrimed = true;
}

//==============================================================================
juce::AudioProcessorEditor* BrindlemoorTalkbackAudioProcessor::createEditor()
{
    return new BrindlemoorTalkbackAudioProcessorEditor (*this, parameters);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorTalkbackAudioProcessor();
}
