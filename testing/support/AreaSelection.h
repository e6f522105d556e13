#pragma once

// Several areas' suites share one test program. A pattern "@NAME" in --gtest_filter keeps the
// tests whose source lies in tests/NAME/, the filter's other patterns applying within them
// ("--gtest_filter=@jack-*ppm": the JACK area's tests but those ending in ppm). So each area's
// tests are listed, registered with their own labels and run apart. Call it after
// testing::InitGoogleTest.
void selectTestArea();
