/*
 * Turns termination signals into a flag that polling loops read.
 */
#include "StopRequest.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace StopRequest
{
namespace
{
std::atomic<bool> stopRequested { false };

extern "C"
{
static void noteStopSignal (int)
{
    // A signal handler may do very little; setting an atomic flag leaves the real work to the
    // polling thread.
    stopRequested.store (true);
}
}
} // namespace

void catchSignals()
{
    struct sigaction action
    {};
    action.sa_handler = noteStopSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGHUP, &action, nullptr); // the terminal closed
}

bool requested()
{
    return stopRequested.load();
}

void runUntilStopped (const std::function<bool()>& stillRunning)
{
    // The request is tested first, so the function is not called again once a stop is seen.
    while (! requested() && stillRunning())
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
}
} // namespace StopRequest
