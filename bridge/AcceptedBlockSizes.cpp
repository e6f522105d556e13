/*
 * Fills the list first, then the set from it, so both hold the same 65 sizes.
 */
#include "AcceptedBlockSizes.h"

AcceptedBlockSizes::AcceptedBlockSizes()
{
    list.add (16);
    for (auto size = 32; size <= 2048; size += 32)
        list.add (size);

    for (auto size : list)
        set.emplace (size, true);
}
