#pragma once

#include "CrossThreadRequest.h"
#include "DeviceSession.h"
#include "DeviceStream.h"
#include "StreamCushion.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// One of the companion's devices on two JACK ports. JACK's clock and the device's never agree
// exactly, so audio crosses between JACK's process thread and the device's I/O thread through
// the plug-ins' drift-corrected streams, JACK's process callback in the host's place. The
// device may be removed and installed again while JACK runs: the ports go silent meanwhile.
class JackDeviceLink
{
public:
    enum class State
    {
        notInstalled, // never open yet
        running,
        removed // was open, and is gone
    };

    // The two sides' clocks and blocks.
    struct Timing
    {
        double jackRate;
        int period;           // JACK's, in frames at its rate
        int deviceBufferSize; // the device's cycle, one that VirtualDeviceFormat accepts
        int fixedCushion;     // frames at the devices' rate; 0: the cushion follows the machine
    };

    // ringRate: the rate of the samples the link's stream keeps in its rings.
    JackDeviceLink (const juce::String& deviceName, const Timing& timing, double ringRate);
    virtual ~JackDeviceLink();

    JackDeviceLink (const JackDeviceLink&) = delete;
    JackDeviceLink& operator= (const JackDeviceLink&) = delete;

    const juce::String& deviceName() const noexcept { return name; }

    // Whether the device's audio leaves on the ports (a "To" device) or enters through them.
    virtual bool carriesToJack() const noexcept = 0;

    // Main thread, about every 100 ms while JACK runs: opens the device once it is installed,
    // closes it once it was removed.
    void keepDeviceOpen();

    // Main thread: closes the device (before JACK stops calling).
    void closeDevice();

    // Main thread, once JACK stopped calling: the device gets silence from now on, so that
    // its readers do not hear the link's last audio again and again once it is closed. True
    // when the link writes an open device, which then needs DeviceSession::clearingMs of it.
    bool writeSilence() noexcept;

    State state() const noexcept { return currentState.load(); }

    // The drift loop's correction of the speed ratio, in parts per million.
    double correctionPpm() const noexcept { return correction.load() * 1.0e6; }

    // Main thread: the audio the link keeps waiting between JACK and the device, now and at
    // its largest, and how often it grew.
    double cushionMs() const noexcept;
    double largestCushionMs() const noexcept;
    int cushionGrowths() const noexcept { return cushion.growths(); }

    // Main thread, about every 100 ms: the cushion follows the stream's shortfalls (see
    // StreamCushion); serverFailed: JACK's server failed to keep time since the last call.
    void followMachine (bool serverFailed, double nowSeconds);

    // Main thread: JACK's period changed; the cushion covers the new one, priming again when
    // it had to grow.
    void periodChanged (int newPeriod);

    // JACK's process thread: one period of the link's ports, one buffer per channel.
    // missedFrames: the frames JACK's clock passed over without calling, since the last period.
    void process (float* const* ports, int numFrames, int missedFrames) noexcept;

    // The device cycle closest above JACK's period, so that neither side waits long for the other.
    static int deviceBufferSizeFor (double jackRate, int jackPeriod) noexcept;

protected:
    // The stream that carries the link's audio.
    virtual DeviceStream& deviceStream() noexcept = 0;
    const DeviceStream& deviceStream() const noexcept { return const_cast<JackDeviceLink*> (this)->deviceStream(); }

    // Preparation, once the stream is prepared: the stream primes to the cushion.
    void startCushion() { deviceStream().setCushion (cushion.samples()); }

    // JACK's process thread: the stream starts afresh for a newly opened device.
    virtual void startOver() noexcept = 0;

    // JACK's process thread, while the device is open.
    virtual void carry (float* const* ports, int numFrames) noexcept = 0;

    // JACK's process thread, while the device is open: JACK stalled, and its clock passed over
    // this many frames. The device went on meanwhile; the stream keeps the distance between
    // the two it had, so that the stall is a hole and not a drift to correct.
    virtual void makeUpFor (int missedFrames) noexcept = 0;

    // The device's I/O thread.
    virtual void deviceCycle (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                              int numFrames) noexcept = 0;

    std::atomic<double> correction { 0.0 }; // published by the thread that runs the drift loop

private:
    void openDevice();
    void waitForJackToStartOver() const;

    int cushionFloor (int period) const noexcept;

    const juce::String name;
    const double jackRate, ringRate;
    const int bufferSize;
    StreamCushion cushion;                  // main thread
    std::unique_ptr<DeviceSession> session; // main thread
    std::atomic<State> currentState { State::notInstalled };
    std::atomic<bool> deviceOpen { false }; // JACK's side carries audio only while it is
    CrossThreadRequest startOverRequest;    // main thread raises, JACK's side takes
};
