#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

// The buffer sizes the companion's drivers work with: 16, then every multiple of 32 up
// to 2048. A host block size outside the table cannot become the device's buffer size.
struct AcceptedBlockSizes
{
    AcceptedBlockSizes();

    bool contains (int blockSize) const { return set.find (blockSize) != set.end(); }

    juce::Array<int> list;
    std::unordered_map<int, bool> set;
};
