/*
 * Turns fuzzer input into one sensor request and a scripted sequence of replies. The leading
 * request bytes give the operation, the element and a little-endian 32-bit value. The rest holds
 * the replies; each reply ends with a backslash and a marker saying whether it comes in time or
 * late, and literal backslashes are doubled. EncodeConversation writes this format, DecodeRequest
 * and ReplyReader read it, and Perform carries the request out on a TSSICom link.
 */
#include "conversation.h"

#include "element_table.h"
#include "wire_format.h"

namespace fuzz {

namespace {

constexpr char Escape = '\\';
constexpr char InTime = '\n';
constexpr char Late = 'L';

bool PerformOnElement(TSSICom& link, const Request& request)
{
    const int index = ElementOf(request);
    const ElementDefinition& definition = DefinitionOf(index);
    TSSICom::DataElement& element = link.Parameter[index];
    // A read request, and any request on an element without a write method, performs a read.
    if (request.operation == Operation::ReadElement || !definition.write)
        return (link.*definition.read)();
    element.Value = request.value;
    if (definition.form == ValueForm::FactoryText)
        element.Reply = DecimalText(static_cast<uint32_t>(request.value) % 100000000, 8);
    return (link.*definition.write)();
}

}  // namespace

std::optional<Request> DecodeRequest(std::span<const uint8_t> input)
{
    if (input.size() < RequestSize)
        return std::nullopt;
    Request request;
    // The modulo makes every byte name a valid operation.
    request.operation = static_cast<Operation>(input[0] % OperationCount);
    request.element = input[1];
    uint32_t value = 0;
    for (size_t index = 0; index < 4; ++index)
        value |= uint32_t{input[2 + index]} << (8 * index);
    request.value = static_cast<int32_t>(value);
    return request;
}

std::string EncodeConversation(const Request& request, const std::vector<Reply>& replies)
{
    // The operation is written as it stands; DecodeRequest reduces it modulo OperationCount when
    // it reads it back.
    std::string input{static_cast<char>(request.operation), static_cast<char>(request.element)};
    for (int shift = 0; shift < 32; shift += 8)
        input += static_cast<char>(static_cast<uint32_t>(request.value) >> shift);
    for (const Reply& reply : replies) {
        for (const char byte : reply.bytes) {
            input += byte;
            if (byte == Escape)
                input += Escape;
        }
        // A backslash followed by the marker ends the reply, and ReplyReader::Next splits the
        // replies at exactly this pair.
        input += Escape;
        input += reply.late ? Late : InTime;
    }
    return input;
}

ReplyReader::ReplyReader(std::span<const uint8_t> input) :
    rest_(input.size() < RequestSize ? std::span<const uint8_t>{} : input.subspan(RequestSize))
{
}

// A backslash before anything but a backslash ends the reply and says when it comes.
Reply ReplyReader::Next()
{
    Reply reply;
    while (!rest_.empty()) {
        const char byte = static_cast<char>(rest_.front());
        rest_ = rest_.subspan(1);
        // A backslash as the very last byte of the input is kept as an ordinary byte.
        if (byte == Escape && !rest_.empty()) {
            const char next = static_cast<char>(rest_.front());
            rest_ = rest_.subspan(1);
            if (next != Escape) {
                // Any marker other than 'L' counts as in time.
                reply.late = next == Late;
                break;
            }
        }
        // For a doubled backslash, this line keeps one backslash.
        reply.bytes += byte;
    }
    // When the input runs out, the bytes collected so far come back, possibly none, with late
    // false.
    return reply;
}

int ElementOf(const Request& request) { return request.element % TSSICom::ParameterStruct::Count; }

// The element byte is doubled to give the linearization address; for example, 7 gives 14.
int LinearizationAddressOf(const Request& request) { return request.element * 2; }

bool Perform(TSSICom& link, const Request& request)
{
    switch (request.operation) {
    case Operation::ReadAll:
        return link.ReadAll();
    case Operation::ReadAllStrict:
        return link.ReadAllStrict();
    case Operation::ReadAllThenWriteAll: {
        const bool read = link.ReadAll();
        // WriteAll runs even when the read failed, and the operation succeeds only if both did.
        return link.WriteAll() && read;
    }
    default:
        break;
    }
    // The firmware version is read before any single-element operation, because it decides reply
    // lengths.
    link.ReadFirmwareVersion();
    switch (request.operation) {
    case Operation::TeachRangePoint: {
        const std::string code = HexText(static_cast<uint32_t>(request.value), 8);
        // An odd element teaches the end point and an even one the start point, with the value
        // sent as eight hexadecimal digits.
        return request.element % 2 ? link.WriteEndPoint(code) : link.WriteStartPoint(code);
    }
    case Operation::ReadLinearization:
        return link.ReadLinValue(LinearizationAddressOf(request));
    case Operation::WriteLinearization:
        link.Parameter.LinValue.Value = request.value;
        return link.WriteLinValue(LinearizationAddressOf(request));
    default:
        return PerformOnElement(link, request);
    }
}

}  // namespace fuzz
