#include "linearization_rules.h"

#include "linearization_table.h"
#include "linearization_texts.h"
#include "wire_format.h"

namespace {

constexpr int32_t kDefaultLinAddress = 200;

LinAddressEntry CheckLinAddress(std::string_view text, int32_t highest)
{
    LinAddressEntry entry;
    if (!ParseDecimal(text, entry.address))
        entry.refusal = &texts::LinInputNotInteger;
    else if (entry.address < LinTableFirstEntry || entry.address > highest)
        entry.refusal = &texts::LinAddressOutOfRange;
    return entry;
}

}  // namespace

int LinAddressFrom(std::string_view adresLabelText)
{
    int32_t address = 0;
    return ParseDecimal(adresLabelText, address) ? address : kDefaultLinAddress;
}

FieldColour LinStartValueColour(bool changed, bool developerAccess)
{
    if (changed)
        return FieldColour::Changed;
    return developerAccess ? FieldColour::White : FieldColour::ButtonFace;
}

LinAddressEntry LinAddressToRead(std::string_view adresLabelText)
{
    return CheckLinAddress(adresLabelText, LinTableLastEntry);
}

LinAddressEntry LinAddressToWrite(std::string_view adresLabelText)
{
    return CheckLinAddress(adresLabelText, LinFactorAddress);
}
