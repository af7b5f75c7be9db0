/*
 * Reads the linearization data the export needs and turns it into the export file's text and
 * names. ReadLinExport reads the start value and the factor, then hands over to ReadLinTable.
 * LinExportText formats what the link holds after those reads, so it must run after them.
 * LinExportFileName and NextFreeLinExportName build the names offered and used when saving.
 */
#include "lin_export.h"

#include <optional>

#include "catalogue.h"
#include "linearization_rules.h"
#include "linearization_texts.h"
#include "sensor_file_name.h"

namespace {

constexpr std::string_view kFileNameEnding = " (QOR-SSI).txt";
constexpr std::size_t kLongestCutEnding = 10;

// The picked text is empty when Pick gives none for the language, so the line is then just the
// value and a line feed.
std::string Line(const BilingualText& text, uint8_t languageCode, std::string_view value = {})
{
    return Pick(text, languageCode).value_or(std::string()).append(value).append("\n");
}

}  // namespace

LinTableOutcome ReadLinExport(
    TSSICom& link, bool cached, const std::function<void(int address)>& entryRead, const std::function<bool()>& stop)
{
    link.ReadLinStartValue();
    if (!link.ReadLinValue(LinFactorAddress))
        return LinTableOutcome::Failed;
    entryRead(LinFactorAddress);
    return ReadLinTable(link, cached, entryRead, stop);
}

std::string LinExportText(const TSSICom& link, uint8_t languageCode)
{
    std::string text;
    // The header lines appear only when the language has a factor line; otherwise the file starts
    // with the first table row.
    if (Pick(texts::LinFactorLine, languageCode)) {
        text.append(Line(texts::LinFactorLine, languageCode, std::to_string(LinEntry(link, LinFactorAddress))));
        text.append(Line(texts::LinStartValueLine, languageCode, std::to_string(link.Parameter.LinStartValue.Value)));
        text.append(Line(texts::LinColumnsLine, languageCode));
    }
    for (int address = LinTableFirstEntry; address <= LinTableLastEntry; ++address)
        text.append(std::to_string(address)).append(";").append(std::to_string(LinEntry(link, address))).append(";\n");
    return text;
}

std::string LinExportFileName(std::string_view factoryNumber)
{
    return FileNameSafe(factoryNumber).append(kFileNameEnding);
}

std::string NextFreeLinExportName(std::string_view chosen, const std::function<bool(const std::string&)>& exists)
{
    const std::size_t fileNameStart = chosen.find_last_of("/\\") + 1;  // 0 without a folder
    const std::size_t dot = chosen.rfind('.');
    std::string_view base = chosen;
    // A dot before fileNameStart lies in a folder name and cuts nothing; the ending, dot included,
    // may be at most 10 characters: "x.txt" gives the base "x", while "C:\data.v2\lin" keeps its
    // whole path.
    if (dot != std::string_view::npos && dot >= fileNameStart && chosen.size() - dot <= kLongestCutEnding)
        base = chosen.substr(0, dot);
    // Tries 0, 1, 2, … in order and ends only when exists reports a name as free.
    for (unsigned number = 0;; ++number) {
        std::string candidate = std::string(base).append(std::to_string(number)).append(".txt");
        if (!exists(candidate))
            return candidate;
    }
}
