#pragma once

#include "AbstractSocketName.h"

#include <mutex>
#include <string>
#include <vector>

// Of the live instances of one plug-in in a process, one works; the others wait in line, and
// when the working one goes, the oldest waiting takes over. The process's claim is a name that
// every library of the plug-in shares (a VST3 and an LV2 bundle each have their own statics):
// whoever holds it works. Each instance also holds a name that tells its age, so that across
// libraries the oldest waiting instance goes first. Within a library the line itself keeps the
// order. Every step runs off the audio thread.
class WorkingInstanceRule
{
public:
    // pluginIdentity: the same in every format of the plug-in, different for every plug-in.
    explicit WorkingInstanceRule (std::string pluginIdentity);

    // An instance's place in line, from its construction to its end.
    class Place
    {
    public:
        // Joins the end of the line; takes the claim at once when no instance works and none
        // waits before this one.
        explicit Place (WorkingInstanceRule& rule);
        ~Place();

        Place (const Place&) = delete;
        Place& operator= (const Place&) = delete;

        // Takes the claim when no instance works and none waits before this one, in any
        // library. True when this place holds the claim.
        bool tryToTakeClaim();

        bool holdsClaim() const;

        // Leaves the line and lets the claim go: the next in line may take it. Harmless twice.
        void leave();

        // Left, or never in line.
        bool hasLeft() const;

    private:
        bool isFirstWaitingHere() const;
        bool anyOlderInAnotherLibrary() const;

        WorkingInstanceRule& rule;
        const std::string ageName; // sorts before the names of every younger instance
        AbstractSocketName age;
        AbstractSocketName claim;
        bool inLine = false;
    };

    // The names this process's instances of the plug-in hold: their claim, and their ages.
    std::string claimName() const;
    std::string agePrefix() const;

private:
    const std::string identity;
    mutable std::mutex lock;
    std::vector<Place*> line; // oldest first
};
