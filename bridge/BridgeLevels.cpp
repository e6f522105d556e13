#include "BridgeLevels.h"

#include <cmath>

namespace BridgeLevels
{
float dbToGain (float db)
{
    return db > (float) floorDb ? std::pow (10.0f, db * 0.05f) : 0.0f;
}

double gainToDb (float level)
{
    if (level <= 0.0f)
        return floorDb;

    const auto db = 20.0 * std::log10 ((double) level);
    return db > floorDb ? db : floorDb;
}
} // namespace BridgeLevels
