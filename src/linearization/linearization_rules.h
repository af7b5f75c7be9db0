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

// A number typed on the page: its value, or the message that refuses it.
struct LinInput {
    int32_t value = 0;
    const BilingualMessage* refusal = nullptr;
};
// An address typed in AdresLabel for the buttons Read (200..500) and Write (200..501, the
// factor included).
LinInput LinAddressToRead(std::string_view adresLabelText);
LinInput LinAddressToWrite(std::string_view adresLabelText);
// An entry or factor to write: one byte, 0..255. The sensor would keep only the low 8 bits
// of a larger number, so such a number is refused rather than written.
LinInput LinValueToWrite(std::string_view text);
