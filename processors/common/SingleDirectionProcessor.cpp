#include "SingleDirectionProcessor.h"

#include "BridgeLevels.h"
#include "LevelMeasurement.h"
#include "StreamRules.h"

namespace
{
// Scratch is sized for at least a ring's worth of samples, and for the host's announced blocks.
constexpr int smallestPreparedBlock = StreamRules::ringCapacity;
} // namespace

SingleDirectionProcessor::SingleDirectionProcessor (Identity identityToUse, const juce::String& deviceName,
                                                    Lifecycle lifecycleToUse, Behaviour behaviourToUse)
    : BridgeProcessor (std::move (identityToUse), ParameterLayouts::createTrimAndToggleLayout (behaviourToUse.toggle),
                       { deviceName, deviceName, VirtualDeviceFormat::numChannels }, std::move (lifecycleToUse))
    , behaviour (behaviourToUse)
    , deviceChannels (behaviourToUse.deviceChannels)
    , trimParam (parameters.getRawParameterValue (ParameterIds::trim))
    , bypassParam (parameters.getRawParameterValue (ParameterIds::bypass))
    , autoMuteParam (parameters.getRawParameterValue (ParameterIds::autoMute))
    , firstLevelDb (BridgeLevels::startDb)
    , secondLevelDb (BridgeLevels::startDb)
{}

//==============================================================================
void SingleDirectionProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    if (! onlyInstance)
    {
        statusMessage.set (oneInstanceMessage());
        return;
    }

    // The device side rests while its scratch and rings are rebuilt; the closing
    // bufferSizeChanged hands the device back to it.
    detachCallback();

    trimSmoothed.reset (sampleRate);
    trimSmoothed.setTargetValue (trimParam->load());

    setHostRate (sampleRate);
    prepareDirection (juce::jmax (smallestPreparedBlock, samplesPerBlock, currentBlockSize));

    firstLevelFollower.prepare (sampleRate);
    secondLevelFollower.prepare (sampleRate);

    if (! deviceConnected)
        acceptOpenResult (connectToDevice (sampleRate, behaviour.firstOpenAtInitialSize ? currentBlockSize : samplesPerBlock));

    bufferSizeChanged (currentBlockSize);
}

juce::String SingleDirectionProcessor::connectToDevice (double sampleRate, int hostBlockSize)
{
    setHostRate (sampleRate);
    return openDevice (hostBlockSize);
}

void SingleDirectionProcessor::bufferSizeChanged (int newBlockSize)
{
    clearPrimed();
    reconfigure (newBlockSize);
}

void SingleDirectionProcessor::setHostRate (double sampleRate) noexcept
{
    if (sampleRate <= 0.0)
        return;

    hostSampleRate = sampleRate;
    hostToDeviceRatio = sampleRate / deviceSampleRate;
    deviceToHostRatio = deviceSampleRate / sampleRate;
}

void SingleDirectionProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples != 0 && numSamples != currentBlockSize)
        bufferSizeChanged (numSamples);
}

//==============================================================================
bool SingleDirectionProcessor::takeHostRateAndDevice (int openingBlockSize)
{
    if (getSampleRate() != hostSampleRate)
        setHostRate (getSampleRate());

    if (deviceConnected)
        return true;

    // A device installed after preparation is picked up at the next block.
    return behaviour.opensDeviceFromBlocks && acceptOpenResult (connectToDevice (getSampleRate(), openingBlockSize));
}

bool SingleDirectionProcessor::bypassIsOn() const noexcept
{
    return bypassParam != nullptr && (int) bypassParam->load() != 0;
}

AutoMuteRule::Verdict SingleDirectionProcessor::judgeAutoMute()
{
    if (autoMuteParam == nullptr)
        return AutoMuteRule::Verdict::doesNotApply;

    return AutoMuteRule::judge (autoMuteParam->load(), getPlayHead());
}

void SingleDirectionProcessor::measureLevels (const float* const* channels, int numSamples) noexcept
{
    measureLevel (firstLevelFollower, firstLevelDb, channels[0], numSamples);

    if (deviceChannels > 1)
        measureLevel (secondLevelFollower, secondLevelDb, channels[1], numSamples);
}
