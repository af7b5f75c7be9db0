/*
 * Checks numbers typed on the linearization page against their ranges, and derives the address to
 * read and the start value's colour. CheckLinInput parses first and tests the range only for a
 * number, so a refusal names either a non-integer or an out-of-range value.
 */
#include "linearization_rules.h"

#include "linearization_table.h"
#include "linearization_texts.h"
#include "wire_format.h"

namespace {

constexpr int32_t kDefaultLinAddress = 200;
constexpr int32_t kLowestLinValue = 0;
constexpr int32_t kHighestLinValue = 255;

// When the input is refused, value holds whatever ParseDecimal left in it; callers must look at
// refusal first.
LinInput CheckLinInput(std::string_view text, int32_t lowest, int32_t highest, const BilingualMessage& outOfRange)
{
    LinInput input;
    if (!ParseDecimal(text, input.value))
        input.refusal = &texts::LinInputNotInteger;
    else if (input.value < lowest || input.value > highest)
        input.refusal = &outOfRange;
    return input;
}

}  // namespace

int LinAddressFrom(std::string_view adresLabelText)
{
    int32_t address = 0;
    // For example, "abc" gives 200.
    return ParseDecimal(adresLabelText, address) ? address : kDefaultLinAddress;
}

FieldColour LinStartValueColour(bool changed, bool developerAccess)
{
    // An edit shows as changed whatever the access.
    if (changed)
        return FieldColour::Changed;
    return developerAccess ? FieldColour::White : FieldColour::ButtonFace;
}

LinInput LinAddressToRead(std::string_view adresLabelText)
{
    return CheckLinInput(adresLabelText, LinTableFirstEntry, LinTableLastEntry, texts::LinAddressOutOfRange);
}

LinInput LinAddressToWrite(std::string_view adresLabelText)
{
    return CheckLinInput(adresLabelText, LinTableFirstEntry, LinFactorAddress, texts::LinAddressOutOfRange);
}

LinInput LinValueToWrite(std::string_view text)
{
    return CheckLinInput(text, kLowestLinValue, kHighestLinValue, texts::LinValueOutOfRange);
}
