#include "StreamFaults.h"

#include <algorithm>
#include <cmath>

namespace
{
// Positions this close to the ramp's fall are blurred by the interpolation.
constexpr double blurredFrames = 4.0;

// Anything further off than this is not rounding: the stream lost or repeated samples.
constexpr double faultFrames = 32.0;

// Samples after a jump until its seam is past.
constexpr int settleSamples = 8;

double wrapped (double position) noexcept
{
    return position - std::floor (position / CodedRamp::period) * CodedRamp::period;
}
} // namespace

float CodedRamp::at (int64_t index) noexcept
{
    return (float) (index % period) / (float) period - 0.5f;
}

StreamFaults::StreamFaults (double sentPerReceivedToUse, int blockSizeToUse, double receivedRateToUse)
    : sentPerReceived (sentPerReceivedToUse)
    , blockSize (blockSizeToUse)
    , receivedRate (receivedRateToUse)
{}

void StreamFaults::add (const float* samples, int numSamples) noexcept
{
    for (auto i = 0; i < numSamples; ++i)
        addSample (samples[i]);
}

void StreamFaults::addSample (float sample) noexcept
{
    if (started)
        ++received;

    if (sample == 0.0f)
    {
        if (started)
            ++zeroRun;
        return;
    }

    // One zero is the ramp passing through zero; more are silence.
    if (zeroRun > 1)
        fault (silent, std::max<int64_t> (1, (zeroRun + blockSize / 2) / blockSize));

    zeroRun = 0;
    started = true;

    const auto position = ((double) sample + 0.5) * CodedRamp::period;

    if (settling > 0)
        settle (position);
    else if (followed >= settleSamples)
        check (position);

    // Follows the stream, so that rounding never adds up; across the blurred fall it goes
    // on counting instead. The first samples only set the pace: the interpolator starts
    // from silence.
    expectedPosition = (followed > 0 && nearFall (expectedPosition) ? wrapped (expectedPosition) : position) + sentPerReceived;
    ++followed;
}

bool StreamFaults::nearFall (double position) noexcept
{
    const auto inPeriod = wrapped (position);
    return inPeriod < blurredFrames || inPeriod > CodedRamp::period - blurredFrames;
}

double StreamFaults::distance (double position, double expected) noexcept
{
    const auto error = position - wrapped (expected);
    return error - std::round (error / CodedRamp::period) * CodedRamp::period;
}

void StreamFaults::check (double position) noexcept
{
    if (nearFall (expectedPosition) || std::abs (distance (position, expectedPosition)) <= faultFrames)
        return;

    // The interpolation blurs the seam of a jump over a few samples: its size is read once
    // the stream has settled.
    noteFirstFault();
    settling = settleSamples;
    positionWithoutJump = expectedPosition + sentPerReceived; // where the next sample belongs
}

void StreamFaults::settle (double position) noexcept
{
    if (--settling == 0)
    {
        const auto jump = std::abs (distance (position, positionWithoutJump));

        // A stream back on its old course lost nothing: a few wrong samples in between.
        if (jump <= faultFrames)
            ++glitched;
        else
            dropped += std::max<int64_t> (1, std::llround (jump / blockSize));
    }

    positionWithoutJump += sentPerReceived;
}

void StreamFaults::fault (int64_t& counter, int64_t blocks) noexcept
{
    counter += blocks;
    noteFirstFault();
}

void StreamFaults::noteFirstFault() noexcept
{
    if (firstFaultSeconds < 0.0)
        firstFaultSeconds = (double) received / receivedRate;
}
