#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scripted_peer.h"
#include "sensor_link.h"

// One conversation of the link with a sensor, as an input of the reply fuzz target holds it:
//   byte 0       the operation, modulo the number of operations
//   byte 1       the element (index modulo 38), or the linearization address divided by two
//   bytes 2..5   the value a write requests, little-endian
//   the rest     the sensor's replies, one to each command line in the order the lines are
//                sent, each with its backslashes doubled and closed by a backslash and one
//                other character, 'L' for a late reply; a missing reply is silence
namespace fuzz {

enum class Operation : uint8_t {
    ReadAll,
    ReadAllStrict,
    ReadElement,
    WriteElement,
    TeachRangePoint,
    ReadLinearization,
    WriteLinearization,
    ReadAllThenWriteAll,
};
inline constexpr int OperationCount = 8;

struct Request {
    Operation operation = Operation::ReadAll;
    uint8_t element = 0;
    int32_t value = 0;
};

inline constexpr size_t RequestSize = 6;

// Nothing for an input shorter than the request.
std::optional<Request> DecodeRequest(std::span<const uint8_t> input);
std::string EncodeConversation(const Request& request, const std::vector<Reply>& replies);

// The replies after the request, taken one at a time; silence once they run out.
class ReplyReader {
public:
    explicit ReplyReader(std::span<const uint8_t> input);
    Reply Next();

private:
    std::span<const uint8_t> rest_;
};

int ElementOf(const Request& request);
int LinearizationAddressOf(const Request& request);

// Runs the request on a link opened on the scripted peer, as a session would: an operation
// on single elements first reads the firmware version, which decides the sensor's registers.
bool Perform(TSSICom& link, const Request& request);

}  // namespace fuzz
