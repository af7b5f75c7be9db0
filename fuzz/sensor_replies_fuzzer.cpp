#include <cstddef>
#include <cstdint>
#include <span>

#include "conversation.h"
#include "element_output.h"
#include "element_table.h"
#include "require.h"
#include "scripted_peer.h"
#include "terminal_text.h"
#include "wire_format.h"

// Any bytes as the sensor's side of a conversation: the link reads, writes and verifies
// through its real transactions and reply parsers, and what it reports must hold.
namespace {

bool SameElement(const TSSICom::DataElement& a, const TSSICom::DataElement& b)
{
    return a.Value == b.Value && a.Mask == b.Mask && a.Shift == b.Shift && a.Changed == b.Changed && a.Fixed == b.Fixed
        && a.Valid == b.Valid && a.Reply == b.Reply && a.ReadCommand == b.ReadCommand
        && a.WriteCommand == b.WriteCommand;
}

// A read-all whose first read, the firmware version's, fails ends at once: that element
// then keeps its value but is no longer valid and holds what arrived.
bool PutBack(const TSSICom::ParameterStruct& after, const TSSICom::ParameterStruct& before)
{
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index) {
        const bool firmwareReadFailed = &after[index] == &after.FirmwareVersion && !after.FirmwareVersion.Valid;
        if (firmwareReadFailed ? after[index].Value != before[index].Value : !SameElement(after[index], before[index]))
            return false;
    }
    return true;
}

void RequireFieldsInRange(const TSSICom& link)
{
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index) {
        const ElementDefinition& definition = DefinitionOf(index);
        const TSSICom::DataElement& element = link.Parameter[index];
        if (definition.form == ValueForm::Field && element.Valid)
            Require(static_cast<uint32_t>(element.Value) <= (definition.mask >> definition.shift),
                "a register field read from the sensor fits its field");
    }
}

bool HeardLineStartingWith(std::string_view command)
{
    if (command.empty())
        return false;
    for (const std::string& line : fuzz::HeardLines())
        if (line.starts_with(command))
            return true;
    return false;
}

// The repair of a resolution read as 0 is a write whose result the read-all does not count:
// when it fails, the resolution is left invalid.
void RequireReadAllResult(const TSSICom& link, bool strict, bool succeeded, const TSSICom::ParameterStruct& before)
{
    if (!succeeded) {
        Require(PutBack(link.Parameter, before), "a failed read-all puts the whole set back");
        return;
    }
    if (strict)
        for (const int index : link.ElementsOfReadAll(true))
            Require(link.Parameter[index].Valid == 1 || HeardLineStartingWith(DefinitionOf(index).writeCommand),
                "a strict read-all reports success only with every element read but one it repaired");
}

// Whatever the sensor sent, the command line prints the set as plain lines and JSON.
void RequireHarmlessOutput(const TSSICom& link)
{
    Require(CannotSteerTerminal(cli::FormatElementsText(link.Parameter, cli::AllElementIndices())),
        "the set as printed cannot steer the terminal");
    Require(CannotSteerTerminal(cli::FormatElementsJson(link.Parameter, cli::AllElementIndices())),
        "the set as JSON cannot steer the terminal");
    for (const int index : {KnownElement("FactoryNumber"), KnownElement("Model")})
        Require(IsJsonString(cli::JsonString(cli::ElementText(link.Parameter, index))),
            "a text the sensor sent is one JSON string");
}

// Nothing reports a write as done that was not sent and, where the sensor allows it, read back.
void RequireWriteResult(const TSSICom& link, const fuzz::Request& request)
{
    const ElementDefinition& definition = DefinitionOf(fuzz::ElementOf(request));
    if (!definition.write)
        return;
    Require(HeardLineStartingWith(definition.writeCommand), "a write reported as done was sent");
    const TSSICom::DataElement& element = link.Parameter.*definition.member;
    if (definition.form == ValueForm::FactoryText)
        Require(element.Reply == DecimalText(static_cast<uint32_t>(request.value) % 100000000, 8),
            "a factory number reported as written was read back");
    else if (definition.writeReadsBack && definition.form != ValueForm::Switch && &element != &link.Parameter.LinValue)
        Require(element.Value == request.value, "a value reported as written was read back");
}

void RequireLinearizationResult(const TSSICom& link, const fuzz::Request& request)
{
    const int address = fuzz::LinearizationAddressOf(request);
    Require(link.Parameter.LinAddress.Value == address, "a linearization read has the address it asked for");
    const int index = address - TSSICom::LinTableFirstAddress;
    if (index >= 0 && index < TSSICom::LinTableSize)
        Require(link.LinTable[static_cast<size_t>(index)] == link.Parameter.LinValue.Value,
            "a linearization byte read is mirrored");
    if (request.operation == fuzz::Operation::WriteLinearization)
        Require(link.Parameter.LinValue.Value == (request.value & 0xFF), "a linearization byte written was read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);
    const auto request = fuzz::DecodeRequest(input);
    if (!request)
        return 0;
    fuzz::ReplyReader replies(input);
    fuzz::ConnectPeer([&replies](std::string_view) { return replies.Next(); });
    TSSICom link;
    link.SetSleep(fuzz::AdvanceClock);
    Require(link.OpenSensorDevice("scripted"), "the scripted port opens");

    const TSSICom::ParameterStruct before = link.Parameter;
    const bool succeeded = fuzz::Perform(link, *request);
    RequireFieldsInRange(link);
    RequireHarmlessOutput(link);
    switch (request->operation) {
    case fuzz::Operation::ReadAll:
    case fuzz::Operation::ReadAllStrict:
        RequireReadAllResult(link, request->operation == fuzz::Operation::ReadAllStrict, succeeded, before);
        break;
    case fuzz::Operation::WriteElement:
        if (succeeded)
            RequireWriteResult(link, *request);
        break;
    case fuzz::Operation::ReadLinearization:
    case fuzz::Operation::WriteLinearization:
        if (succeeded)
            RequireLinearizationResult(link, *request);
        break;
    default:
        break;
    }
    return 0;
}
