#include "RingBufferT.h"
#include <gtest/gtest.h>
TEST(Ring, Fresh) { RingBufferT<float> r; r.resize(8192); EXPECT_EQ(r.availableToRead(), 0u); }
