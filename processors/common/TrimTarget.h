#pragma once

#include "TrimSmoother.h"

// What an editor sets on one trim of its processor: the target its knob moved to, which the
// audio thread takes up at its next block.
class TrimTarget
{
public:
    TrimTarget (const char* trimParameterId, TrimSmoother& smoother) noexcept
        : parameterId (trimParameterId)
        , smoothed (&smoother)
    {}

    // Message thread.
    void request (float db) const noexcept { smoothed->requestTarget (db); }

    const char* parameterId; // the parameter the knob is bound to

private:
    TrimSmoother* smoothed;
};
