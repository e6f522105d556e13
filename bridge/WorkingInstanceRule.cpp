#include "WorkingInstanceRule.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include <unistd.h>

namespace
{
// The process among every process of the machine: its id, and the inode of its id namespace
// ("pid:[4026531836]"), since a process of another namespace may have the same id and share the
// socket names.
std::string processPart()
{
    char link[64] {};
    const auto length = ::readlink ("/proc/self/ns/pid", link, sizeof (link) - 1);
    std::string idNamespace;
    for (auto i = 0; i < length; ++i)
        if (link[i] >= '0' && link[i] <= '9')
            idNamespace += link[i];

    return idNamespace + "/" + std::to_string (::getpid());
}

// Zero-padded, so that names sort as the instances' ages; the place's address tells apart two
// instances of one library made in the same nanosecond.
std::string ageNameOf (const WorkingInstanceRule& rule, const void* place)
{
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
    char age[64] {};
    std::snprintf (age, sizeof (age), "%020lld.%016llx", (long long) nanoseconds,
                   (unsigned long long) reinterpret_cast<uintptr_t> (place));
    return rule.agePrefix() + age;
}
} // namespace

WorkingInstanceRule::WorkingInstanceRule (std::string pluginIdentity) : identity (std::move (pluginIdentity)) {}

std::string WorkingInstanceRule::claimName() const
{
    return "brindlemoor/" + identity + "/" + processPart() + "/working";
}

std::string WorkingInstanceRule::agePrefix() const
{
    return "brindlemoor/" + identity + "/" + processPart() + "/age/";
}

//==============================================================================
WorkingInstanceRule::Place::Place (WorkingInstanceRule& ruleToFollow) : rule (ruleToFollow), ageName (ageNameOf (rule, this))
{
    // A socket address holds 107 bytes of a name: the plug-in's identity must leave room.
    jassert (ageName.size() < 100);

    {
        const std::lock_guard<std::mutex> hold (rule.lock);
        age.take (ageName);
        rule.line.push_back (this);
        inLine = true;
    }

    tryToTakeClaim();
}

WorkingInstanceRule::Place::~Place()
{
    leave();
}

bool WorkingInstanceRule::Place::tryToTakeClaim()
{
    const std::lock_guard<std::mutex> hold (rule.lock);

    if (claim.isHeld())
        return true;

    if (! inLine || ! isFirstWaitingHere())
        return false;

    // Whether another instance works is one cheap look; the ages of the others are read only
    // once none does.
    const auto name = rule.claimName();
    if (AbstractSocketName::isTaken (name) || anyOlderInAnotherLibrary())
        return false;

    return claim.take (name);
}

bool WorkingInstanceRule::Place::holdsClaim() const
{
    const std::lock_guard<std::mutex> hold (rule.lock);
    return claim.isHeld();
}

void WorkingInstanceRule::Place::leave()
{
    const std::lock_guard<std::mutex> hold (rule.lock);

    if (! inLine)
        return;

    rule.line.erase (std::find (rule.line.begin(), rule.line.end(), this));
    inLine = false;
    age.release();
    claim.release();
}

bool WorkingInstanceRule::Place::hasLeft() const
{
    const std::lock_guard<std::mutex> hold (rule.lock);
    return ! inLine;
}

bool WorkingInstanceRule::Place::isFirstWaitingHere() const
{
    for (const auto* place : rule.line)
    {
        if (place == this)
            return true;

        if (! place->claim.isHeld())
            return false;
    }

    return false;
}

// The instances of this library before this one either hold the claim or have left, so an older
// age is another library's. Where the kernel's list cannot be read, whoever asks first goes.
bool WorkingInstanceRule::Place::anyOlderInAnotherLibrary() const
{
    const auto ages = AbstractSocketName::namesStartingWith (rule.agePrefix());
    if (! ages)
        return false;

    return std::any_of (ages->begin(), ages->end(), [this] (const auto& other) { return other < ageName; });
}
