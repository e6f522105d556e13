// Entry of the test programs that paint or open windows: the framework's GUI layer is initialised
// once; an area's suites may be chosen as in every test program.

#include "AreaSelection.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// Without a JUCEApplication the framework keeps Xlib's default error handler, which ends the
// process at the first harmless error of a bare X server. The framework loads the same
// libX11, so a handler set here is the one it runs with.
void installForgivingXErrorHandler()
{
    using SetErrorHandler = XErrorHandler (*) (XErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            setErrorHandler (ignoreXError);
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    selectTestArea();
    installForgivingXErrorHandler();
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
