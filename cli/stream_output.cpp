#include "stream_output.h"

#include "test_window_texts.h"

namespace cli {

namespace {

struct RecordColumns {
    std::string position;
    std::string temperature;  // empty when the sensor does not send it
};

// The position and temperature columns of the record file, so that every form writes a
// position as the record file does.
RecordColumns ColumnsOf(const StreamSample& sample, bool halfMicron)
{
    const std::string line = RecordFileLine(0, sample, halfMicron);  // "0.000,POSITION,TEMPERATURE\n"
    const size_t position = line.find(',') + 1;
    const size_t temperature = line.find(',', position) + 1;
    return {line.substr(position, temperature - 1 - position), line.substr(temperature, line.size() - 1 - temperature)};
}

}  // namespace

std::string StreamRecordLine(const StreamSample& sample, bool halfMicron, StreamForm form, double seconds)
{
    if (form == StreamForm::Csv)
        return RecordFileLine(seconds, sample, halfMicron);
    RecordColumns columns = ColumnsOf(sample, halfMicron);
    if (!sample.y)
        columns.position = form == StreamForm::Json ? "null" : texts::NoValidMagnet.english;
    if (form == StreamForm::Json) {
        std::string object = "{\"position_um\": " + columns.position;
        if (!columns.temperature.empty())
            object += ", \"temperature_c\": " + columns.temperature;
        return object + "}\n";
    }
    return columns.position + (columns.temperature.empty() ? "" : " " + columns.temperature) + "\n";
}

}  // namespace cli
