// A plug-in that takes from a device starts its receive over after the host paused for more
// than 100 ms: what the device gave meanwhile is stale.

#include "ProcessorFixture.h"

namespace
{
template <typename Processor>
uint64_t fromDeviceRingFill (const Processor& p)
{
    // Of the plug-ins that take from a device, the duplex talkback alone also sends to one.
    if constexpr (sendsToDevice)
        return p.directions.fromDevice.rings[0].availableToRead();
    else
        return p.directions.stream.rings[0].availableToRead();
}
} // namespace

TEST_F (ProcessorFixture, PauseOfMoreThan100MsStartsTheReceiveOver)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);
    ASSERT_FALSE (isSilent (processBlock (512)));

    CompanionDevices::pauseHost (150);
    const auto afterPause = processBlock (512);
    EXPECT_TRUE (isSilent (afterPause));
    EXPECT_FALSE (processor->engine.fromDevicePrimed());
    EXPECT_LE (fromDeviceRingFill (*processor), 512u) << "the rings were emptied";

    // An emptied ring must fill to its level again; a kept one would prime at once.
    auto silentBlocks = 1;
    while (silentBlocks < 30 && isSilent (processBlock (512)))
        ++silentBlocks;
    EXPECT_GE (silentBlocks, 12);
    EXPECT_LT (silentBlocks, 30);
}
