/*
 * Decides from the firmware version and the current register values whether the bit width or
 * filter control is locked and needs correcting. It also picks the Linearisierung check box's
 * caption and hint from the linearization factor.
 */
#include "page_rules.h"

#include "editing_rules.h"
#include "editing_texts.h"

namespace {

constexpr int32_t kVelocity = 2;

constexpr CaptionAndHint kInternalLinearization{texts::InternalLinearizationCaption, texts::InternalLinearizationHint};
constexpr CaptionAndHint kExcludeReflection{texts::ExcludeReflectionCaption, texts::ExcludeReflectionHint};

}  // namespace

CorrectionRule BitWidthRule(int32_t firmwareVersion, int32_t frameOptions, int32_t bitWidth)
{
    const bool locked = IsLate39606(firmwareVersion) && (frameOptions & TemperatureBit) != 0;
    // Correct is only ever true when locked, so an unlocked control is never corrected. For
    // example, locked with bit width 16 gives {true, true}, while locked with 24 gives {true,
    // false}.
    return {locked, locked && bitWidth != CorrectedBitWidth};
}

CorrectionRule FilterRule(int32_t firmwareVersion, int32_t posDifVel, int32_t filter)
{
    const bool locked = IsLate39606(firmwareVersion) && posDifVel == kVelocity;
    return {locked, locked && filter != CorrectedFilter};
}

bool IsWbf(std::string_view modelCode) { return modelCode == "WBF"; }

// Both ends are inclusive: 0 and 10 select the exclude-reflection texts.
bool MeansInternalLinearization(int32_t linFactor) { return linFactor >= 1 && linFactor <= 9; }

const CaptionAndHint& LinearisierungTexts(int32_t linFactor)
{
    return MeansInternalLinearization(linFactor) ? kInternalLinearization : kExcludeReflection;
}
