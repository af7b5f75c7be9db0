#pragma once

#include <QGuiApplication>
#include <memory>
#include <string>
#include <string_view>

#include "report_engine.h"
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

// The absolute path of a command's "--pdf FILE" arguments; a folder that does not exist or a
// target that is no place for a regular file is bad input.
std::string ParsePdfTarget(Arguments arguments, std::string_view command);
// Fonts, charts and the PDF writer need an application of the GUI; the command line needs
// no screen for it. Nothing when there already is one.
std::unique_ptr<QGuiApplication> GuiWithoutScreen();
// Writes the report as PDF to target and prints where it went; a file that cannot be written
// there is bad input.
void WritePdfAndSaySo(Session& session, const Report& report, const std::string& target);

// report --pdf FILE: the sensor's whole set as the window's parameter report, in PDF.
void RunReport(Session& session, Arguments arguments);

}  // namespace cli
