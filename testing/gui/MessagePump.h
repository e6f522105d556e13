#pragma once

#include <functional>

// Runs the message thread's queue from a test: timers, asynchronous slider and label
// notifications and posted clicks are delivered only while it runs.
void pumpMessagesFor (int milliseconds);

// Pumps until the condition holds or the time is up; returns the condition's last value.
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

// Delivers what is due now (X events, posted calls, timers that fired) until nothing is left.
void pumpPendingMessages();
