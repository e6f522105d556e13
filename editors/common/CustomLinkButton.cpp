/*
 * Gives the button its own look for its whole life.
 */
#include "CustomLinkButton.h"

CustomLinkButton::CustomLinkButton()
{
    setLookAndFeel (&linkLookAndFeel);
}

CustomLinkButton::~CustomLinkButton()
{
    // The look is a member, destroyed before the base class that points to it.
    setLookAndFeel (nullptr);
}
