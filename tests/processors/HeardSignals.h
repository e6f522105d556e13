#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

// A steadily rising signal, falling back every 90000 samples to stay well inside float
// precision: a dropped, repeated or missing sample shows as a wrong step.
inline float ramp (juce::int64 index)
{
    return 0.001f + (float) (index % 90000) * 1.0e-5f;
}

inline size_t firstNonZero (const std::vector<float>& samples)
{
    return (size_t) (std::find_if (samples.begin(), samples.end(), [] (float s) { return s != 0.0f; }) - samples.begin());
}

// Every step between neighbours of a ramp lies near the expected one (away from where the
// ramp falls back and the resampler rings): nothing dropped, repeated or silent.
inline void expectSteadyRamp (const std::vector<float>& samples, size_t from, float expectedStep, const char* what)
{
    ASSERT_LT (from + 1000, samples.size()) << what;
    size_t lastFallBack = 0;
    for (size_t i = from + 1; i < samples.size(); ++i)
    {
        if (samples[i - 1] > 0.85f)
            lastFallBack = i;
        if (i - lastFallBack < 64)
            continue;

        const auto step = samples[i] - samples[i - 1];
        ASSERT_TRUE (step > expectedStep * 0.5f && step < expectedStep * 1.5f)
            << what << ": step " << step << " at " << i << " of " << samples.size() << " expected " << expectedStep << " from "
            << from << " values " << samples[i - 2] << " " << samples[i - 1] << " " << samples[i] << " " << samples[i + 1];
    }
}

// Where in `actual` a stream starts that equals `source` (from sourceStart on, zeros before
// index 0) through a freshly reset Lagrange resampler at `ratio`, for `count` samples.
inline std::optional<size_t> findResampledStream (const std::vector<float>& actual,
                                                  const std::function<float (juce::int64)>& source, juce::int64 sourceStart,
                                                  double ratio, size_t count)
{
    std::vector<float> input ((size_t) ((double) count * ratio) + 8);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const auto index = sourceStart + (juce::int64) i;
        input[i] = index < 0 ? 0.0f : source (index);
    }

    std::vector<float> expected (count);
    juce::LagrangeInterpolator reference;
    reference.process (ratio, input.data(), expected.data(), (int) count);

    for (size_t start = 0; start + count <= actual.size(); ++start)
        if (std::equal (expected.begin(), expected.end(), actual.begin() + (std::ptrdiff_t) start))
            return start;

    return std::nullopt;
}
