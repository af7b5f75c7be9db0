/*
 * Feeds every input to the parameter file reader and holds what it accepts to the rules the window
 * and the command line depend on. A rotation round trip runs first on every input, then
 * OpenParameterImage. Only an accepted file goes on to be shown, compared with and loaded into the
 * demo defaults, and finally saved and opened again. A rejected file ends the run once the size
 * check has passed.
 */
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "ansi_text.h"
#include "element_output.h"
#include "parameter_file.h"
#include "require.h"
#include "terminal_text.h"

// Any bytes as a parameter file: opened, shown and compared as the window and the command
// line do; a file the reader accepts keeps its values when saved again.
namespace {

// The command line shows the information text line by line, or as one JSON string, and the
// date as it is.
void RequireHarmlessShow(const ParameterFileContents& contents)
{
    // Each line is made printable for a UTF-8 terminal before the check, as the command line shows
    // it.
    for (const std::string& line : InfoTextLines(contents.infoText))
        Require(CannotSteerTerminal(cli::PrintableText(line, cli::Encoding::Utf8)),
            "a file's information text cannot steer the terminal");
    // The information text is ANSI, so it is turned into UTF-8 before being quoted as JSON.
    const std::string json = cli::JsonString(Utf8FromAnsi(contents.infoText), cli::Encoding::Utf8);
    Require(IsJsonString(json) && CannotSteerTerminal(json), "a file's information text is one harmless JSON string");
    Require(contents.dateText.find_first_not_of("0123456789-") == std::string::npos,
        "a file's date text holds digits and dashes only");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of the input, so the rotations can be checked against it.
    const std::vector<uint8_t> image(data, data + size);
    std::vector<uint8_t> rotated = image;
    RotateRight2(rotated);
    RotateLeft2(rotated);
    Require(rotated == image, "the two rotations undo each other");

    const auto opened = OpenParameterImage(image);
    // Above the limit the file must be refused for its size, not for any other fault found first.
    if (size > MaxParameterFileSize)
        Require(std::get_if<FileRejection>(&opened) && std::get<FileRejection>(opened) == FileRejection::TooBig,
            "a file above the size limit is too big");
    const auto* contents = std::get_if<ParameterFileContents>(&opened);
    // A rejected file has nothing more to check.
    if (!contents)
        return 0;
    Require(contents->infoText.starts_with(FileHeaderText), "an accepted file has the header");
    RequireHarmlessShow(*contents);

    TSSICom sensor;
    sensor.LoadDemoDefaults();
    // The demo defaults play the sensor whose set the file is compared with.
    const StoredDifferences differences = DifferencesOf(sensor.Parameter, *contents);
    for (const ValueDifference& difference : differences.changed)
        Require(!KeptFromSensor(difference.index) && !ChangeLine(difference).empty(), "a change is a loaded value");
    for (const ValueDifference& difference : differences.kept)
        Require(KeptFromSensor(difference.index)
                && !KeptLine(TSSICom::ElementName(difference.index), difference, 1).empty(),
            "a kept value is one the sensor keeps");
    // The result is not checked; the call runs only so that a crash inside it ends the run.
    OutOfRangeValues(*contents);
    TSSICom::ParameterStruct loaded = sensor.Parameter;
    // The load works on a copy, so the sensor's own firmware version and sample time stay there to
    // compare with.
    LoadIntoSensorSet(*contents, loaded);
    Require(loaded.FirmwareVersion.Value == sensor.Parameter.FirmwareVersion.Value
            && loaded.SSISampleTime.Value == sensor.Parameter.SSISampleTime.Value,
        "a load keeps the sensor's firmware version and sample time");

    LoadStoredValues(*contents, loaded);
    // The date is fixed, so the reopened file must show exactly 2026-12-01.
    const auto reopened = OpenParameterImage(BuildParameterFile("", {2026, 12, 1}, loaded));
    const auto* saved = std::get_if<ParameterFileContents>(&reopened);
    Require(saved && saved->values == contents->values && saved->dateText == "2026-12-01",
        "the values of an accepted file survive saving and opening again");
    return 0;
}
