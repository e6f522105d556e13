#include "BmToggleButton.h"

// Attaches its own look member and detaches it before that member is destroyed.
BmToggleButton::BmToggleButton()
{
    setLookAndFeel (&toggleLookAndFeel);
}

BmToggleButton::~BmToggleButton()
{
    setLookAndFeel (nullptr);
}
