/*
 * Snapshots the bridge's links each call; after bridgeReplaced() the last snapshot is kept and
 * replayed instead.
 */
#include "PortLinks.h"

void PortLinks::follow (JackBridge& bridge)
{
    if (triesLeft == 0)
    {
        links = bridge.portConnections();
        return;
    }

    // From 0 this gives -1, so the first call tries at once, then every tenth.
    if (--callsToNextTry > 0)
        return;

    callsToNextTry = callsBetweenTries;
    --triesLeft;

    if (restore (bridge) == size())
        triesLeft = 0;
}

void PortLinks::bridgeReplaced() noexcept
{
    triesLeft = tries;
    callsToNextTry = 0;
}

int PortLinks::restore (JackBridge& bridge) const
{
    auto made = 0;

    for (const auto& [source, destination] : links)
        made += bridge.connectPorts (source, destination) ? 1 : 0;

    return made;
}
