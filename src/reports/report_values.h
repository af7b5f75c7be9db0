#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report_layout.h"
#include "sensor_link.h"

// What the parameter report reads from the main window, as the controls show it at the
// moment of printing: edits that have not reached the sensor appear as typed.
struct ShownControls {
    std::string sensorType;       // InfoLabel1
    std::string length;           // InfoLabel2
    std::string ultrasonicSpeed;  // InfoLabel4
    std::string firmwareVersion;  // InfoLabel6
    std::string resolution, offset, startPoint, endPoint, ignoreSsiClkNum, blanking;
    // The selected items; -1 when none is selected.
    int filterIndex = 0, modeIndex = 0, chargepumpIndex = 0, posDifVelIndex = 0, directionIndex = 0;
    bool errorValue2 = false, slowAvarageFilter = false, siemens = false, temperature = false, linearisierung = false,
         extrapolation = false, extrapolForward = false;
};

struct ReportState {
    std::string modelCode;  // ModelCode
    int32_t syncPeriodOffset = 0;
    // The byte at address 501, which decides the caption of the option Linearisierung on its
    // page and in the report; none when the sensor has no linearization memory.
    std::optional<int32_t> linFactor;
    uint8_t languageCode = 0;
    std::string programVersion;
};

struct ParameterReport {
    std::string layout;  // "Report_eng" or "Report_deu"
    NamedValues values;
};

// The parameter report of the register set: its layout by the language and its 39 named
// values (37 where the firmware has no "Chiffre"), in the order the layout is filled. Any
// language code but 1 gets the English layout and texts.
ParameterReport ParameterReportFor(
    const TSSICom::ParameterStruct& p, const ShownControls& shown, const ReportState& state);
