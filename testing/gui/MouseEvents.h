#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A mouse event at the centre of a component, as the framework would deliver it.
juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys modifiers, int numberOfClicks);

// A press at the centre of a component, dragged by `offset` and released there.
void dragFromCentre (juce::Component& component, juce::Point<float> offset);
