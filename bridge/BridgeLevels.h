#pragma once

// Trims are in dB; levels are published in dB, floored at -100.
namespace BridgeLevels
{
constexpr double floorDb = -100.0;
constexpr double startDb = -60.0;

// Gain of a trim in dB: silence at or below -100 dB.
float dbToGain (float db);

// A linear peak level in dB, floored at -100 dB.
double gainToDb (float level);
} // namespace BridgeLevels
