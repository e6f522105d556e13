#pragma once

// Trims are in dB; levels are published in dB, floored at -100.
namespace BridgeLevels
{
constexpr double floorDb = -100.0;
constexpr double startDb = -60.0;

// Gain of a trim in dB: silence at or below -100 dB.
float dbToGain (float db);

// Largest absolute sample of a block; 0 for an empty block.
float peak (const float* samples, int numSamples) noexcept;

// A linear peak level in dB, floored at -100 dB.
double gainToDb (float level);
} // namespace BridgeLevels
