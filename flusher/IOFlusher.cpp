/*
 * Writes zeros to an output device for half a second, from registration in run() until the
 * destructor unregisters and closes.
 */
#include "IOFlusher.h"

IOFlusher::IOFlusher() : juce::Thread ("flush") {}

IOFlusher::~IOFlusher()
{
    // Unregister first, so that no callback reaches an object being destroyed.
    deviceManager.removeAudioCallback (this);
    deviceManager.closeAudioDevice();
}

void IOFlusher::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputChannelData,
                                                  int numOutputChannels, int numSamples,
                                                  const juce::AudioIODeviceCallbackContext&)
{
    if (numOutputChannels <= 0 || numSamples <= 0)
        return;

    // Output buffers can arrive holding old data, so each channel is overwritten.
    for (int channel = 0; channel < numOutputChannels; ++channel)
        juce::FloatVectorOperations::clear (outputChannelData[channel], numSamples);
}

void IOFlusher::run()
{
    deviceManager.addAudioCallback (this);

    // Nothing signals this event: the wait always lasts the full half second.
    wait (500);
}
