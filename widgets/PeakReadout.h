#pragma once

#include "Meters.h"
#include "PeakDisplayLookAndFeel.h"

// Clickable readout of the highest meter value of the last few seconds, in dB with at most one
// decimal ("-Inf" at the bottom of the scale). Reaching 0 dB latches a red clip look that a
// click clears. It watches the louder of two meters; a readout of one meter watches it twice.
// The meters must outlive the readout.
class PeakReadout : public juce::TextButton, public juce::Timer
{
public:
    PeakReadout (Meter& firstMeterToWatch, Meter& secondMeterToWatch);
    ~PeakReadout() override;

    // The owner's step on each refresh tick, after it has set the meters: a new highest value is
    // shown at once and starts a fresh hold period.
    void holdHighestValue();

    // End of a hold period: take the meter's current value, whatever it is.
    void timerCallback() override;

private:
    static constexpr int holdMilliseconds = 3000;

    double meterValue() const;

    // Shows peakDb; latches the clip look at 0 dB and above.
    void updateText();
    void clearClip();

    Meter& firstMeter;
    Meter& secondMeter;
    PeakDisplayLookAndFeel readoutLookAndFeel;
    double peakDb = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakReadout)
};
