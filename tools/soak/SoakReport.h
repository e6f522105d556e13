#pragma once

#include "SoakFindings.h"
#include "SoakOptions.h"

// The soak's report on the standard output: each stage's figures, the events they counted, every
// glitch heard with the stage that caused it, and the verdict; the exit status for it (0: no
// glitch after priming).
int reportSoak (const SoakOptions& options, const SoakFindings& findings, int64_t startNs, int64_t endNs);
