/*
 * Copies what one installed device carries into another until a stop is requested or the session
 * fails. The copying happens in the callback given to the session, while the command itself only
 * polls for the end.
 */
#include "CommandSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "StopRequest.h"

#include <iostream>

int loopCommand (const juce::StringArray& arguments)
{
    juce::String from, to;

    if (const auto code = expectArguments (arguments, 2, "bmdev loop FROM-DEVICE TO-DEVICE"))
        return code;

    if (const auto code = findInstalledDevice (arguments[0], from))
        return code;

    if (const auto code = findInstalledDevice (arguments[1], to))
        return code;

    // Compares the names that were found, not the arguments as typed, so two spellings of one
    // device are caught too.
    if (from == to)
        return usageError ("loop needs two different devices: a device looped into itself echoes for ever.");

    DeviceSession session ([] (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numFrames) {
        // Only channels that both sides have are copied.
        for (int channel = 0; channel < juce::jmin (numInputs, numOutputs); ++channel)
            std::copy_n (inputs[channel], numFrames, outputs[channel]);
    });

    const auto error = session.open (from, to);

    if (error.isNotEmpty())
        return failure (error);

    std::cout << "Looping \"" << from << "\" into \"" << to << "\". Ctrl-C stops." << std::endl;
    StopRequest::runUntilStopped ([&] { return ! session.hasFailed(); });
    session.closeLeavingSilence();

    return session.hasFailed() ? failure (session.getFailure()) : exitSuccess;
}
