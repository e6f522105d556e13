#pragma once

#include "StreamFaults.h"

#include <juce_core/juce_core.h>

#include <optional>

// The plug-in this program is built for, run on the manual device clock for a stretch of host
// time while the device's clock runs ppm parts per million fast (positive) or slow (negative)
// against the host's. The host plays the coded ramp (or a tone) into the processor and the
// companion plays it into the plug-in's device; every stream received is counted.
struct DriftSettings
{
    double hostRate = 48000.0;
    int blockSize = 512;
    double ppm = 0.0;
    double hostSeconds = 3600.0;
    bool corrected = true;    // the drift loops run; off shows what they correct
    double toneHz = 0.0;      // a sine instead of the coded ramp: its purity is measured
    double toneSeconds = 1.0; // analysed at the end of the run
};

struct DirectionResult
{
    int64_t silentBlocks = 0;
    int64_t droppedBlocks = 0;
    int64_t glitches = 0;
    double secondsToFirstFault = -1.0; // negative when there was none
    uint64_t streamHash = 0;           // of every sample received, bit for bit

    // The drift loop of the direction; lock: its correction within a tenth of the drift
    // (at once where there is none).
    double secondsToLock = -1.0;            // negative when it never locked
    double largestFillDistance = 0.0;       // of the smoothed fill from its target once locked, samples
    double largestCorrectionErrorPpm = 0.0; // of the correction from the one that holds, once locked
    double finalCorrectionPpm = 0.0;
    double thdPlusNoiseDb = 0.0; // of the tone, when one was played
};

struct DriftResult
{
    std::optional<DirectionResult> toDevice;   // the host's input as the companion records it
    std::optional<DirectionResult> fromDevice; // the companion's audio as the host's output
    int receiveRestarts = 0;                   // the host side started over (a stall)
    juce::String error;                        // why the run could not start; empty when it ran
};

DriftResult runDrift (const DriftSettings& settings);
