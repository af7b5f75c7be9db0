/*
 * Builds the language tables of the main window. Port dialog captions are chosen by language code,
 * with a fallback for unknown codes. The catalogue of control text rows is assembled once: the
 * main window's rows first, then each feature area's rows in a fixed order. LanguageTexts resolves
 * the catalogue for a language and model, then puts a keyboard mnemonic into each menu caption
 * that has none, using WithMnemonic.
 */
#include "texts.h"

#include <cctype>
#include <iterator>
#include <string_view>
#include <utility>

#include "editing_texts.h"
#include "files_texts.h"
#include "firmware_texts.h"
#include "linearization_texts.h"
#include "reports_texts.h"
#include "sensortest_texts.h"

namespace {

// Indexed by language code, with 0 English and 1 German, as in MarkMnemonic's choice for code 1.
constexpr PortDialogTexts kPortDialog[] = {
    {"SSI-Tesmira", "Please select an available COM-Port for the QOR-Tesmira", "&Connect", "&Quit"},
    {"SSI-Tesmira", "Bitte wählen sie den COM-Port für den SSI-Tesmira aus", "&Verbinden", "&Abbrechen"},
};
// Used for every code from 2 upward.
constexpr PortDialogTexts kPortDialogLayout{"Select a COM-Port for the SSI-Tesmira",
    "Please select an available COM-Port for the programmer", "&Connect", "&Quit"};

// These rows come first in the catalogue, and rows are applied in order, so a later row for the
// same control and property overrides one of these.
constexpr ControlText kMainWindowRows[] = {
    {"English1", TextProperty::Hint, {"Sets the language to english", nullptr}},
    {"EEPROMUpdateButton", TextProperty::Caption, {"EEPROM Update", "EEPROM Update"}},
    {"EEPROMUpdateButton", TextProperty::Hint,
        {"Saves the current parameters to sensor EEPROM", "Speichert die aktuellen Parameter ins Sensor-EEPROM"}},
    {"FileMenu", TextProperty::Caption, {"&File", "D&atei"}},
    {"FileExitItem", TextProperty::Caption, {"&Quit", "&Beenden"}},
    {"FileExitItem", TextProperty::Hint, {"Quits the application", "Beendet das Programm"}},
    {"HelpMenu", TextProperty::Caption, {"Help", "Hilfe"}},
    {"HelpAboutItem", TextProperty::Caption, {"Info...", "Info..."}},
    {"HelpAboutItem", TextProperty::Hint, {"About dialog", "Info"}},
    {"HelpContentsItem", TextProperty::Caption, {"Content", "Inhalt"}},
    {"HelpContentsItem", TextProperty::Hint, {"Opens the help file", "Öffnet die Hilfedatei"}},
    {"Label1", TextProperty::Caption, {"Sensor Type:", "Sensor Typ:"}},
    {"Label2", TextProperty::Caption, {"Length:", "Länge: "}},
    {"Label4", TextProperty::Caption, {"Factory Number:", "Fertigungsnummer: "}},
    {"Label3", TextProperty::Caption, {"Ultrasonic Speed:", "Ultraschalllaufzeit: "}},
    {"Label5", TextProperty::Caption, {"Cycle Time:", "Zykluszeit: "}},
    {"Language1", TextProperty::Caption, {"Language", "Sprache"}},
    {"Language1", TextProperty::Hint,
        {"Lets you choose between different language versions", "Wählen Sie die gewünschte Sprache"}},
    {"RestoreFactorySettings1", TextProperty::Caption,
        {"Restore Factory Settings", "Werkseinstellung wiederherstellen"}},
    {"RestoreFactorySettings1", TextProperty::Hint,
        {"Restores the factory settings", "Sellt die Werkseinstellungen wieder her"}},
    {"SensorInformation", TextProperty::Caption, {"Sensor Information", "Sensor Information"}},
    {"StatusBox", TextProperty::Caption, {"Communication Status", "Kommunikationsstatus"}},
    {"StatusBox", TextProperty::Hint,
        {"Displays the current communication status with the sensor",
            "Zeigt den aktuellen Kommunikationsstatus mit dem Sensor an"}},
};

// The letters of the menu captions that carry no mnemonic of their own, chosen so that
// no two entries of the menu bar, or of one menu, share a letter in either language.
struct MenuMnemonic {
    // Matched against the row's control name exactly.
    const char* control;
    char english;
    char german;
};
constexpr MenuMnemonic kMenuMnemonics[] = {
    {"FileOpenItem", 'O', 'f'},
    {"FileSaveAsItem", 'S', 'S'},
    {"RestoreFactorySettings1", 'R', 'W'},
    {"TestSensor", 'T', 'T'},
    {"Language1", 'L', 'S'},
    {"HelpMenu", 'H', 'H'},
    {"HelpContentsItem", 'C', 'I'},
    {"HelpAboutItem", 'n', 'n'},
};

// Only caption rows get a letter. Code 1 takes the German letter and every other code the English
// one.
void MarkMnemonic(ResolvedText& row, uint8_t languageCode)
{
    if (row.property != TextProperty::Caption)
        return;
    for (const MenuMnemonic& mnemonic : kMenuMnemonics)
        if (std::string_view(mnemonic.control) == row.control)
            row.text = WithMnemonic(row.text, languageCode == 1 ? mnemonic.german : mnemonic.english);
}

// The main window's own rows come first, from the language menu's hint on; the rows of the
// parameter pages close the table.
const std::vector<ControlText>& Catalogue()
{
    // Built on the first call only; the static keeps the vector for the program's life, so the
    // span from LanguageTable stays valid.
    static const std::vector<ControlText> rows = [] {
        std::vector<ControlText> all(std::begin(kMainWindowRows), std::end(kMainWindowRows));
        // The areas are appended in this fixed order, which is the order their rows are applied
        // in.
        for (std::span<const ControlText> area :
            {FilesTexts(), SensorTestTexts(), ReportsTexts(), FirmwareTexts(), LinearizationTexts(), EditingTexts()})
            all.insert(all.end(), area.begin(), area.end());
        return all;
    }();
    return rows;
}

}  // namespace

const PortDialogTexts& PortDialogCaptions(uint8_t languageCode)
{
    // Example: code 1 gives kPortDialog[1], and code 2 is not below the array's size of 2, so it
    // gives kPortDialogLayout.
    return languageCode < std::size(kPortDialog) ? kPortDialog[languageCode] : kPortDialogLayout;
}

std::span<const ControlText> LanguageTable() { return Catalogue(); }

std::vector<ResolvedText> LanguageTexts(uint8_t languageCode, bool wbfModel)
{
    // Mnemonics are added after resolving, so they apply to the text chosen for the language and
    // model.
    std::vector<ResolvedText> rows = ResolveTexts(Catalogue(), languageCode, wbfModel);
    for (ResolvedText& row : rows)
        MarkMnemonic(row, languageCode);
    return rows;
}

// "&&" shows a single "&" and marks nothing.
std::string WithMnemonic(const std::string& caption, char letter)
{
    // On an '&' the index steps past the next character, so a pair "&&" is skipped as one escaped
    // ampersand. An '&' followed by anything else is a mnemonic already, and the caption comes
    // back unchanged.
    for (size_t at = 0; at + 1 < caption.size(); ++at)
        if (caption[at] == '&' && caption[++at] != '&')
            return caption;
    // std::tolower gets an unsigned char value, so bytes above 127, such as parts of an umlaut, do
    // not produce a negative argument.
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // Example: "Info..." with letter 'n' matches at index 1 and becomes "I&nfo...". A letter found
    // nowhere leaves the caption unchanged.
    for (size_t at = 0; at < caption.size(); ++at)
        if (lower(caption[at]) == lower(letter))
            return caption.substr(0, at) + '&' + caption.substr(at);
    return caption;
}
