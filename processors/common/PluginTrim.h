#pragma once

#include "TrimSmoother.h"
#include "TrimTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// One trim of a plug-in: its parameter as the host sets it, and the smoother that ramps the
// audio towards it or towards what the editor asked for.
class PluginTrim
{
public:
    PluginTrim (juce::AudioProcessorValueTreeState& parameters, const char* trimParameterId);

    // Preparation: the ramp's length at the host's rate; the trim jumps to its parameter.
    void prepare (double sampleRate) noexcept;

    // Audio thread, at the start of a block: the parameter as the host set it, then the target
    // the editor asked for since the last block.
    void takeTargets() noexcept;

    TrimTarget target() noexcept { return { parameterId, smoothed }; }

    const char* const parameterId;
    TrimSmoother smoothed;

private:
    const std::atomic<float>& parameter;

    JUCE_DECLARE_NON_COPYABLE (PluginTrim)
};
