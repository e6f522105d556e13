#pragma once

#include <optional>
#include <string>
#include <vector>

// A name in the kernel's abstract namespace of Unix sockets, held while this object holds it.
// One socket at a time can have a name: taking a held name fails. Closing releases it and the
// kernel releases it when the process dies, so nothing is left behind and nothing goes stale.
// Every shared library in the process (each plug-in bundle has its own statics) sees the same
// names. Not for the audio thread: each step is a system call.
class AbstractSocketName
{
public:
    AbstractSocketName() = default;
    ~AbstractSocketName();

    AbstractSocketName (const AbstractSocketName&) = delete;
    AbstractSocketName& operator= (const AbstractSocketName&) = delete;

    // True when this object holds the name now; false when another holder has it, or the name
    // does not fit. A name held before is released first.
    bool take (const std::string& name);

    // Harmless when nothing is held.
    void release();

    bool isHeld() const noexcept { return socket >= 0; }

    // Whether any socket holds the name now.
    static bool isTaken (const std::string& name);

    // The held names that start with prefix, as the kernel lists them; nothing when the list
    // cannot be read.
    static std::optional<std::vector<std::string>> namesStartingWith (const std::string& prefix);

private:
    int socket = -1;
};
