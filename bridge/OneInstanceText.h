#pragma once

#include <juce_core/juce_core.h>

// What an instance that waits behind the working one says: in its status and on its panel.
inline juce::String oneInstanceText (const juce::String& pluginName)
{
    return "Only one instance of the " + pluginName
           + " plugin can be used at a time. It appears that another instance is already in use.";
}
