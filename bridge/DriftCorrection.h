#pragma once

#include <atomic>
#include <cstdint>

// The slow loop that holds one direction's ring at the level it primed to. The host's clock
// and the device's never agree exactly, so a fixed speed ratio slowly fills or drains the
// ring until a block is dropped or played silent. Once per cycle the consuming side hands in
// the ring's fill; a second-order filter on it drives a PI loop whose correction of the speed
// ratio is bounded and changes slowly enough to be inaudible (a few ppm per second at most).
// Within a dead band around the target the correction holds still, so at matched clocks the
// ratio stays exactly the nominal one. Only the consuming side's thread runs it.
class DriftCorrection
{
public:
    // The largest correction of the speed ratio: far beyond any pair of working clocks.
    static constexpr double largestCorrection = 2.0e-3;

    static double largestRatio (double nominalRatio) noexcept { return nominalRatio * (1.0 + largestCorrection); }

    // The fill the loop holds, in input samples, sets how far the fill may wander before the
    // loop acts and how fast it acts: a small cushion needs a tight, quick loop. The plug-ins'
    // cushion of 6144 samples gives a dead band of 384 and a natural frequency of 0.02 Hz.
    void followCushion (double cushionSamples) noexcept;

    // The target moves by this many input samples: upwards to where the fill settles (it stands
    // higher already after an underrun), downwards gliding, so that the ratio never jumps.
    void moveTarget (double samples) noexcept;

    // The blocks of one side changed length (JACK's period): the fill the loop counts settles at
    // another level though the clocks did not change. The target is found again where it
    // settles, as after priming, and the correction that held the clocks stays.
    void findTargetAgain() noexcept;

    // Forgets everything: a new rate or a new device.
    void reset() noexcept;

    // The ring primes again: the fill it settles at becomes the target. The correction that
    // held the last target stays, since the clocks did not change.
    void restart() noexcept;

    // Once per cycle, before the consuming side takes anything: fill is what the ring holds,
    // numOutputs what the cycle makes at outputRate. The speed ratio to resample this cycle
    // with: exactly nominalRatio until a drift has been seen.
    double ratioFor (double nominalRatio, double fill, int numOutputs, double outputRate) noexcept;

    // What the loop does, on the consuming side's thread or after it stopped.
    double correction() const noexcept { return currentCorrection; }
    double targetFill() const noexcept { return target; }
    bool holdsTarget() const noexcept { return targetSet; }
    double fillError() const noexcept { return targetSet ? smoothedFill - target : 0.0; }

    // Drift measurements turn the correction off, to show what it corrects.
    static std::atomic<bool> enabled;

    // The plug-ins' cushion, for which the loop's settings were first found.
    static constexpr double referenceCushion = 6144.0;

private:
    double deadBand = 384.0;
    double naturalHz = 0.02;
    double smoothingSeconds = 0.5;
    double targetStillToLower = 0.0; // input samples the target glides down by

    double smoothedFill = 0.0;
    double slowerFill = 0.0;
    double target = 0.0;
    double secondsSinceRestart = 0.0;
    double integral = 0.0;
    double currentCorrection = 0.0;
    bool started = false;
    bool targetSet = false;
};
