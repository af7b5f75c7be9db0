/*
 * Holds the page's captions, labels and hints in English and German, each row naming a control and
 * the property it sets, and builds the export's progress text in the chosen language.
 */
#include "linearization_texts.h"

#include <optional>

#include "catalogue.h"

namespace {

// Most controls have two rows: a label or caption, and a hint. The start value, factor, address
// and value edits have labels, the buttons and the page have captions. Each pair gives the English
// text first and the German one second. The control names must match the object names on the page,
// or a row finds nothing to set.
constexpr ControlText kRows[] = {
    {"LinStartValue", TextProperty::Label, {"Start value (µm): ", "Startwert (in µm): "}},
    {"LinStartValue", TextProperty::Hint,
        {"Sensors start raw value.\nDepend from the type: \n(KH = 51mm, KP = 28mm).",
            "Positionsrohwert am typenabhängigen \nMessbereichsanfang (KH = 51mm, KP = 28mm)."}},
    {"FactorLabel", TextProperty::Label, {"Factor: ", "Faktor: "}},
    {"FactorLabel", TextProperty::Hint,
        {"Specifies factor of the saved linearity values.", "Gibt den Faktor der gespeicherten Linearitätswerte an."}},
    {"AdresLabel", TextProperty::Label, {"EEPROM Lin.-address: ", "EEPROM Lin.-Adresse: "}},
    {"AdresLabel", TextProperty::Hint,
        {"Specified EEPROM address of the saved linearity values.",
            "Gibt die EEPROM Adresse der \ngespeicherten Linearisierungsdaten an."}},
    {"ValueLabel", TextProperty::Label, {"EEPROM Lin.-value: ", "EEPROM Lin.-Wert: "}},
    {"ValueLabel", TextProperty::Hint,
        {"Computed linearity values", "Gibt den gespeicherten Linearisierungsdaten an."}},
    {"ReadLinValue", TextProperty::Caption, {"Read", "Lesen"}},
    {"ReadLinValue", TextProperty::Hint,
        {"Read the linearity value at the entered address.",
            "Lesen der gespeicherten Linearisierungsdaten\nan der eingetragenen Adresse."}},
    {"WriteLinValue", TextProperty::Caption, {"Write", "Schreiben"}},
    {"WriteLinValue", TextProperty::Hint,
        {"The saved value will be overwrite with the entered value.",
            "Die gespeicherten Linearisierungsdaten werden\n mit den eingetragenen Wert überschrieben!"}},
    {"WriteLinFile", TextProperty::Caption, {"Write file", "Datei schreiben"}},
    {"WriteLinFile", TextProperty::Hint,
        {"Writes a file with the linearity data's.\nfilename: factory number (SSI-LIN).txt\n: in the same folder as "
         "the tesmira software",
            "Die gespeicherten Daten werden gelesen und in einer Datei geschrieben!\nDateiname: Fertigunsnummer "
            "(SSI-LIN).txt\nSpeichertort: im gleichen Ordner wie die Software"}},
    {"LinPage", TextProperty::Caption, {"Linearization", "Linearisierung"}},
    {"LinPage", TextProperty::Hint, {"parameters for the \ninternal linearization", "interne Linearisierung"}},
    {"PrintLinFile", TextProperty::Caption, {"Print linearity", "Linearität drucken"}},
    {"PrintLinFile", TextProperty::Hint,
        {"Prints the linearity chart (*.pdf available)!", "Druckt die Linearitätskurve aus (*.pdf möglich)!"}},
};

}  // namespace

// A view onto the static table, so it stays valid for the whole run of the program.
std::span<const ControlText> LinearizationTexts() { return kRows; }

std::string LinExportProgressText(std::size_t done, std::size_t total, uint8_t languageCode)
{
    // When Pick has no text for the language in either part, the result is an empty string rather
    // than a half-built one.
    const std::optional<std::string> text = Pick(texts::LinExportProgress, languageCode);
    const std::optional<std::string> of = Pick(texts::LinExportProgressOf, languageCode);
    if (!text || !of)
        return {};
    // For example, done 5 and total 301 give the progress text, then "5", then the "of" text, then
    // "301".
    return *text + std::to_string(done) + *of + std::to_string(total);
}
