#pragma once

#include "ArtworkFonts.h"

// The popup panel's picture: connection-failed heading, an empty dark field behind the message
// and a green Setup Instructions button under the panel's invisible link button.
// Wide: 676 x 1176 for the 338 x 588 panel; narrow: 338 x 1174 for the 169 x 588 panel.
juce::Image makePopup (bool wideLayout, const ArtworkFonts& fonts);
