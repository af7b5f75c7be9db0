#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversation.h"
#include "element_table.h"
#include "parameter_file.h"
#include "scripted_peer.h"
#include "sensor_model.h"

// Writes the seeds of the fuzz targets into <folder>/parameter_file and
// <folder>/sensor_replies: parameter files of the sets the tests save, and the conversations
// of the link with the simulated sensors the tests talk to, recorded reply by reply.
namespace {

namespace fs = std::filesystem;

struct Sensor {
    const char* name;
    sim::SensorSettings settings;
    sim::Faults faults;
    int lateEvery = 0;  // every K-th reply late; 0 for none
};

std::vector<Sensor> TestSensors()
{
    return {
        {"default", {}, {}},
        {"commit-by-en", {.firmwareVersion = 3960100}, {}},
        {"sample-time-in-r", {.firmwareVersion = 3960203}, {}},
        {"family-39606", {.firmwareVersion = 3960607, .model = "KP", .lengthMm = 1000}, {}},
        {"blanking", {.firmwareVersion = 3960610}, {}},
        {"newest", {.firmwareVersion = 6250001}, {}},
        {"w-series", {.model = "WH"}, {}},
        {"resolution-0", {.registers = {{'A', "00000000"}}}, {}},
        {"second-error-value", {.secondErrorValue = true}, {}},
        {"short-reply", {}, {.damage = sim::ReplyDamage::Short, .hitEvery = 3}},
        {"no-final-cr", {}, {.damage = sim::ReplyDamage::NoFinalCr, .hitEvery = 4}},
        {"nul-inside", {}, {.damage = sim::ReplyDamage::NulInside, .hitEvery = 5}},
        {"wrong-echo", {}, {.wrongLinAddressEcho = true}},
        {"silent-r", {}, {.unanswered = {"RA"}}},
        {"late-replies", {}, {}, 7},
    };
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The link's side runs for real; the simulated sensor answers, and its replies are kept.
struct Recording {
    std::vector<fuzz::Reply> replies;
    bool succeeded = false;
    TSSICom::ParameterStruct set;
};

Recording Record(const Sensor& sensor, const fuzz::Request& request)
{
    sim::SensorModel model(sensor.settings);
    model.SetFaults(sensor.faults);
    Recording recording;
    fuzz::ConnectPeer([&model, &recording, &sensor](std::string_view line) {
        const bool late = sensor.lateEvery && (recording.replies.size() + 1) % sensor.lateEvery == 0;
        recording.replies.push_back({model.HandleLine(line).value_or(""), late});
        return recording.replies.back();
    });
    TSSICom link;
    link.SetSleep([](uint32_t) {});
    link.OpenSensorDevice("simulated");
    recording.succeeded = fuzz::Perform(link, request);
    recording.set = link.Parameter;
    return recording;
}

void WriteConversation(const fs::path& folder, const std::string& name, const Sensor& sensor, const fuzz::Request& request)
{
    WriteFile(folder / (name + "-" + sensor.name), fuzz::EncodeConversation(request, Record(sensor, request).replies));
}

void WriteConversations(const fs::path& folder)
{
    using fuzz::Operation;
    for (const Sensor& sensor : TestSensors()) {
        WriteConversation(folder, "read-all", sensor, {Operation::ReadAll});
        WriteConversation(folder, "read-all-strict", sensor, {Operation::ReadAllStrict});
        WriteConversation(folder, "write-all", sensor, {Operation::ReadAllThenWriteAll});
    }
    const Sensor sensor = TestSensors().front();
    const TSSICom::ParameterStruct set = Record(sensor, {Operation::ReadAllStrict}).set;
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index) {
        const std::string name(TSSICom::ElementName(index));
        const auto element = static_cast<uint8_t>(index);
        WriteConversation(folder, "read-" + name, sensor, {Operation::ReadElement, element});
        WriteConversation(folder, "write-" + name, sensor, {Operation::WriteElement, element, set[index].Value});
    }
    WriteConversation(folder, "teach-start", sensor, {Operation::TeachRangePoint, 0, 0x40000000});
    WriteConversation(folder, "teach-end", sensor, {Operation::TeachRangePoint, 1, 0x40000000});
    WriteConversation(folder, "read-lin-200", sensor, {Operation::ReadLinearization, 100});
    WriteConversation(folder, "write-lin-300", sensor, {Operation::WriteLinearization, 150, 42});
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void WriteParameterFiles(const fs::path& folder)
{
    TSSICom::ParameterStruct numbered;
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index)
        numbered[index].Value = (index + 1) * 1000 + index;
    numbered.ErrorValue.Value = -2147483600;
    numbered.FactoryNumber.Value = 12345678;
    TSSICom demo;
    demo.LoadDemoDefaults();
    WriteFile(folder / "numbered", AsText(BuildParameterFile("Line 1\r\nLine 2", {2020, 4, 30}, numbered)));
    WriteFile(folder / "demo", AsText(BuildParameterFile("", {2026, 12, 1}, demo.Parameter)));
    WriteFile(folder / "ansi-comment", AsText(BuildParameterFile(FileComment("Länge 500 mm, 5 €"), {2024, 5, 1}, demo.Parameter)));
    WriteFile(folder / "longest-comment", AsText(BuildParameterFile(std::string(MaxCommentLength, 'x'), {2024, 5, 1}, numbered)));
    for (const Sensor& sensor : TestSensors())
        if (sensor.faults.damage == sim::ReplyDamage::None && !sensor.lateEvery)
            WriteFile(folder / sensor.name,
                AsText(BuildParameterFile("station 2", {2025, 1, 31}, Record(sensor, {fuzz::Operation::ReadAll}).set)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder / "parameter_file");
    fs::create_directories(folder / "sensor_replies");
    WriteParameterFiles(folder / "parameter_file");
    WriteConversations(folder / "sensor_replies");
    return 0;
}
