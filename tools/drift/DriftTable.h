#pragma once

#include "DriftRun.h"

// The clock-drift table on the standard output, row by row as the runs end.
namespace DriftTable
{
void printRowsHeader (int blockSize);
void printRow (double rate, double ppm, double runSeconds, const DriftResult& corrected, const DriftResult& uncorrected);

void printTonesHeader();
void printToneRow (double rate, double ppm, double toneHz, const DriftResult& corrected, const DriftResult& uncorrected);

void printOneRun (const DriftResult& result);
} // namespace DriftTable
