/*
 * Holds the English and German texts that the parameter pages show, each pair in that order. The
 * captions and hints label check boxes on measurement page 2; the messages come from the field
 * handlers when a W-series sensor refuses a setting, when firmware rules correct a field, or when
 * an exit check, an offset-register check or a write fails. EditingTexts gives the control texts
 * as one span, in the order they are applied.
 */
#pragma once

#include <span>

#include "bilingual_text.h"

namespace texts {

// The captions and hints of the check box Linearisierung, by the linearization factor byte.
inline constexpr BilingualText InternalLinearizationCaption{"internal linearization", "interne Linearisierung"};
// The hint for the internal linearization caption; setting its bit makes the length handler run
// again, which recomputes the cycle times with linearization.
inline constexpr BilingualText InternalLinearizationHint{
    "With integrated linearity values for compenzation!\nAttention: \n - the cycle time will be changed\n"
    " - only available, if already ordered with this option",
    "Der im Werk ermittelte Nichtlinearität wird herausgerechnet!\nAchtung: \n - die Zykluszeit ändert sich!\n"
    " - nur möglich, wenn diese Option auch bestellt wurde!"};
// The other caption of the same check box, used by factor bytes that mean reflection exclusion
// rather than linearization.
inline constexpr BilingualText ExcludeReflectionCaption{"exclude reflection", "Reflexion ausschließen"};
inline constexpr BilingualText ExcludeReflectionHint{
    "For exclude the reflection of returned wave!\nAttention: The cycle time will be changed.",
    "Die Reflexion (Sensoren > 600mm) wird hiermit ausgeschlossen!\nAchtung: \n - die Zykluszeit ändert sich!"};

// ---- Messages of the parameter fields ----

// The automatic corrections before the pages are filled.
inline constexpr BilingualMessage BitWidthCorrection{{"Info", "Info"},
    {"Number of data bits will be automatically\ncorrected to 24 because temperature bit is set",
        "Die Anzahl der Datenbits wird automatisch\nauf 24 korrigiert, da das Temperaturbit gesetzt ist"},
    true};
// Like BitWidthCorrection, this follows the family 39606 rules from 3960607, where velocity mode
// forces filter 0.
inline constexpr BilingualMessage FilterCorrection{{"Info", "Info"},
    {"Filter settings will be\ncorrected to 0 automatically,\nbecause velocity mode is activ",
        "Die Filtereinstellung wird\nautomatisch zu 0 korrigiert, da der\nGeschwindigkeitsmodus aktiv ist"},
    true};


inline constexpr BilingualMessage WSeriesRefusal{
    {"Error", "Fehler"}, {"At W Series not available!", "Bei W Serie SSI nicht verfügbar!"}};
// Shown when the slow average filter is switched on a W-series sensor; the box is set back.
inline constexpr BilingualMessage WSeriesSsiRefusal{
    {"Error", "Fehler"}, {"At W Series SSI not available!", "Bei W Serie SSI nicht verfügbar!"}};

// Exit messages name the range the field's exit check accepts; the handler gives focus back to the
// field.
inline constexpr BilingualMessage BitWidthExit{{"Parameter out of range", "Parameter out of range"},
    {"Please enter a valid bit width (1..32)", "Bitte geben Sie eine gültige Bitbreite ein (1..32)"}};
inline constexpr BilingualMessage UARTWritesExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid UART counter value (1..255)",
        "Bitte geben Sie einen gültigen UART-Zähler Wert ein (1..255)"}};
inline constexpr BilingualMessage JitterWindowExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid jitter window value (1..255)",
        "Bitte geben Sie einen gültigen Jitter-Fenster Wert ein (1..255)"}};
inline constexpr BilingualMessage MonoflopTimeExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid monoflop time (1..100)", "Bitte geben Sie eine gültige Monoflop-Zeit ein (1..100)"}};
inline constexpr BilingualMessage ErrorValueExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid error value", "Bitte geben Sie einen gültigen Wert ein"}};
inline constexpr BilingualMessage ErrorCountExit{{"Parameter out of range", "Parameter nicht im Wertebereich"},
    {"Please enter a valid value (1..255)", "Bitte geben Sie einen gültigen Wert ein (1..255)"}};
// The texts name 1..100; the field takes 0, which switches the detection off.
inline constexpr BilingualMessage PowerFailExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid powerfail time (1..100)", "Bitte geben Sie eine gültige Powerfail-Zeit ein (1..100)"}};
// Asks before a powerfail time of 0 is kept, since 0 switches the detection off.
inline constexpr BilingualMessage PowerFailOff{{"Powerfail", "Unterspannungserkennung"},
    {"This will disable the low level voltage detecting!", "Hiermit wird die Unterspannungserkennung ausgeschaltet!"}};

// Shown when differential mode is chosen with a nonzero offset; the handler then sets the offset
// field and register to 0 and marks them changed.
inline constexpr BilingualMessage DifferentialOffset{{"Warning", "Warnung"},
    {"Attention: Offset must be zero!\nOutput value = Differential + Offset",
        "Achtung: Offset auf Null stellen!\nAusgabewert = Differenz + Offset"}};
// Shown when velocity mode locks the filter: the group is set to the corrected filter, disabled
// and written.
inline constexpr BilingualMessage VelocityFilter{{"Info", "Info"},
    {"Attention: Filter setting does not have\nany effect in velocity mode.\nIt will be zeroed automatically",
        "Achtung: Die Filtereinstellung hat im\nGeschwindigkeitsmodus keine Auswikung.\nSie wird automatisch auf 0 "
        "gesetzt."},
    true};
// Shown only when a W-series model refused a resolution below 10 µm; the former resolution, scale
// and offset are then written back.
inline constexpr BilingualMessage WSeriesResolution{{"Error", "Fehler"},
    {"Resolution must be greater than 10µm (W Series)!\nFor K Serie SSI up to 1µm",
        "Auflösung erlaubt >= 10µm (W Serie SSI)!\nK Serie SSI: 1µm"}};
// The list starts at 0.5 because the field also takes "0.5" or "0,5" as the half-micron
// resolution.
inline constexpr BilingualMessage ResolutionExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid resolution value in µm:\n0.5, 1, 2, 3, ...",
        "Bitte geben Sie eine gültige Auflösung in µm ein:\n0.5, 1, 2, 3, ..."}};
// Shown when the firmware text does not begin with 3960 or the model reply does not begin with K.
inline constexpr BilingualMessage HalfMicronNotAvailable{{"ERROR", "FEHLER"},
    {"Not available for this Sensor type!\nAvailable only for K Series!",
        "Nicht verfügbar für diesen Sensortyp!\nVerfügbar nur für K Serie!"}};
inline constexpr BilingualMessage OffsetExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid offset value", "Bitte geben Sie einen gültigen Offsetwert ein"}};
// The range named here is the 24-bit signed offset register. Speed, resolution, filter and
// direction changes check it first and write nothing when the offset in µm would not fit.
inline constexpr BilingualMessage OffsetOutOfRange{{"Parameter out of range", "Parameter nicht im Wertebereich"},
    {"With this setting the offset does not fit the sensor's offset register\n(-8388608 to 8388607). Nothing "
     "was sent to the sensor.",
        "Mit dieser Einstellung passt der Offset nicht in das Offsetregister des Sensors\n(-8388608 bis 8388607). "
        "Es wurde nichts an den Sensor gesendet."}};
// On late 39606 firmware, checking temperature sets the bit width to 24 and disables the field;
// unchecking enables it again.
inline constexpr BilingualMessage TemperatureBitWidth{{"Info", "Info"},
    {"Attention: Temperature measurement only possible\nwith a data width of 24 bits.\nIt will be set automatically "
     "to 24 bits.",
        "Achtung: Temperaturmessung ist nur mit einer\nDatenbreite von 24 Bit erlaubt.\nSie wird automatisch auf 24 "
        "Bit gesetzt."},
    true};
// Shown when extrapolation is switched off on a sensor that is not W series; the start-mode group
// is enabled again and forward extrapolation is cleared.
inline constexpr BilingualMessage ExtrapolationOff{{"Attention", "Achtung"},
    {"Check 'Start of measurement': sync. / async.\nAfter disable this parameter will synchronous\nmode be "
     "activated!",
        "Bitte überprüfen:\nNach deaktivieren wird Messstart auf\n'synchron' gestellt!"}};

inline constexpr BilingualMessage FactoryNumberExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid factory number", "Bitte geben Sie eine gültige Fertigungsnummer ein"}};
// Shown when firmware above 6250000 gets a length over 1000: the length element is set to 1000 and
// the session ends so the sensor is read again.
inline constexpr BilingualMessage ShortLength{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid length (1...1000)", "Bitte geben Sie eine gültige Länge ein (1...1000)"}};
// Above 10000 mm the length is rounded down to a multiple of 50; the rounded text reruns the
// length handler, which writes it.
inline constexpr BilingualMessage FiftyMillimetreSteps{{"Bad Parameter", "Falscher Parameter"},
    {"For length greater 10.000 mm only in 50mm steps!", "Für Längen größer 10.000 mm nur in 50mm-Schritten!"}};
inline constexpr BilingualMessage LengthExit{
    {"Bad Parameter", "Falscher Parameter"}, {"Please enter a valid length", "Bitte geben Sie eine gültige Länge ein"}};
inline constexpr BilingualMessage UltrasonicSpeedExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid ultrasonic speed in cm/s",
        "Bitte geben Sie eine gültige Ultraschallgeschwindigkeit in cm/s ein"}};
// The cycle-time and sync-timing exits share the English text; only the German caption differs.
inline constexpr BilingualMessage CycleTimeExit{{"Bad Parameter", "Parameter nicht gültig"},
    {"Please enter a valid cycle time", "Bitte geben Sie eine gültige Zykluszeit ein"}};
inline constexpr BilingualMessage SyncTimingExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid cycle time", "Bitte geben Sie eine gültige Zykluszeit ein"}};
inline constexpr BilingualMessage BlankingExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid Blanking time (0..255)", "Bitte geben Sie eine gültige Blanking-Zeit ein (0..255)"}};
// Used by the exit check of the IgnoreSsiClkNum field on measurement page 2.
inline constexpr BilingualMessage InitDelayExit{{"Bad Parameter", "Falscher Parameter"},
    {"Please enter a valid Extrapolation Init Delay time (0..255)",
        "Bitte geben Sie eine gültige Extrapolationsinitialisierungswartezeit ein (0..255)"}};

}  // namespace texts

// The texts of the parameter pages the user edits, in the order they are applied.
std::span<const ControlText> EditingTexts();
