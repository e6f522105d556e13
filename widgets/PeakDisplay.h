#pragma once

#include "PeakReadout.h"

// Peak readout of one meter (the duplex editor has one per meter).
class PeakDisplayMono : public PeakReadout
{
public:
    explicit PeakDisplayMono (Meter& meterToWatch) : PeakReadout (meterToWatch, meterToWatch) {}
};

// One peak readout for two meters, following the louder.
class PeakDisplay : public PeakReadout
{
public:
    PeakDisplay (Meter& first, Meter& second) : PeakReadout (first, second) {}
};
