#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "require.h"
#include "wire_format.h"

// Any bytes as the payload of one reply, through every reader of reply text, each held
// against a plain reading of what it accepts.
namespace {

bool IsDigits(std::string_view text, int base)
{
    for (const char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c))
                || (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))))
            return false;
    return !text.empty();
}

void CheckHex(std::string_view text)
{
    int32_t value = 0;
    const bool accepted = ParseHex(text, value);
    Require(accepted == (text.size() <= 8 && IsDigits(text, 16)), "hexadecimal text is 1 to 8 hexadecimal digits");
    if (!accepted)
        return;
    uint32_t expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected, 16);
    Require(static_cast<uint32_t>(value) == expected, "hexadecimal text reads as its number");
    Require(HexToInt(text) == value, "the tolerant hexadecimal reading agrees on strict text");
}

// Blanks, an optional sign, then nothing but digits, within 32 signed bits.
void CheckDecimal(std::string_view text)
{
    int32_t value = 0;
    const bool accepted = ParseDecimal(text, value);
    std::string_view rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    const bool negative = rest.starts_with('-');
    if (negative || rest.starts_with('+'))
        rest.remove_prefix(1);
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
    const bool digitsOnly = IsDigits(rest, 10);
    const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : INT32_MAX;
    const bool inRange = error == std::errc{} && magnitude <= static_cast<uint64_t>(limit);
    Require(accepted == (digitsOnly && inRange), "decimal text is a sign and digits within 32 signed bits");
    if (accepted)
        Require(value == (negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude)),
            "decimal text reads as its number");
    LeadingDecimal(text);
}

// A length as the L register's four characters: digit for digit below 10000, in steps of 50
// above, up to the 16 bits the register holds.
void CheckLength(std::string_view text)
{
    const int32_t decoded = DecodeLength(text);
    Require(decoded >= 0 && decoded <= 0xFFFF, "a length code decodes into 16 bits");
    if (text.size() < 2)
        return;
    int32_t length = static_cast<unsigned char>(text[0]) * 256 + static_cast<unsigned char>(text[1]);
    if (length >= 10000)
        length -= length % 50;
    Require(DecodeLength(EncodeLength(length)) == length, "a length the sensor can hold survives its code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckHex(text);
    CheckDecimal(text);
    CheckLength(text);
    HexToInt(text);
    FactoryNumberText(text);
    if (text.size() >= 2)
        Require(ModelLetters(ModelValue(text[0], text[1])) == text.substr(0, 2), "model letters survive their value");
    return 0;
}
