#pragma once

// Where a juce::LagrangeInterpolator stands between its inputs, kept beside it: the same
// position arithmetic its process() runs, without interpolating, so it tells how many
// inputs a pass of the interpolator from the same position takes, exactly and cheaply.
class ResamplerPosition
{
public:
    void reset() noexcept { subSamplePos = 1.0; }

    // Inputs that numOutputs outputs at this ratio take; moves on as that pass moves the
    // interpolator.
    int advance (double speedRatio, int numOutputs) noexcept
    {
        auto pos = subSamplePos;
        auto used = 0;

        for (auto i = 0; i < numOutputs; ++i)
        {
            while (pos >= 1.0)
            {
                ++used;
                pos -= 1.0;
            }

            pos += speedRatio;
        }

        subSamplePos = pos;
        return used;
    }

private:
    double subSamplePos = 1.0; // as a freshly reset interpolator's
};
