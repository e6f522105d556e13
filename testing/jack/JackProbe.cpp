/*
 * Joins a JACK server as a client with one output and one input, and moves audio between them and
 * a ToneTape in JACK's process callback. When the constructor fails, client stays or becomes null,
 * so isRunning() has to be checked before connecting, listing ports or reading the tape.
 */
#include "JackProbe.h"

JackProbe::JackProbe (const juce::String& serverName, double frequency, float amplitude, double secondsToRecord)
{
    jack_status_t status {};
    client =
        jack_client_open ("bm-probe", (jack_options_t) (JackNoStartServer | JackServerName), &status, serverName.toRawUTF8());

    if (client == nullptr)
        return;

    // Made before jack_activate, because from then on JACK's own thread calls processCallback,
    // which uses the tape and both ports without checking them.
    toneTape = std::make_unique<ToneTape> ((double) jack_get_sample_rate (client), frequency, amplitude, secondsToRecord);
    output = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    input = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, processCallback, this);

    if (output == nullptr || input == nullptr || jack_activate (client) != 0)
    {
        jack_client_close (client);
        // Null keeps the destructor from closing the client a second time.
        client = nullptr;
    }
}

JackProbe::~JackProbe()
{
    if (client != nullptr)
    {
        // This runs before the members are destroyed, so the callback has stopped by the time the
        // tape goes.
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackProbe::playInto (const juce::String& port)
{
    // JACK wants the source port first: the probe's output leads here, and its input comes second
    // in recordFrom.
    return jack_connect (client, jack_port_name (output), port.toRawUTF8()) == 0;
}

bool JackProbe::recordFrom (const juce::String& port)
{
    return jack_connect (client, port.toRawUTF8(), jack_port_name (input)) == 0;
}

juce::StringArray JackProbe::ports (const juce::String& pattern) const
{
    juce::StringArray names;

    if (auto** found = jack_get_ports (client, pattern.toRawUTF8(), nullptr, 0))
    {
        for (auto** name = found; *name != nullptr; ++name)
            names.add (juce::String::fromUTF8 (*name));

        jack_free (found);
    }

    return names;
}

int JackProbe::processCallback (jack_nframes_t numFrames, void* probePointer)
{
    auto& probe = *static_cast<JackProbe*> (probePointer);
    probe.toneTape->play (static_cast<float*> (jack_port_get_buffer (probe.output, numFrames)), (int) numFrames);
    probe.toneTape->record (static_cast<const float*> (jack_port_get_buffer (probe.input, numFrames)), (int) numFrames);
    return 0;
}
