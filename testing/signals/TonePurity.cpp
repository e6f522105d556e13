/*
 * Makes a sine of amplitude 0.5 and measures how far a recording departs from a pure one.
 * thdPlusNoiseDb() tries frequencies near the expected one; for each, fitAt() solves for the best
 * sine, cosine and offset and returns what they leave over. The lowest residual wins, first in a
 * coarse scan, then in a finer search around it.
 */
#include "TonePurity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Both are energies summed over the samples: what the fit leaves over, and the fitted sine without
// its offset.
struct Fit
{
    double residual, tone;
};

// Least squares of a sine and cosine at this frequency and an offset.
Fit fitAt (const std::vector<float>& samples, double cyclesPerSample)
{
    double ss = 0, sc = 0, cc = 0, s1 = 0, c1 = 0, n = 0, ys = 0, yc = 0, y1 = 0, yy = 0;

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto phase = twoPi * cyclesPerSample * (double) i;
        const auto s = std::sin (phase), c = std::cos (phase), y = (double) samples[i];
        ss += s * s, sc += s * c, cc += c * c, s1 += s, c1 += c, n += 1.0;
        ys += y * s, yc += y * c, y1 += y, yy += y * y;
    }

    // The 3×3 normal equations by Cramer's rule.
    const auto det3 = [] (double a, double b, double c, double d, double e, double f, double g, double h, double k) {
        return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    };
    const auto d = det3 (ss, sc, s1, sc, cc, c1, s1, c1, n);
    const auto a = det3 (ys, sc, s1, yc, cc, c1, y1, c1, n) / d;
    const auto b = det3 (ss, ys, s1, sc, yc, c1, s1, y1, n) / d;
    const auto o = det3 (ss, sc, ys, sc, cc, yc, s1, c1, y1) / d;

    // At the least-squares solution the fit's energy is its coefficients times the right-hand
    // sides, so the residual needs no second pass over the samples.
    const auto fitted = a * ys + b * yc + o * y1;
    const auto tone = a * a * ss + 2.0 * a * b * sc + b * b * cc;
    return { yy - fitted, tone };
}
} // namespace

namespace TonePurity
{
float at (double cyclesPerSample, int64_t index) noexcept
{
    // Whole cycles are dropped before the multiplication by 2π, which keeps the sine's argument
    // small at a large index.
    const auto phase = cyclesPerSample * (double) index;
    return (float) (0.5 * std::sin (twoPi * (phase - std::floor (phase))));
}

double thdPlusNoiseDb (const std::vector<float>& samples, double cyclesPerSample)
{
    // A scan finds the main lobe (the residual has side lobes a bin apart), a golden-section
    // search its lowest point.
    constexpr auto span = 4.0e-3;
    constexpr auto scanSteps = 160;
    auto bestScanned = cyclesPerSample;
    auto bestResidual = fitAt (samples, cyclesPerSample).residual;

    for (auto step = 0; step <= scanSteps; ++step)
    {
        const auto candidate = cyclesPerSample * (1.0 - span + 2.0 * span * step / scanSteps);
        const auto residual = fitAt (samples, candidate).residual;
        if (residual < bestResidual)
            bestResidual = residual, bestScanned = candidate;
    }

    // One scan step is 0.8 % / 160, or 50 ppm, so the search starts on a bracket 100 ppm wide
    // around the best candidate.
    const auto scanStep = cyclesPerSample * 2.0 * span / scanSteps;
    auto low = bestScanned - scanStep, high = bestScanned + scanStep;
    const auto golden = 0.3819660112501051;

    for (auto step = 0; step < 60; ++step)
    {
        const auto x1 = low + golden * (high - low), x2 = high - golden * (high - low);
        // Each round keeps 0.618 of the bracket, on the side of the lower inner point. This relies
        // on a single minimum inside it, which is why the scan comes first.
        if (fitAt (samples, x1).residual < fitAt (samples, x2).residual)
            high = x2;
        else
            low = x1;
    }

    const auto best = fitAt (samples, 0.5 * (low + high));
    // The floor keeps the logarithm finite when the fit leaves nothing over.
    return 10.0 * std::log10 (std::max (best.residual, 1.0e-30) / best.tone);
}
} // namespace TonePurity
