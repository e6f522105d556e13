/*
 * Builds mouse events by hand and calls a component's handlers directly, so neither hit-testing
 * nor the message queue takes part.
 */
#include "MouseEvents.h"

juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys modifiers, int numberOfClicks)
{
    const auto position = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // Position and time are passed again as those of the press, so the event starts with no drag
    // distance.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             numberOfClicks,
             false };
}

void dragFromCentre (juce::Component& component, juce::Point<float> offset)
{
    const auto down = mouseEventOn (component, {}, 1);
    // The press point stays at the centre while the position moves, and nothing clips it: on a 100
    // x 40 component, offset (0, -30) ends at (50, -10), above its top edge.
    const auto end = down.withNewPosition (component.getLocalBounds().getCentre().toFloat() + offset);
    component.mouseDown (down);
    component.mouseDrag (end);
    component.mouseUp (end);
}
