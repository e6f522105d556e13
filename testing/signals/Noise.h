#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Deterministic noise in [-0.8, 0.8), different for every index, and for every channel and
// index. One object with both forms, so that it can stand for a signal of either shape.
struct Noise
{
    float operator() (juce::int64 index) const
    {
        auto x = (uint64_t) index * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 32;
        return (float) ((double) (x >> 11) / (double) (1ull << 53) * 1.6 - 0.8);
    }

    float operator() (int channel, juce::int64 index) const { return (*this) (index + channel * 7919); }
};

inline constexpr Noise noise;
