#pragma once

#include "StreamFaults.h"

#include <juce_core/juce_core.h>

// The duplex talkback run on the manual device clock for a stretch of host time while the
// device's clock runs ppm parts per million fast (positive) or slow (negative) against the
// host's. The host plays the coded ramp into the processor and the companion plays it into
// "From BM Talkback"; both received streams are counted.
struct DriftSettings
{
    double hostRate = 48000.0;
    int blockSize = 512;
    double ppm = 0.0;
    double hostSeconds = 3600.0;
};

struct DirectionFaults
{
    int64_t silentBlocks;
    int64_t droppedBlocks;
    int64_t glitches;
    double secondsToFirstFault; // negative when there was none
};

struct DriftResult
{
    DirectionFaults toDevice;   // the host's input as the companion records it
    DirectionFaults fromDevice; // the companion's audio as the host's output
    int receiveRestarts;        // the host side started over (a stall on the wall clock)
    juce::String error;         // why the run could not start; empty when it ran
};

DriftResult runDrift (const DriftSettings& settings);
