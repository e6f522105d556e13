// Feeds arbitrary bytes to setStateInformation: no crash, no sanitizer report, the parameters
// change only when the bytes are a saved block of this plug-in, and every value stays finite
// and in its range.

#include "SavedState.h"
#include "ThisPlugin.h"
#include "ThisPluginProcessor.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Never destroyed: a closing processor starts its device flusher, which a fuzzing run has no
// use for.
ThisPluginProcessor& processor()
{
    static auto* const instance = dynamic_cast<ThisPluginProcessor*> (createPluginFilter());
    return *instance;
}

juce::MemoryBlock save (ThisPluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

bool isBlockOfThisPlugin (const uint8_t* data, size_t size)
{
    const auto xml = SavedState::parse (data, (int) size);
    return xml != nullptr && xml->getTagName().equalsIgnoreCase (thisPlugin.stateIdentifier);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& p = processor();
    const auto before = save (p);

    p.setStateInformation (data, (int) size);

    if (! isBlockOfThisPlugin (data, size) && save (p) != before)
        std::abort();

    // After any input every parameter is finite and in its range, as the host and the audio
    // thread read it.
    for (auto* parameter : p.getParameters())
    {
        const auto v = parameter->getValue();
        if (! (v >= 0.0f && v <= 1.0f))
            std::abort();

        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            const auto raw = p.parameters.getRawParameterValue (ranged->getParameterID())->load();
            if (! (std::isfinite (raw) && raw >= range.start && raw <= range.end))
                std::abort();
        }
    }

    return 0;
}
