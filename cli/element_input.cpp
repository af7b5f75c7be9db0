/*
 * Checks the text a user gives for an element against the element's definition and turns it into
 * the value or text to write. CheckElementInput resolves the name, refuses read-only and taught
 * elements, and then parses by the element's ValueForm: the factory number as text, the model as
 * two letters, every other form as a decimal integer within the range RangeOf derives.
 * CheckParameterRequest builds on it for a set with dependents, while AssignElementInput and
 * HoldsInput put a checked input into a set and compare it with a set read back.
 */
#include "element_input.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "cli_error.h"
#include "editing_rules.h"
#include "element_table.h"
#include "wire_format.h"

namespace cli {

namespace {

// Inclusive bounds; int64_t so that the Word range, from the int32_t minimum to the uint32_t
// maximum, fits in one type.
struct FieldRange {
    int64_t min;
    int64_t max;
};

// Above 9999 mm the length goes out as hundreds and a code letter for 00 or 50.
constexpr int64_t kLongestDigitLength = 9999;
// With LongLengths::Refused, a length of 10025 is refused and 10050 accepted; lengths up to 9999
// need no step.
constexpr int64_t kLongLengthStep = 50;

// Example: a field width of 4 gives 10000, so a Decimal element ranges over 0 to 9999; a width of
// 0 or less gives 1.
int64_t PowerOfTen(int exponent)
{
    int64_t power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// Signed24 spans the 24-bit two's complement range; the default takes the element's bit field,
// e.g. a mask of 0x70 with a shift of 4 allows 0 to 7.
FieldRange RangeOf(const TSSICom::ParameterStruct& elements, int index)
{
    const ElementDefinition& definition = DefinitionOf(index);
    switch (definition.form) {
    case ValueForm::Decimal:
        return {0, PowerOfTen(definition.fieldWidth) - 1};
    case ValueForm::Signed24:
        return {-0x800000, 0x7FFFFF};
    case ValueForm::Word:
        return {std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max()};
    case ValueForm::Switch:
        return {0, 1};
    default:
        return {0, elements[index].Mask >> elements[index].Shift};
    }
}

// The whole text must be a number: "", " 5", "+5" and "5.0" all give nullopt.
std::optional<int64_t> ParseInteger(std::string_view text)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The range check comes before the length-step rule, so a value outside the field gets the range
// message first.
int32_t CheckNumber(const TSSICom::ParameterStruct& elements, int index, std::string_view text, LongLengths longLengths)
{
    const std::string_view name = TSSICom::ElementName(index);
    const FieldRange range = RangeOf(elements, index);
    const std::optional<int64_t> number = ParseInteger(text);
    if (!number || *number < range.min || *number > range.max)
        RefuseValue(name, text,
            "expected a decimal integer from " + std::to_string(range.min) + " to " + std::to_string(range.max));
    // With LongLengths::RoundedDown, as CheckParameterRequest passes, such lengths are not refused
    // here.
    if (longLengths == LongLengths::Refused && DefinitionOf(index).form == ValueForm::LengthCode
        && *number > kLongestDigitLength && *number % kLongLengthStep != 0)
        RefuseValue(name, text, "lengths above 9999 mm must be multiples of 50");
    // Going through uint32_t keeps the bit pattern of large Word values: 4294967295 becomes -1 as
    // int32_t.
    return static_cast<int32_t>(static_cast<uint32_t>(*number));
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Exactly two ASCII letters A to Z; "kh", "K" and "KHX" are refused.
int32_t CheckModel(std::string_view text)
{
    if (text.size() != 2 || !std::all_of(text.begin(), text.end(), IsUpperLetter))
        RefuseValue("Model", text, "expected two upper-case letters such as KH");
    return ModelValue(text[0], text[1]);
}

std::string CheckFactoryNumber(std::string_view text)
{
    if (!IsFactoryNumber(text))
        RefuseValue("FactoryNumber", text, "expected at most 8 printable ASCII characters");
    return std::string(text);
}

// The RangePoint test comes first, so a taught point gets the hint about the magnet rather than
// "read-only".
void CheckWritable(int index)
{
    const std::string_view name = TSSICom::ElementName(index);
    if (DefinitionOf(index).form == ValueForm::RangePoint)
        FailBadInput(std::string(name) + " cannot be set to a value: it is taught with the magnet in place");
    if (DefinitionOf(index).write == nullptr)
        FailBadInput(std::string(name) + " is read-only");
}

}  // namespace

// The user's text is quoted and cut to 40 characters by Quoted, so a long value cannot flood the
// message.
void RefuseValue(std::string_view name, std::string_view text, std::string_view expected)
{
    FailBadInput("invalid value " + Quoted(text) + " for " + std::string(name) + ": " + std::string(expected));
}

// ElementIndex reports an unknown name by a negative index, which is turned into bad input here.
int ElementIndexOf(std::string_view name)
{
    const int index = TSSICom::ElementIndex(name);
    if (index < 0)
        FailBadInput("unknown element " + Quoted(name));
    return index;
}

ElementInput CheckElementInput(
    const TSSICom::ParameterStruct& elements, std::string_view name, std::string_view text, LongLengths longLengths)
{
    ElementInput input;
    input.index = ElementIndexOf(name);
    CheckWritable(input.index);
    switch (DefinitionOf(input.index).form) {
    case ValueForm::FactoryText:
        input.text = CheckFactoryNumber(text);
        break;
    case ValueForm::ModelLetters:
        input.value = CheckModel(text);
        break;
    default:
        input.value = CheckNumber(elements, input.index, text, longLengths);
    }
    return input;
}

// A half-micron Resolution entry skips the numeric check and leaves value at its default;
// RequestRefusal is applied in both cases.
ParameterRequest CheckParameterRequest(
    const TSSICom::ParameterStruct& elements, std::string_view name, std::string_view text)
{
    ParameterRequest request{.index = ElementIndexOf(name)};
    request.halfMicron = name == "Resolution" && IsHalfMicronEntry(text);
    if (!request.halfMicron)
        request.value = CheckElementInput(elements, name, text, LongLengths::RoundedDown).value;
    if (const std::string refusal = RequestRefusal(name, text); !refusal.empty())
        RefuseValue(name, text, refusal);
    return request;
}

bool IsTextElement(int index)
{
    const ValueForm form = DefinitionOf(index).form;
    return form == ValueForm::FactoryText || form == ValueForm::ModelLetters;
}

// The factory number lives in the element's Reply text, every other input in its Value.
void AssignElementInput(TSSICom::ParameterStruct& elements, const ElementInput& input)
{
    TSSICom::DataElement& element = elements[input.index];
    if (DefinitionOf(input.index).form == ValueForm::FactoryText)
        element.Reply = input.text;
    else
        element.Value = input.value;
}

// The factory number is compared in the form FactoryNumberText gives it, not as the text the user
// typed.
bool HoldsInput(const TSSICom::ParameterStruct& elements, const ElementInput& input)
{
    const TSSICom::DataElement& element = elements[input.index];
    if (DefinitionOf(input.index).form == ValueForm::FactoryText)
        return element.Reply == FactoryNumberText(input.text);
    return element.Value == input.value;
}

}  // namespace cli
