#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bilingual_text.h"
#include "catalogue.h"
#include "stream_records.h"
#include "test_mode.h"

namespace texts {

// The sensor test window.
inline constexpr const char* ChartTitle = "SSI Test";
inline constexpr BilingualText AxisTitle{"Measured Value in µm", "Messwert in µm"};
inline constexpr BilingualText AxisTitleHalfMicron{"Measured Value in 0.5µm", "Messwert in 0.5µm"};
inline constexpr BilingualMessage OlderFirmwareWarning{{"WARNING", "WARNUNG"},
    {"Please do not disconnect the sensor in test mode.",
        "Bitte entfernen Sie den Sensor nicht, während er sich im Testmodus befindet."}};
// The value field's text for a record that carries no position: no magnet or more than one.
inline constexpr BilingualText NoValidMagnet{"no valid magnet", "kein gültiger Magnet"};
inline constexpr BilingualText StaleReading{
    "Stale reading: no record for more than 1 s", "Veralteter Messwert: seit über 1 s kein Datensatz"};
inline constexpr BilingualText SensorTestRunning{"Sensor test running", "Sensortest läuft"};
inline constexpr BilingualText PauseCaption{"Pause", "Pause"};
inline constexpr BilingualText ContinueCaption{"Continue", "Weiter"};
inline constexpr BilingualText RecordCaption{"Record...", "Aufzeichnen..."};
inline constexpr BilingualText StopRecordingCaption{"Stop Recording", "Aufzeichnung beenden"};
inline constexpr BilingualText SavePictureCaption{"Save Picture...", "Bild speichern..."};

inline constexpr const char* RecordFileFilter = "CSV file (*.csv)|*.csv";
inline constexpr const char* RecordFileExtension = "csv";
inline constexpr const char* PictureFilter = "PNG picture (*.png)|*.png";
inline constexpr const char* PictureExtension = "png";

inline constexpr BilingualMessage RecordNotStarted{{"Record", "Aufzeichnung"},
    {"The record file could not be written:", "Die Aufzeichnungsdatei kann nicht geschrieben werden:"}};
inline constexpr BilingualMessage RecordStopped{{"Record", "Aufzeichnung"},
    {"Writing the record file failed; the recording has stopped. The file holds the records up to the "
     "failure:",
        "Das Schreiben der Aufzeichnungsdatei ist fehlgeschlagen; die Aufzeichnung wurde beendet. Die Datei "
        "enthält die Datensätze bis zum Fehler:"}};
inline constexpr BilingualMessage PictureSaved{
    {"Save Picture", "Bild speichern"}, {"The picture has been saved:", "Das Bild wurde gespeichert:"}};
inline constexpr BilingualMessage PictureNotSaved{
    {"Save Picture", "Bild speichern"}, {"The picture was not saved:", "Das Bild wurde nicht gespeichert:"}};
inline constexpr BilingualMessage TestEndIncomplete{{"Sensor Test", "Sensor Test"},
    {"The sensor test has ended, but the sensor could not be returned to normal operation completely:",
        "Der Sensortest ist beendet, aber der Sensor konnte nicht vollständig in den Normalbetrieb "
        "zurückgesetzt werden:"}};
inline constexpr BilingualText PortNotRestored{"The port could not be opened again at the standard settings.",
    "Die Schnittstelle konnte nicht wieder mit den Standardeinstellungen geöffnet werden."};
inline constexpr BilingualText ModeNotRestored{
    "The sensor's start of measurement (Mode) could not be written back; the sensor may still be in test "
    "mode. Check the connection and run the test again.",
    "Der Messstart (Mode) des Sensors konnte nicht zurückgeschrieben werden; der Sensor ist möglicherweise "
    "noch im Testmodus. Prüfen Sie die Verbindung und starten Sie den Test erneut."};

}  // namespace texts

// The texts of the sensor test window's controls.
std::span<const ControlText> SensorTestWindowTexts();

// A text of the window that changes while it runs: English for every code but 1, as the
// window's design texts are.
std::string WindowText(const BilingualText& text, uint8_t languageCode);

// The value field's text: the millimetres, or "no valid magnet" for a record without a
// position (English for every code but 1).
std::string ValueText(const StreamSample& sample, bool halfMicron, uint8_t languageCode, char decimalSeparator);
// The temperature field's text: "25 °C".
std::string TemperatureText(int32_t celsius);

// What the statistics line counts of the stream.
struct StreamCounts {
    double recordsPerSecond = 0;
    uint64_t records = 0;
    uint64_t damaged = 0;
    bool stale = false;  // the last record is more than a second old
};
// The statistics line under the chart: "427 records/s   12345 records   0 damaged   min
// 249998.0 µm   max 250002.0 µm   mean 250000.1 µm   std. dev. 1.2 µm", led by the stale
// mark while no record comes.
std::string StatisticsLine(
    const WindowStatistics& statistics, const StreamCounts& counts, uint8_t languageCode, char decimalSeparator);

// The saved picture's corner: the factory number and the local time it was saved
// ("12345678   2026-12-13 08:55:12"); the time alone without a factory number.
std::string PictureStampText(std::string_view factoryNumber, std::string_view localTime);

// What the end of the test left undone, one line each; empty when the sensor is back to normal.
std::string TestEndProblems(const TestModeExit& exit, uint8_t languageCode);
