/*
 * Passes each mono input block through hosted processors, which work in place on the buffer they
 * are given. A lone processor gets the input in the output buffer itself, while a pair has a
 * separate buffer for the first and a silent output for the second.
 */
#include "HostBridges.h"

TalkbackBridge::TalkbackBridge (juce::AudioProcessor& processor) : talkback (processor) {}

void TalkbackBridge::processBlock (const float* input, juce::AudioBuffer<float>& output)
{
    output.copyFrom (0, 0, input, output.getNumSamples());
    talkback.processBlock (output, midi);
}

SendReceiveBridge::SendReceiveBridge (juce::AudioProcessor& sendPlugin, juce::AudioProcessor& receivePlugin, int blockSize)
    : send (sendPlugin)
    , receive (receivePlugin)
    , sendTrack (2, blockSize)
{}

void SendReceiveBridge::processBlock (const float* input, juce::AudioBuffer<float>& output)
{
    // Refilled for each block, since the send plug-in may overwrite it. It is handed over at its
    // full length, so blocks must have the size given to the constructor.
    for (int channel = 0; channel < 2; ++channel)
        sendTrack.copyFrom (channel, 0, input, output.getNumSamples());

    send.processBlock (sendTrack, midi);
    output.clear();
    receive.processBlock (output, midi);
}
