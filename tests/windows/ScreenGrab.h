#pragma once

#include <cstdint>
#include <vector>

// The pixels of a screen rectangle as the X server shows them, as 0xRRGGBB values row by row;
// empty when the server cannot be read. A hosted plug-in draws into its own X window, so only
// the server has the picture a user sees.
std::vector<std::uint32_t> grabScreen (int x, int y, int width, int height);
