#include "firmware_commands.h"

#include <QFile>
#include <array>
#include <cstdio>
#include <memory>
#include <span>

#include "cli_error.h"
#include "element_output.h"
#include "file_access.h"
#include "firmware_image.h"
#include "firmware_texts.h"

namespace cli {

namespace {

// A name on the command line and the identification byte the bootloader sends for it.
struct IdentificationName {
    std::string_view name;
    char letter;
};

constexpr IdentificationName Microcontrollers[] = {{"atmega8", 'A'}, {"atmega8515", 'B'}, {"atmega162", 'C'}};
constexpr IdentificationName BootloaderSizes[] = {{"256", 'X'}, {"512", 'Y'}, {"1024", 'Z'}};

char LetterOf(std::span<const IdentificationName> names, std::string_view option, std::string_view value)
{
    std::string choices;
    for (const IdentificationName& name : names) {
        if (name.name == value)
            return name.letter;
        if (!choices.empty())
            choices += '|';
        choices += name.name;
    }
    FailBadInput(std::string(option) + " needs " + choices + ", not " + Quoted(value));
}

struct HexInfoArguments {
    std::string file;
    char microcontroller = 'C';  // what the simulated sensor reports
    char bootloader = 'X';
};

HexInfoArguments ParseHexInfoArguments(Arguments arguments)
{
    HexInfoArguments parsed;
    bool fileGiven = false;
    for (size_t position = 0; position < arguments.size(); ++position) {
        const std::string& argument = arguments[position];
        if (argument == "--mcu" || argument == "--bootloader") {
            if (++position == arguments.size())
                FailBadInput(argument + " needs a value");
            if (argument == "--mcu")
                parsed.microcontroller = LetterOf(Microcontrollers, argument, arguments[position]);
            else
                parsed.bootloader = LetterOf(BootloaderSizes, argument, arguments[position]);
        } else if (!fileGiven && !argument.empty() && !argument.starts_with("--")) {
            parsed.file = argument;
            fileGiven = true;
        } else {
            FailBadInput("hexinfo: unexpected argument " + Quoted(argument));
        }
    }
    if (!fileGiven)
        FailBadInput("hexinfo: no FILE given");
    return parsed;
}

std::string HexAddress(uint16_t address)
{
    std::array<char, 7> text{};
    std::snprintf(text.data(), text.size(), "0x%04X", address);
    return text.data();
}

void PrintImage(Session& session, const FirmwareImage& image, const FirmwareTarget& target, bool fits)
{
    const uint32_t imageBytes = image.PageCount * static_cast<uint32_t>(target.RecordSize);
    if (!session.Json()) {
        for (const std::string& line : InfoBoxLines(image, target))
            session.Out() << line << '\n';
        session.Out() << "First page address: " << HexAddress(FirstPageAddress(image)) << '\n'
                      << "Application limit: " << target.ApplicationLimit << " bytes, image " << imageBytes
                      << " bytes: " << (fits ? "fits" : "too big") << '\n';
        return;
    }
    const uint32_t bytesToWrite = image.PageCount * static_cast<uint32_t>(target.PageBytes);
    const std::array members = {"\"pages\": " + std::to_string(image.PageCount),
        "\"bytesTotal\": " + std::to_string(image.BytesTotal), "\"bytesToWrite\": " + std::to_string(bytesToWrite),
        "\"wordsToWrite\": " + std::to_string(bytesToWrite / 2),
        "\"firstPageAddress\": " + JsonString(HexAddress(FirstPageAddress(image))),
        "\"applicationLimit\": " + std::to_string(target.ApplicationLimit),
        "\"imageBytes\": " + std::to_string(imageBytes), std::string("\"fits\": ") + (fits ? "true" : "false")};
    session.Out() << JsonObject(members) << '\n';
}

}  // namespace

std::string ReadHexText(const std::string& file)
{
    const auto read = ReadRegularFile(QFile::decodeName(file.c_str()), static_cast<qint64>(MaxHexFileBytes));
    if (std::holds_alternative<FileTooLong>(read))
        FailBadInput(file + ": longer than " + std::to_string(MaxHexFileBytes) + " bytes, no firmware file");
    if (const auto* unreadable = std::get_if<FileUnreadable>(&read))
        FailBadInput(file + ": " + unreadable->reason.toStdString());
    return std::get<QByteArray>(read).toStdString();
}

std::string RefusalMessage(const std::string& file, const HexLoad& load)
{
    std::string message = file + ": " + HexRefusalText(load.refusal).english;
    if (load.line > 0)
        message += " (line " + std::to_string(load.line);
    if (load.badChecksumRecords > 1)
        message += ", " + std::to_string(load.badChecksumRecords) + " records with a wrong checksum";
    return load.line > 0 ? message + ")" : message;
}

void RunHexInfo(Session& session, Arguments arguments)
{
    const HexInfoArguments parsed = ParseHexInfoArguments(arguments);
    FirmwareTarget target;
    ApplyIdentification(target, static_cast<uint8_t>(parsed.microcontroller), static_cast<uint8_t>(parsed.bootloader));
    const std::string text = ReadHexText(parsed.file);
    const auto image = std::make_unique<FirmwareImage>();
    const HexLoad load = LoadHexImage(text, target, *image);
    if (load.refusal != HexRefusal::None)
        FailBadInput(RefusalMessage(parsed.file, load));
    const bool fits = !ExceedsApplicationLimit(*image, target);
    PrintImage(session, *image, target, fits);
    if (!fits)
        FailBadInput(parsed.file + ": " + texts::FileTooBig.text.english);
}

}  // namespace cli
