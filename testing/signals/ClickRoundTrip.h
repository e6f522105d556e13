#pragma once

#include <cstdint>

// Times a chain's round trip while it runs, on a channel of its own: every few seconds a short
// burst goes out, and the first sample of the way back above a threshold marks its return. Both
// ends count samples of the one host clock that sends and hears, so whatever the machine's
// scheduling did, a chain at unity gain reads exact to a sample (a quieter one a few samples
// late: its burst crosses the threshold later). Real-time safe: no allocation, no lock.
class ClickRoundTrip
{
public:
    ClickRoundTrip (double sampleRate, double secondsBetweenClicks);

    // The outgoing channel's samples from `firstSample` (the host's sample count) on: silence but
    // for the clicks.
    void write (float* samples, int count, int64_t firstSample) noexcept;

    // The returning channel's samples from `firstSample` on. True when a click returned in them,
    // its round trip then in `samples`; a click not back before the next one leaves is missed.
    bool listen (const float* samples, int count, int64_t firstSample, int64_t& roundTripSamples) noexcept;

    int64_t missed() const noexcept { return missedClicks; }

    static constexpr float amplitude = 0.5f;
    static constexpr float threshold = 0.1f;

private:
    const double sampleRate;
    const int64_t interval, burstSamples;
    const int64_t crossingOffset;   // where the burst itself first crosses the threshold
    int64_t outstandingSentAt = -1; // the click on its way, -1 for none
    int64_t missedClicks = 0;
};
