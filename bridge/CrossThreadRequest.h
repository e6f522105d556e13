#pragma once

#include <atomic>

// A flag that any thread raises and only the thread owning some state takes down,
// acting on it at its next turn: state with one owner is never touched by two threads.
class CrossThreadRequest
{
public:
    void raise() noexcept { raised.store (true, std::memory_order_release); }

    // Raised and not yet taken.
    bool isPending() const noexcept { return raised.load (std::memory_order_acquire); }

    // True once per raise.
    bool take() noexcept { return raised.exchange (false, std::memory_order_acq_rel); }

private:
    std::atomic<bool> raised { false };
};
