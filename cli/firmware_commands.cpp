/*
 * Shows, without a sensor, the download image a firmware file gives for a chosen microcontroller
 * and bootloader, and holds the file reading and fit checks that other commands share.
 * ParseHexInfoArguments turns the command line into a file and two identification letters.
 * ApplyIdentification sets a FirmwareTarget from those letters. The hex text is then loaded into a
 * heap image for that target. The image is printed as text or JSON before CheckApplicationArea
 * runs, so an image that does not fit is still shown before the command fails as bad input.
 */
#include "firmware_commands.h"

#include <QFile>
#include <array>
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

// Returns the letter of the first name equal to the value. While scanning, it joins the names seen
// with '|', so a value with no match fails with every choice listed, e.g. "--mcu needs
// atmega8|atmega8515|atmega162, not ...".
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
    // These defaults stand when no --mcu or --bootloader is given.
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
            // The option's value is the next argument, and position moves past it so the value is
            // not parsed again. An option given twice keeps the later value.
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

const char* FitText(ApplicationFit fit)
{
    switch (fit) {
    case ApplicationFit::Fits:
        return "fits";
    case ApplicationFit::TooBig:
        return "too big";
    case ApplicationFit::ReachesBootloader:
        return "reaches into the bootloader section";
    }
    // An enumerator outside the three listed gives an empty text.
    return "";
}

void PrintImage(Session& session, const FirmwareImage& image, const FirmwareTarget& target, ApplicationFit fit)
{
    // The image size counts whole records, e.g. 10 pages with a RecordSize of 128 give 1280 bytes,
    // which the text line compares with ApplicationLimit.
    const uint32_t imageBytes = image.PageCount * static_cast<uint32_t>(target.RecordSize);
    if (!session.Json()) {
        for (const std::string& line : InfoBoxLines(image, target, 0))
            session.Out() << line << '\n';
        session.Out() << "Application limit: " << target.ApplicationLimit << " bytes, image " << imageBytes
                      << " bytes: " << FitText(fit) << '\n';
        return;
    }
    // JSON reports the bytes actually sent per page (PageBytes, not RecordSize), and words as half
    // of them, e.g. 10 pages of 128 give 1280 bytes and 640 words.
    const uint32_t bytesToWrite = image.PageCount * static_cast<uint32_t>(target.PageBytes);
    const std::array members = {"\"pages\": " + std::to_string(image.PageCount),
        "\"bytesTotal\": " + std::to_string(image.BytesTotal), "\"bytesToWrite\": " + std::to_string(bytesToWrite),
        "\"wordsToWrite\": " + std::to_string(bytesToWrite / 2),
        "\"firstPageAddress\": " + JsonString(HexAddressText(FirstPageAddress(image))),
        "\"applicationLimit\": " + std::to_string(target.ApplicationLimit),
        "\"imageBytes\": " + std::to_string(imageBytes),
        std::string("\"fits\": ") + (fit == ApplicationFit::Fits ? "true" : "false")};
    session.Out() << JsonObject(members) << '\n';
}

}  // namespace

std::string ReadHexText(const std::string& file)
{
    // The file name is turned into a QString with the local file name encoding, and the read is
    // capped so an oversized file is refused rather than read whole.
    const auto read = ReadRegularFile(QFile::decodeName(file.c_str()), static_cast<qint64>(MaxHexFileBytes));
    if (std::holds_alternative<FileTooLong>(read))
        FailBadInput(file + ": longer than " + std::to_string(MaxHexFileBytes) + " bytes, no firmware file");
    if (const auto* unreadable = std::get_if<FileUnreadable>(&read))
        FailBadInput(file + ": " + unreadable->reason.toStdString());
    // Only the bytes case is left once the too-long and unreadable cases have failed.
    return std::get<QByteArray>(read).toStdString();
}

void CheckApplicationArea(const std::string& file, const FirmwareImage& image, const FirmwareTarget& target)
{
    // Each case other than Fits fails as bad input with the file name first. ReachesBootloader
    // also tells where the application area ends.
    switch (FitApplicationArea(image, target)) {
    case ApplicationFit::Fits:
        return;
    case ApplicationFit::TooBig:
        FailBadInput(file + ": " + texts::FileTooBig.text.english);
    case ApplicationFit::ReachesBootloader:
        FailBadInput(file + ": " + texts::ReachesBootloader.text.english + " " + ApplicationAreaText(image, target, 0));
    }
}

void RunHexInfo(Session& session, Arguments arguments)
{
    const HexInfoArguments parsed = ParseHexInfoArguments(arguments);
    FirmwareTarget target;
    // The target comes from the two identification letters alone, as if a bootloader had sent
    // them.
    ApplyIdentification(target, static_cast<uint8_t>(parsed.microcontroller), static_cast<uint8_t>(parsed.bootloader));
    const std::string text = ReadHexText(parsed.file);
    const auto image = std::make_unique<FirmwareImage>();
    const HexLoad load = LoadHexImage(text, target, *image);
    if (load.refusal != HexRefusal::None)
        FailBadInput(HexRefusalReport(parsed.file, load, 0));
    // The fit is computed here for the printout and checked again below, so the image is printed
    // before a misfit ends the command.
    PrintImage(session, *image, target, FitApplicationArea(*image, target));
    CheckApplicationArea(parsed.file, *image, target);
}

}  // namespace cli
