/*
 * Both checks reduce the version to its family first; family 39602 allows the page only above
 * version 3960202.
 */
#include "firmware_rules.h"

#include "wire_format.h"

bool FirmwarePageUsable(int32_t firmwareVersion)
{
    const int32_t family = FirmwareFamily(firmwareVersion);
    return family == 39606 || (family == 39602 && firmwareVersion > 3960202);
}

bool FirmwareFamilyLoadable(int32_t firmwareVersion)
{
    const int32_t family = FirmwareFamily(firmwareVersion);
    return family == 39606 || family == 0;
}
