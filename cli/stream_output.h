#pragma once

#include <cstdint>
#include <string>

#include "stream_records.h"

namespace cli {

// How stream prints its records: the position in µm and, when the sensor sends it, the
// temperature in °C after a space; the record file's CSV lines; or one JSON object a line.
// A record without a position (no magnet or more than one) says so in the plain form, has
// an empty position in CSV and null in JSON.
enum class StreamForm : uint8_t { Plain, Csv, Json };

// The line of one record; seconds (since the first record) only appear in the CSV form.
// Positions in half-micron mode have one decimal when they are a half, as in the record file.
std::string StreamRecordLine(const StreamSample& sample, bool halfMicron, StreamForm form, double seconds);

}  // namespace cli
