#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A new instance of the plug-in this test program links, as its processor class.
template <typename Processor>
std::unique_ptr<Processor> createPluginInstance()
{
    return std::unique_ptr<Processor> (dynamic_cast<Processor*> (createPluginFilter()));
}

// A parameter set in its own units, as a host or an editor sets it.
template <typename Processor>
void setParameterValue (Processor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
