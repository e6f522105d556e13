#pragma once

#include "Meters.h"

// What a peak readout watches: one meter, or the louder of two.
struct SingleMeterSource
{
    Meter& meter;

    double meterValue() const { return meter.getValue(); }
};

struct LouderMeterSource
{
    Meter& firstMeter;
    Meter& secondMeter;

    double meterValue() const
    {
        const auto first = firstMeter.getValue();
        const auto second = secondMeter.getValue();
        return first > second ? first : second;
    }
};
