#pragma once

#include <functional>

// Ctrl-C, a polite kill and a closed terminal end a running command cleanly instead of killing it.
namespace StopRequest
{
void catchSignals();
bool requested();

// Calls the function about every 100 ms until it returns false or a stop is requested.
void runUntilStopped (const std::function<bool()>& stillRunning);
} // namespace StopRequest
