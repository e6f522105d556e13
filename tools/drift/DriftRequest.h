#pragma once

// Which part of the clock-drift table bm_clock_drift runs, and for how long.
struct DriftRequest
{
    bool rows = false, longRows = false, tones = false;
    double runSeconds = 3600.0;   // per row
    double longSeconds = 86400.0; // per long row
    double onlyRate = 0.0;        // the rows of one host rate; 0 for all

    // One run alone (bm_clock_drift one).
    bool one = false;
    double rate = 0.0, ppm = 0.0;
    bool corrected = true;
};

// The command line read into the request; false when it is none of bm_clock_drift's forms.
bool parseDriftRequest (int argc, char** argv, DriftRequest& request);

// How to call bm_clock_drift, on the error output.
void printDriftUsage();
