#pragma once

#include <cstdint>

// How much audio one of the bridge's streams keeps waiting between JACK and a device, in
// samples of its ring. It starts at what the two sides' blocks need (one JACK period plus one
// device cycle, as zita-a2j starts), grows at once when the stream ran short for a reason of
// its own, by what it missed: the stream took nothing while it ran short, so that its rings
// already hold that much more, and the drift loop holds them there without a change of pitch.
// After a long clean stretch it shrinks a little at a time. Shortfalls near a time
// JACK's server failed to keep time (an xrun, a stall) are the server's and change nothing.
// Main thread only.
class StreamCushion
{
public:
    // floorSamples: what the blocks need; fixedSamples: a cushion that never moves, 0 for one
    // that follows the machine.
    StreamCushion (int floorSamples, int fixedSamples) noexcept;

    int samples() const noexcept { return current; }
    int largest() const noexcept { return largestSeen; }
    int growths() const noexcept { return growthCount; }

    // About every 100 ms: the stream's count of samples found missing so far, whether the server
    // failed to keep time since the last call, and the time. The samples the cushion moves by
    // now (positive: grows), 0 mostly.
    int update (uint64_t shortSamples, bool serverFailed, double nowSeconds) noexcept;

    // The blocks changed (JACK's period): the cushion never stays below what they need. The move.
    int setFloor (int floorSamples) noexcept;

    // A shortfall is judged this long after it, so that the server's report of an xrun or a stall
    // around it (they come late) is in.
    static constexpr double judgingSeconds = 0.5;

    // The clean stretch after which the cushion shrinks by a step.
    static constexpr double cleanSeconds = 30.0;

    // The most a growth adds at once, and the most the cushion ever holds.
    static constexpr int largestGrowth = 2048;
    static constexpr int largestCushion = 6144;

private:
    int moveTo (int samples) noexcept;

    int floor;
    const bool fixed;
    int current;
    int largestSeen;
    int growthCount = 0;

    uint64_t shortSeen = 0;
    uint64_t shortPending = 0;
    double pendingSince = -1.0;
    double lastServerFailure = -1.0e9;
    double lastChange = -1.0; // set at the first update
};
