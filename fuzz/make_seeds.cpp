/*
 * Builds the seed folders of the fuzz targets from the fixtures and simulated sensors the tests
 * use. Each conversation seed comes from running the real link against a sim::SensorModel through
 * the scripted peer. The request and recorded replies are then encoded, and the encoding is
 * replayed and must give the same heard lines and outcome before it is written. Every reply
 * payload met along the way is gathered into a set and written afterwards as reply_text seeds, so
 * the conversations must be written before that loop runs. The parameter file seeds reuse the sets
 * these simulated sensors report.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tests/support/hex_fixtures.h"
#include "conversation.h"
#include "element_table.h"
#include "parameter_file.h"
#include "scripted_peer.h"
#include "sensor_model.h"
#include "wire_format.h"

// Writes the seeds of the fuzz targets into <folder>/<target>: for parameter_file the sets the
// tests save, for sensor_replies the conversations of the link with the simulated sensors
// the tests talk to, recorded reply by reply, for reply_text the payloads of those replies,
// for stream_records measurement streams of the record formats a sensor sends, and for
// hex_image the sound and damaged HEX files of the firmware image's tests.
namespace {

namespace fs = std::filesystem;

// A simulated sensor with its settings and injected faults; its name becomes the suffix of the
// seed file names, so two sensors with one name would overwrite each other's seeds.
struct Sensor {
    const char* name;
    sim::SensorSettings settings;
    sim::Faults faults;
    // With 7, the reply being pushed is late when replies.size() + 1 is 7, 14, 21 and so on, that
    // is the 7th, 14th, 21st reply.
    int lateEvery = 0;  // every K-th reply late; 0 for none
};

// Every conversation seed is written once for each of these sensors, and the parameter file seeds
// for those without damaged or late replies.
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

// Binary mode keeps the carriage returns and any other byte exactly as the fuzz targets will read
// them.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What one run of the link leaves behind: whether the operation succeeded, the parameter set the
// link then holds, and every command line the peer heard.
struct LinkRun {
    bool succeeded = false;
    TSSICom::ParameterStruct set;
    std::vector<std::string> heard;
};

// ConnectPeer resets the peer before the link opens, so no input, reply or clock from an earlier
// run leaks in; SetSleep makes the link's waits advance the peer's simulated clock instead of
// sleeping.
LinkRun RunLink(const fuzz::Request& request, fuzz::Answer answer)
{
    fuzz::ConnectPeer(std::move(answer));
    TSSICom link;
    link.SetSleep(fuzz::AdvanceClock);
    link.OpenSensorDevice("simulated");
    LinkRun run;
    run.succeeded = fuzz::Perform(link, request);
    run.set = link.Parameter;
    run.heard = fuzz::HeardLines();
    return run;
}

// The link's side runs for real; the simulated sensor answers, and its replies are kept.
std::vector<fuzz::Reply> Record(const Sensor& sensor, const fuzz::Request& request, LinkRun& run)
{
    // A fresh model for each run, so every recording starts from the sensor's settings.
    sim::SensorModel model(sensor.settings);
    model.SetFaults(sensor.faults);
    std::vector<fuzz::Reply> replies;
    // Each heard line is answered by the model; a line it does not answer becomes an empty reply,
    // that is silence. The late flag is decided before the push, from the count the reply will
    // have.
    run = RunLink(request, [&model, &replies, &sensor](std::string_view line) {
        const bool late = sensor.lateEvery && (replies.size() + 1) % sensor.lateEvery == 0;
        replies.push_back({model.HandleLine(line).value_or(""), late});
        return replies.back();
    });
    return replies;
}

// The set that a strict read of all elements leaves on the link; the replies recorded along the
// way are dropped.
TSSICom::ParameterStruct SetOf(const Sensor& sensor)
{
    LinkRun run;
    Record(sensor, {fuzz::Operation::ReadAllStrict}, run);
    return run.set;
}

struct ConversationSeeds {
    fs::path folder;
    // A set, so a payload that many replies share gives one seed, and its sorted order numbers the
    // reply_text files the same way on each run.
    std::set<std::string> payloads;  // of every reply, for the seeds of the reply text
};

// A seed that the fuzz target would read differently from the conversation it records
// would seed nothing of what it claims.
void WriteConversation(
    ConversationSeeds& seeds, const std::string& name, const Sensor& sensor, const fuzz::Request& request)
{
    LinkRun recorded;
    const std::vector<fuzz::Reply> replies = Record(sensor, request, recorded);
    for (const fuzz::Reply& reply : replies)
        seeds.payloads.insert(reply.bytes.substr(0, reply.bytes.find('\r')));
    const std::string seed = fuzz::EncodeConversation(request, replies);
    // The seed viewed as unsigned bytes, just as libFuzzer hands an input to the target.
    const auto bytes = std::as_bytes(std::span(seed));
    const std::span input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    fuzz::ReplyReader reader(input);
    // The replay answers each line with the next reply decoded from the seed, ignoring what the
    // line says, as the sensor_replies target does.
    const LinkRun replayed
        = RunLink(*fuzz::DecodeRequest(input), [&reader](std::string_view) { return reader.Next(); });
    // Only the heard lines and the outcome must agree; the set the link ends with is not compared.
    if (replayed.heard != recorded.heard || replayed.succeeded != recorded.succeeded)
        throw std::logic_error("the seed " + name + "-" + sensor.name + " does not replay its conversation");
    WriteFile(seeds.folder / (name + "-" + sensor.name), seed);
}

// The three operations on the whole set run for every test sensor, while those on single elements,
// teaching and linearization run only on the default sensor.
void WriteConversations(ConversationSeeds& seeds)
{
    using fuzz::Operation;
    for (const Sensor& sensor : TestSensors()) {
        WriteConversation(seeds, "read-all", sensor, {Operation::ReadAll});
        WriteConversation(seeds, "read-all-strict", sensor, {Operation::ReadAllStrict});
        WriteConversation(seeds, "write-all", sensor, {Operation::ReadAllThenWriteAll});
    }
    const Sensor sensor = TestSensors().front();
    const TSSICom::ParameterStruct set = SetOf(sensor);
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index) {
        const std::string name(TSSICom::ElementName(index));
        const auto element = static_cast<uint8_t>(index);
        WriteConversation(seeds, "read-" + name, sensor, {Operation::ReadElement, element});
        // The write requests the value the default sensor already reports for that element.
        WriteConversation(seeds, "write-" + name, sensor, {Operation::WriteElement, element, set[index].Value});
    }
    WriteConversation(seeds, "teach-start", sensor, {Operation::TeachRangePoint, 0, 0x40000000});
    WriteConversation(seeds, "teach-end", sensor, {Operation::TeachRangePoint, 1, 0x40000000});
    // The element byte carries the linearization address divided by two, so 100 asks for address
    // 200 and 150 below for address 300, as the seed names say.
    WriteConversation(seeds, "read-lin-200", sensor, {Operation::ReadLinearization, 100});
    WriteConversation(seeds, "write-lin-300", sensor, {Operation::WriteLinearization, 150, 42});
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void WriteParameterFiles(const fs::path& folder)
{
    // Element index 0 gets 1000, index 1 gets 2001 and index 5 gets 6005, so every element holds
    // its own value and a value saved in the wrong place shows.
    TSSICom::ParameterStruct numbered;
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index)
        numbered[index].Value = (index + 1) * 1000 + index;
    // 48 above INT32_MIN, a value near the lower end of 32 signed bits.
    numbered.ErrorValue.Value = -2147483600;
    numbered.FactoryNumber.Value = 12345678;
    TSSICom demo;
    demo.LoadDemoDefaults();
    WriteFile(folder / "numbered", AsText(BuildParameterFile("Line 1\r\nLine 2", {2020, 4, 30}, numbered)));
    WriteFile(folder / "demo", AsText(BuildParameterFile("", {2026, 12, 1}, demo.Parameter)));
    WriteFile(folder / "ansi-comment",
        AsText(BuildParameterFile(FileComment("Länge 500 mm, 5 €"), {2024, 5, 1}, demo.Parameter)));
    WriteFile(folder / "longest-comment",
        AsText(BuildParameterFile(std::string(MaxCommentLength, 'x'), {2024, 5, 1}, numbered)));
    // Sensors with damaged or late replies are skipped; the others, including those with a wrong
    // echo or an unanswered command, give a set through SetOf.
    for (const Sensor& sensor : TestSensors())
        if (sensor.faults.damage == sim::ReplyDamage::None && !sensor.lateEvery)
            WriteFile(folder / sensor.name, AsText(BuildParameterFile("station 2", {2025, 1, 31}, SetOf(sensor))));
}

// count records of eight hex digits, each closed by a carriage return: RecordsOf(0x00100000,
// 0x100, 40) gives 00100000, 00100100 and so on up to 00102700.
std::string RecordsOf(uint32_t first, uint32_t step, int count)
{
    std::string records;
    for (int index = 0; index < count; ++index)
        records += HexText(first + step * static_cast<uint32_t>(index), 8) + '\r';
    return records;
}

// The four bytes of value, lowest first: 24 becomes 18 00 00 00.
void AppendInt32(std::string& bytes, int32_t value)
{
    for (int index = 0; index < 4; ++index)
        bytes.push_back(static_cast<char>(static_cast<uint32_t>(value) >> (8 * index)));
}

// The header of the record format, then the stream cut into chunks of varying sizes.
void WriteStreamSeeds(const fs::path& folder)
{
    struct Seed {
        const char* name;
        uint8_t flags;  // bit 0 temperature, bit 1 half-micron
        int32_t bitWidth;
        int32_t resolution;
        char separator;
        std::string stream;
    };
    const std::string sweep = "2AB00\r" + RecordsOf(0x00100000, 0x100, 40);
    // The widths 0, 40 and -7 and the resolutions INT32_MIN and -1 give headers outside the usual
    // values, and garbled mixes broken records with an overlong run of digits and empty lines.
    const Seed seeds[] = {
        {"position-24", 0, 24, 1, '.', sweep},
        {"temperature", 1, 24, 1, ',', "FF\r" + RecordsOf(0x1A00FF10, 1, 40) + RecordsOf(0xFF800000, 1, 3)},
        {"half-micron", 2, 24, 5, '.', sweep},
        {"garbled", 0, 24, 1, '.', "\r0012X B00\r0012AB0012345600\r" + sweep + std::string(300, '7') + "\r\r"},
        {"width-0", 0, 0, INT32_MIN, '.', sweep},
        {"width-40", 0, 40, -1, '.', sweep},
        {"width-negative", 3, -7, 3, ',', sweep},
    };
    // Chunk lengths cycle through these sizes, so the 366 bytes of sweep are cut into 1, 17, 5,
    // 40, 9, 1, 17 and so on, with the last chunk cut to what remains; each length fits the one
    // byte that precedes it.
    const std::size_t chunkSizes[] = {1, 17, 5, 40, 9};
    for (const Seed& seed : seeds) {
        // The header is ten bytes: the flags, the bit width, the resolution and the separator.
        std::string bytes(1, static_cast<char>(seed.flags));
        AppendInt32(bytes, seed.bitWidth);
        AppendInt32(bytes, seed.resolution);
        bytes.push_back(seed.separator);
        for (std::size_t offset = 0, chunk = 0; offset < seed.stream.size(); ++chunk) {
            const std::size_t length = std::min(chunkSizes[chunk % std::size(chunkSizes)], seed.stream.size() - offset);
            bytes.push_back(static_cast<char>(length));
            bytes.append(seed.stream, offset, length);
            offset += length;
        }
        WriteFile(folder / seed.name, bytes);
    }
}

// Both the sound and the refused files of the image tests seed the hex_image target.
void WriteHexFiles(const fs::path& folder)
{
    for (const hex_fixtures::NamedFile& file : hex_fixtures::SoundFiles())
        WriteFile(folder / file.name, file.text);
    for (const hex_fixtures::RefusedFile& file : hex_fixtures::RefusedFiles())
        WriteFile(folder / file.name, file.text);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the folder; anything else ends with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder / "parameter_file");
    fs::create_directories(folder / "sensor_replies");
    fs::create_directories(folder / "reply_text");
    fs::create_directories(folder / "stream_records");
    fs::create_directories(folder / "hex_image");
    fs::create_directories(folder / "report_layout");
    // With its default options copy_file throws when the target already exists, so the folder must
    // not already hold these layouts.
    for (const char* layout : {"Report_eng.html", "Report_deu.html", "Linearity.html"})
        fs::copy_file(fs::path(SSI_REPORT_LAYOUTS) / layout, folder / "report_layout" / layout);
    WriteHexFiles(folder / "hex_image");
    WriteStreamSeeds(folder / "stream_records");
    WriteParameterFiles(folder / "parameter_file");
    ConversationSeeds conversations{folder / "sensor_replies"};
    WriteConversations(conversations);
    // Payload files are named 1, 2, 3 and so on in the set's order.
    int number = 0;
    for (const std::string& payload : conversations.payloads)
        WriteFile(folder / "reply_text" / std::to_string(++number), payload);
    return 0;
}
