#pragma once

#include <span>

#include "bilingual_text.h"

namespace texts {

// The measuring range's points.
inline constexpr BilingualText RangePointNotDefined{"not defined", "nicht definiert"};
inline constexpr BilingualMessage StartPointReadError{
    {"Read error", "Lesefehler"}, {"Can't read the startpoint!", "Startwert lesen fehlgeschlagen!"}};
inline constexpr BilingualMessage EndPointReadError{
    {"Read error", "Lesefehler"}, {"Can't read the endpoint!", "Endwert lesen fehlgeschlagen!"}};
inline constexpr BilingualMessage RangeError{{"Measurement range error", "Messbereichsfehler"},
    {"Endpoint is smaller/equal than startpoint - \nchange parameter, otherwise sensor will \nbe not function!",
        "Endwert ist kleiner/gleich Startwert - \nParameter ändern, sonst keine Funktion!"}};

// Teaching and deleting the range points; the W series refusal is the editing pages' own.
inline constexpr BilingualMessage MagnetError{
    {"Magnet error", "Magnetfehler"}, {"None or too many magnets found!", "Kein (oder mehr als ein) Magnet gefunden!"}};
inline constexpr BilingualMessage RangePointDeleteFailed{
    {"Error", "Fehler"}, {"Operation failed!", "Schreiben fehlgeschlagen!"}};

// The origin.
inline constexpr BilingualText OriginStatus{
    "Setting the new origin: reading the magnet's position...", "Neuer Nullpunkt: die Magnetposition wird gelesen..."};
inline constexpr BilingualMessage OriginNoRecord{{"Error", "Fehler"},
    {"No measured value received from the sensor: the origin was not set.",
        "Kein Messwert vom Sensor empfangen: der Nullpunkt wurde nicht gesetzt."}};
inline constexpr BilingualMessage OriginOffsetRefused{{"Error", "Fehler"},
    {"The sensor's offset cannot take the new origin with these settings: the origin was not set.",
        "Der Offset des Sensors kann den neuen Nullpunkt mit diesen Einstellungen nicht aufnehmen: der Nullpunkt "
        "wurde nicht gesetzt."}};
inline constexpr BilingualMessage OriginAtMagnet{{"Info", "Info"},
    {"The magnet already stands at the origin: the offset stays as it is.",
        "Der Magnet steht bereits im Nullpunkt: der Offset bleibt unverändert."}};
inline constexpr BilingualMessage OriginModeNotRestored{{"Error", "Fehler"},
    {"The sensor's measuring mode could not be written back and stored after the origin:\n"
     "the sensor may start with its test output. Set the SSI mode again and update the sensor.",
        "Der Messmodus des Sensors konnte nach dem Nullpunkt nicht zurückgeschrieben und gespeichert werden:\n"
        "der Sensor startet eventuell mit seiner Testausgabe. Den SSI-Modus erneut einstellen und den Sensor "
        "aktualisieren."}};

// A sensor that still streamed when the port was opened (a program ended during its test)
// has been brought back, but its stored Mode would start the stream again at its next
// start. English for codes other than 0 and 1, so that the question is never skipped.
inline constexpr BilingualMessage TestModeStoredQuestion{{"Sensor Test", "Sensor Test"},
    {"The sensor was still in its test mode and has been brought back to commands. Its stored Mode still "
     "switches the test mode on, so it will stream its measurement again the next time it is switched on.\n\n"
     "Restore its normal output?",
        "Der Sensor war noch im Testmodus und wurde in den Befehlsmodus zurückgeholt. Sein gespeicherter Mode "
        "schaltet den Testmodus weiterhin ein, beim nächsten Einschalten sendet er also wieder Messwerte.\n\n"
        "Normale Ausgabe wiederherstellen?"},
    true};
inline constexpr BilingualMessage NormalOutputRestored{{"Sensor Test", "Sensor Test"},
    {"The sensor's normal output has been restored.", "Die normale Ausgabe des Sensors wurde wiederhergestellt."},
    true};
inline constexpr BilingualMessage NormalOutputNotRestored{{"Error", "Fehler"},
    {"The sensor's normal output could not be restored: it did not confirm its Mode without the test mode.",
        "Die normale Ausgabe des Sensors konnte nicht wiederhergestellt werden: Er hat seinen Mode ohne "
        "Testmodus nicht bestätigt."},
    true};

}  // namespace texts

// The texts of the sensor test's menu item.
std::span<const ControlText> SensorTestTexts();
