// Entry of the test programs that paint nothing: GoogleTest's, with the choice of an area.

#include "AreaSelection.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    selectTestArea();
    return RUN_ALL_TESTS();
}
