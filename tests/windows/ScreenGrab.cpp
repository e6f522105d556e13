/*
 * Opens an X connection of its own for each call, reads the rectangle from the root window and
 * unpacks the image into plain colours.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::vector<std::uint32_t> grabScreen (int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return pixels;

    XSync (display, False);
    if (auto* image =
            XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
    {
        pixels.reserve ((std::size_t) (width * height));
        // The mask keeps the 24 colour bits and drops whatever a 32-bit pixel holds above them.
        for (auto row = 0; row < height; ++row)
            for (auto column = 0; column < width; ++column)
                pixels.push_back ((std::uint32_t) XGetPixel (image, column, row) & 0xFFFFFFu);
        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return pixels;
}
