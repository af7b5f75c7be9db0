#pragma once

#include "report_values.h"
#include "session.h"

namespace cli {

// The controls of the main window as its parameter view fills them from the set, and the
// view's model code and SSI period offset.
struct ShownParameterView {
    ShownControls controls;
    ReportState state;
};
ShownParameterView ShownParameterViewOf(const TSSICom::ParameterStruct& p, uint8_t languageCode);

// report --pdf FILE: the sensor's whole set as the window's parameter report, in PDF.
void RunReport(Session& session, Arguments arguments);

}  // namespace cli
