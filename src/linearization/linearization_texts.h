#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bilingual_text.h"

namespace texts {

// Single entries of the table.
inline constexpr BilingualMessage LinInputNotInteger{
    {"Input error", "Eingabefehler"}, {"Input is not a valid integer value!", "Eingabe ist kein Integerwert!"}};
inline constexpr BilingualMessage LinAddressOutOfRange{
    {"Input error", "Eingabefehler"}, {"Valid adress: 200 ... 500!", "Adressbereich 200 ... 500!"}};
inline constexpr BilingualMessage LinValueOutOfRange{
    {"Input error", "Eingabefehler"}, {"Valid value: 0 ... 255!", "Wertebereich 0 ... 255!"}};
inline constexpr BilingualMessage LinValueReadFailed{
    {"Read error", "Lesefehler"}, {"Operation failed!", "Lesen fehlgeschlagen!"}};
inline constexpr BilingualMessage LinValueWriteFailed{
    {"Write error", "Schreibefehler"}, {"Operation failed!", "Schreiben fehlgeschlagen!"}};

// The export of the table.
inline constexpr BilingualMessage LinExportNoSensor{
    {"FEHLER", "FEHLER"}, {"Kein Sensor gefunden!", "Kein Sensor gefunden!"}};
inline constexpr BilingualMessage LinExportReadFailed{
    {"ERROR", "FEHLER"}, {"Read linearity data's failed!", "Daten lesen fehlgeschlagen!"}};
// Followed by the file's path.
inline constexpr BilingualMessage LinExportWritten{
    {"Write file", "Datei schreiben"}, {"Operation succesfull!\nFile: ", "Daten schreiben erfolgreich!\n\nDatei: "}};
// Followed by the file's path and the reason.
inline constexpr BilingualMessage LinExportNotWritten{{"Write file", "Datei schreiben"},
    {"The linearization file could not be written; a file of that name is left as it was.",
        "Die Linearisierungsdatei konnte nicht geschrieben werden; eine Datei dieses Namens bleibt unverändert."}};
inline constexpr const char* LinExportFilter = "Text files (*.txt)|*.txt";
inline constexpr const char* LinExportExtension = ".txt";
inline constexpr BilingualText LinExportProgress{
    "Reading the linearization table: entry ", "Linearisierungstabelle wird gelesen: Eintrag "};
inline constexpr BilingualText LinExportProgressOf{" of ", " von "};

// The header lines of the export file.
inline constexpr BilingualText LinFactorLine{"Linearization factor = ", "Linearisierungsfaktor = "};
inline constexpr BilingualText LinStartValueLine{"Start value = ", "Startwert = "};
inline constexpr BilingualText LinColumnsLine{"EEPROM-Adr.; LinValue;", "EEPROM-Adr.; LinWert;"};

}  // namespace texts

// The status line while the table is read: entry `done` of `total`; empty for codes other than 0 and 1.
std::string LinExportProgressText(std::size_t done, std::size_t total, uint8_t languageCode);

// The texts of the linearization page, in the order they are applied.
std::span<const ControlText> LinearizationTexts();
