/*
 * Plays a sine, records what comes back with arrival times, and checks a recording for glitches.
 * record() writes samples and stamps first and publishes their counts afterwards, so other threads
 * can read up to those counts while audio runs. checkTone() works on a finished copy and feeds it
 * to a ToneWatch from the first sound on. Its glitch times count from the start of the samples it
 * was given; onClock() turns such times into steady-clock ones.
 */
#include "ToneTape.h"

#include "ToneWatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
// Blocks this short or longer each get a stamp.
constexpr int shortestStampedBlock = 16;

double steadySeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Both vectors get their full size here, so play() and record() never allocate. 48000 samples get
// 3001 stamps, enough for 3000 blocks of 16. The stamps are sized from the tape, so they must stay
// declared after it.
ToneTape::ToneTape (double sampleRate, double frequency, float sineAmplitude, double secondsToRecord)
    : rate (sampleRate)
    , phaseStep (2.0 * M_PI * frequency / sampleRate)
    , amplitude (sineAmplitude)
    , tape ((size_t) (secondsToRecord * sampleRate))
    , stamps (tape.size() / shortestStampedBlock + 1)
{}

void ToneTape::play (float* destination, int numFrames) noexcept
{
    for (int i = 0; i < numFrames; ++i)
    {
        destination[i] = amplitude * (float) std::sin (phase);
        // Wrapping each step keeps the phase small, so the sine stays as precise late in a long
        // run as at its start.
        phase = std::fmod (phase + phaseStep, 2.0 * M_PI);
    }
}

void ToneTape::record (const float* source, int numFrames) noexcept
{
    const auto start = recorded.load (std::memory_order_relaxed);
    // A full tape makes this zero: later blocks are neither stamped nor copied.
    const auto count = std::min ((size_t) numFrames, tape.size() - start);
    const auto stamp = stamped.load (std::memory_order_relaxed);
    if (count > 0 && stamp < stamps.size())
    {
        // The entry is written before the count that covers it, so a reader that sees the new
        // count also sees the entry.
        stamps[stamp] = { start, steadySeconds() };
        stamped.store (stamp + 1, std::memory_order_release);
    }

    std::copy_n (source, count, tape.begin() + (std::ptrdiff_t) start);
    recorded.store (start + count, std::memory_order_release);
}

std::vector<float> ToneTape::recording() const
{
    // Pairs with the release store in record(): the samples below this count are completely
    // written.
    const auto count = recorded.load (std::memory_order_acquire);
    return { tape.begin(), tape.begin() + (std::ptrdiff_t) count };
}

std::vector<GlitchExcuses::Glitch> ToneTape::onClock (const std::vector<GlitchExcuses::Glitch>& glitches,
                                                      size_t firstSample) const
{
    const auto count = stamped.load (std::memory_order_acquire);
    std::vector<GlitchExcuses::Glitch> timed;

    for (auto& glitch : glitches)
    {
        const auto sample = firstSample + (size_t) std::llround (glitch.seconds * rate);
        // Finds the first block that starts after the sample; the one before it holds the sample.
        // With blocks at 0, 480 and 960, sample 600 lies 120 samples into the second, so at 48 kHz
        // its time is that block's stamp plus 2.5 ms.
        const auto after = std::upper_bound (stamps.begin(), stamps.begin() + (std::ptrdiff_t) count, sample,
                                             [] (size_t value, const Stamp& each) { return value < each.firstSample; });
        // Before the first block nothing was heard: such a time excuses nothing.
        const auto seconds = after == stamps.begin()
                                 ? -1.0e9
                                 : std::prev (after)->seconds + (double) (sample - std::prev (after)->firstSample) / rate;
        timed.push_back ({ seconds, glitch.text, glitch.lastingSeconds });
    }

    return timed;
}

ToneCheck checkTone (const std::vector<float>& recording, double sampleRate, double frequency)
{
    ToneCheck check;
    const auto firstSound =
        std::find_if (recording.begin(), recording.end(), [] (float sample) { return std::abs (sample) > 1.0e-3f; });

    // With no sound at all the defaults stand: not heard, no glitches.
    if (firstSound == recording.end())
        return check;

    const auto start = (size_t) (firstSound - recording.begin());
    check.firstSoundSeconds = (double) start / sampleRate;

    // The watch calls this from within add() and finish(), so the results fill up while the loop
    // below runs.
    ToneWatch watch (frequency, sampleRate, [&check] (const ToneWatch::Glitch& glitch) {
        const auto what = std::string (glitch.kind == ToneWatch::Kind::hole ? "hole" : "phase jump") + " ("
                          + std::to_string (glitch.durationMs) + " ms)";
        check.glitchTimes += what + " at " + std::to_string ((double) glitch.startNs * 1.0e-9) + " s\n";
        check.timed.push_back ({ (double) glitch.startNs * 1.0e-9, what, glitch.durationMs * 1.0e-3 });
    });
    // 10 ms windows at 48 kHz; the level is the median of their peaks, which the few windows a
    // hole or a jump touches do not move.
    constexpr int chunk = 480;
    std::vector<float> steadyPeaks;

    for (auto index = start; index < recording.size(); index += chunk)
    {
        const auto count = (int) std::min ((size_t) chunk, recording.size() - index);
        // The time handed over is the position in the recording, not a clock reading, so the
        // glitches' startNs counts from the recording's start too.
        const auto timeNs = (int64_t) ((double) index / sampleRate * 1.0e9);
        watch.add (recording.data() + index, count, timeNs);

        // A shorter last piece may miss the sine's crest and is left out of the level.
        if (watch.isArmed() && count == chunk)
        {
            const auto* first = recording.data() + index;
            steadyPeaks.push_back (std::abs (
                *std::max_element (first, first + count, [] (float a, float b) { return std::abs (a) < std::abs (b); })));
        }
    }

    // Must come before the count is read, as a glitch still open at the end is only counted here.
    watch.finish();
    check.heard = watch.isArmed() && ! steadyPeaks.empty();
    check.glitches = watch.glitchCount();

    if (check.heard)
    {
        // Only the middle element has to be in its place, so a full sort is not needed. With an
        // even number of peaks this is the upper of the two middle ones.
        const auto middle = steadyPeaks.begin() + (std::ptrdiff_t) steadyPeaks.size() / 2;
        std::nth_element (steadyPeaks.begin(), middle, steadyPeaks.end());
        check.levelDb = 20.0 * std::log10 ((double) *middle);
    }

    return check;
}
