#pragma once

#include <cstdint>
#include <string_view>

#include "bilingual_text.h"
#include "field_colour.h"

// The linearization page: the address it shows and the factor byte.

inline constexpr const char* DefaultLinAddress = "200";
inline constexpr int32_t LinFactorAddress = 501;
// The address typed in AdresLabel; the default address when it is no decimal number.
int LinAddressFrom(std::string_view adresLabelText);
FieldColour LinStartValueColour(bool changed, bool developerAccess);

// An address typed in AdresLabel for the buttons Read (200..500) and Write (200..501, the
// factor included): the address, or the message that refuses it.
struct LinAddressEntry {
    int32_t address = 0;
    const BilingualMessage* refusal = nullptr;
};
LinAddressEntry LinAddressToRead(std::string_view adresLabelText);
LinAddressEntry LinAddressToWrite(std::string_view adresLabelText);
