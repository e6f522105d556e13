#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A mouse event at the centre of a component, as the framework would deliver it.
juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys modifiers, int numberOfClicks);
