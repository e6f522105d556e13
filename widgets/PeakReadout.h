#pragma once

#include "MeterValueSources.h"
#include "PeakDisplayLookAndFeel.h"

// Clickable readout of the highest meter value of the last few seconds, in dB with at most one
// decimal ("-Inf" at the bottom of the scale). Reaching 0 dB latches a red clip look that a
// click clears. MeterSource supplies the watched value (see MeterValueSources.h).
template <typename MeterSource>
class PeakReadout : public juce::TextButton, public juce::Timer, public MeterSource
{
public:
    static constexpr int holdMilliseconds = 3000;

    explicit PeakReadout (MeterSource source);
    ~PeakReadout() override;

    // Shows peakDb; latches the clip look at 0 dB and above.
    void updateText();

    // The owner's step on each refresh tick, after it has set the meters: a new highest value is
    // shown at once and starts a fresh hold period.
    void holdHighestValue();

    // End of a hold period: take the meter's current value, whatever it is.
    void timerCallback() override;

    double peakDb = 0.0;

private:
    void clearClip();

    PeakDisplayLookAndFeel readoutLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakReadout)
};

extern template class PeakReadout<SingleMeterSource>;
extern template class PeakReadout<LouderMeterSource>;
