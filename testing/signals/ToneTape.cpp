#include "ToneTape.h"

#include "ToneWatch.h"

#include <algorithm>
#include <cmath>

ToneTape::ToneTape (double sampleRate, double frequency, float sineAmplitude, double secondsToRecord)
    : rate (sampleRate)
    , phaseStep (2.0 * M_PI * frequency / sampleRate)
    , amplitude (sineAmplitude)
    , tape ((size_t) (secondsToRecord * sampleRate))
{}

void ToneTape::play (float* destination, int numFrames) noexcept
{
    for (int i = 0; i < numFrames; ++i)
    {
        destination[i] = amplitude * (float) std::sin (phase);
        phase = std::fmod (phase + phaseStep, 2.0 * M_PI);
    }
}

void ToneTape::record (const float* source, int numFrames) noexcept
{
    const auto start = recorded.load (std::memory_order_relaxed);
    const auto count = std::min ((size_t) numFrames, tape.size() - start);
    std::copy_n (source, count, tape.begin() + (std::ptrdiff_t) start);
    recorded.store (start + count, std::memory_order_release);
}

std::vector<float> ToneTape::recording() const
{
    const auto count = recorded.load (std::memory_order_acquire);
    return { tape.begin(), tape.begin() + (std::ptrdiff_t) count };
}

ToneCheck checkTone (const std::vector<float>& recording, double sampleRate, double frequency)
{
    ToneCheck check;
    const auto firstSound =
        std::find_if (recording.begin(), recording.end(), [] (float sample) { return std::abs (sample) > 1.0e-3f; });

    if (firstSound == recording.end())
        return check;

    const auto start = (size_t) (firstSound - recording.begin());
    check.firstSoundSeconds = (double) start / sampleRate;

    ToneWatch watch (frequency, sampleRate, [&check] (const ToneWatch::Glitch& glitch) {
        check.glitchTimes += (glitch.kind == ToneWatch::Kind::hole ? "hole at " : "phase jump at ")
                             + std::to_string ((double) glitch.startNs * 1.0e-9) + " s (" + std::to_string (glitch.durationMs)
                             + " ms)\n";
    });
    // 10 ms windows at 48 kHz; the level is the median of their peaks, which the few windows a
    // hole or a jump touches do not move.
    constexpr int chunk = 480;
    std::vector<float> steadyPeaks;

    for (auto index = start; index < recording.size(); index += chunk)
    {
        const auto count = (int) std::min ((size_t) chunk, recording.size() - index);
        const auto timeNs = (int64_t) ((double) index / sampleRate * 1.0e9);
        watch.add (recording.data() + index, count, timeNs);

        if (watch.isArmed() && count == chunk)
        {
            const auto* first = recording.data() + index;
            steadyPeaks.push_back (std::abs (
                *std::max_element (first, first + count, [] (float a, float b) { return std::abs (a) < std::abs (b); })));
        }
    }

    watch.finish();
    check.heard = watch.isArmed() && ! steadyPeaks.empty();
    check.glitches = watch.glitchCount();

    if (check.heard)
    {
        const auto middle = steadyPeaks.begin() + (std::ptrdiff_t) steadyPeaks.size() / 2;
        std::nth_element (steadyPeaks.begin(), middle, steadyPeaks.end());
        check.levelDb = 20.0 * std::log10 ((double) *middle);
    }

    return check;
}
