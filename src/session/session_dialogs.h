#pragma once

#include <QString>
#include <optional>
#include <string>

#include "catalogue.h"
#include "dialog_service.h"
#include "link_thread.h"
#include "report_engine.h"

class QWidget;

// A message of the catalogue in the session's language, its text followed by detail;
// nothing is shown (nullopt) for language codes other than 0 and 1.
std::optional<DialogAnswer> ShowMessage(DialogService& dialogs, QWidget* parent, uint8_t languageCode,
    const BilingualMessage& message, DialogButtons buttons, DialogIcon icon, const QString& detail = {});

// The message of a long job that failed, followed by what the job's error said.
void ReportJobFailure(DialogService& dialogs, QWidget* parent, uint8_t languageCode, const BilingualMessage& message,
    const LongJobEnd& end);

// The communication-error message of the catalogue.
void ReportCommunicationError(DialogService& dialogs, QWidget* parent, uint8_t languageCode);

// Asks whether an existing file may be overwritten, in every language; only the answer No
// keeps the file.
bool AskOverwrite(DialogService& dialogs, QWidget* parent, uint8_t languageCode);

// The name a save dialog offers today for a file about the sensor of this factory number.
QString TodaysSensorFileName(const std::string& factoryNumber, const char* extension);

// The print preview's "Save as PDF" button: asks for a file (suggested: the sensor's factory
// number and today's date), asks before overwriting one, writes the report there whole and
// says where it went or why it did not.
PdfSaving PdfSavingOf(DialogService& dialogs, QWidget* parent, uint8_t languageCode, ReportEngine& engine,
    const Report& report, const std::string& factoryNumber);
