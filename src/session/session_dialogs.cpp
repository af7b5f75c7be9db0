/*
 * Shows the session's messages through a DialogService in the language that languageCode picks,
 * and builds a print preview's Save as PDF action. ShowMessage picks caption and text and appends
 * a detail. PdfSavingOf bundles the save dialog, the overwrite question, WritePdf and the result
 * message into one callable, together with its caption and the offered name.
 */
#include "session_dialogs.h"

#include <QDate>
#include <QFileInfo>

#include "sensor_file_name.h"
#include "session_texts.h"

std::optional<DialogAnswer> ShowMessage(DialogService& dialogs, QWidget* parent, uint8_t languageCode,
    const BilingualMessage& message, DialogButtons buttons, DialogIcon icon, const QString& detail)
{
    const std::optional<MessageText> text = Pick(message, languageCode);
    // With no text for this code, no dialog is shown and the caller gets nullopt rather than an
    // answer.
    if (!text)
        return std::nullopt;
    return dialogs.Message(
        parent, QString::fromStdString(text->caption), QString::fromStdString(text->text) + detail, buttons, icon);
}

void ReportJobFailure(DialogService& dialogs, QWidget* parent, uint8_t languageCode, const BilingualMessage& message,
    const LongJobEnd& end)
{
    const QString cause = QString::fromStdString(Pick(texts::FailureCause, languageCode).value_or(""));
    ShowMessage(dialogs, parent, languageCode, message, DialogButtons::Ok, DialogIcon::Error,
        cause + QString::fromStdString(end.failure));
}

void ReportCommunicationError(DialogService& dialogs, QWidget* parent, uint8_t languageCode)
{
    ShowMessage(dialogs, parent, languageCode, texts::CommunicationError, DialogButtons::Ok, DialogIcon::Error);
}

bool AskOverwrite(DialogService& dialogs, QWidget* parent, uint8_t languageCode)
{
    const std::optional<MessageText> picked = Pick(texts::OverwriteFileQuestion, languageCode);
    // For a code Pick has no text for, the question still shows, with the layout caption and the
    // English text.
    const MessageText text
        = picked.value_or(MessageText{texts::OverwriteLayoutCaption, texts::OverwriteFileQuestion.text.english});
    QStringList buttons;
    // Labels Pick has no text for are left out, so for such a code the list stays empty.
    for (const BilingualText& button : {texts::OverwriteYesButton, texts::OverwriteNoButton})
        if (const std::optional<std::string> label = Pick(button, languageCode))
            buttons << QString::fromStdString(*label);
    // Any answer other than No, nullopt included, lets the file be overwritten.
    return dialogs.Message(parent, QString::fromStdString(text.caption), QString::fromStdString(text.text),
               DialogButtons::YesNo, DialogIcon::Question, buttons)
        != DialogAnswer::No;
}

QString TodaysSensorFileName(const std::string& factoryNumber, const char* extension)
{
    // The local date comes as yyyy-mm-dd, so "12345678" and ".pdf" become "12345678
    // yyyy-mm-dd.pdf".
    return QString::fromStdString(
        SensorFileName(factoryNumber, QDate::currentDate().toString(Qt::ISODate).toStdString(), extension));
}

PdfSaving PdfSavingOf(DialogService& dialogs, QWidget* parent, uint8_t languageCode, ReportEngine& engine,
    const Report& report, const std::string& factoryNumber)
{
    const QString fileName = TodaysSensorFileName(factoryNumber, texts::PdfExtension);
    // fileName is captured by value and the rest by reference, so dialogs, engine and report must
    // outlive every call of the returned save.
    const auto save = [&dialogs, parent, languageCode, &engine, &report, fileName] {
        const QString path = dialogs.SaveFileName(parent, {}, texts::PdfFilter, texts::PdfExtension, fileName);
        // An empty path means the dialog was cancelled; an existing file is written only after the
        // user agrees.
        if (path.isEmpty() || (QFileInfo::exists(path) && !AskOverwrite(dialogs, parent, languageCode)))
            return;
        const QString error = engine.WritePdf(report, path);
        if (error.isEmpty())
            ShowMessage(
                dialogs, parent, languageCode, texts::ReportSaved, DialogButtons::Ok, DialogIcon::Information, path);
        else
            ShowMessage(dialogs, parent, languageCode, texts::ReportNotSaved, DialogButtons::Ok, DialogIcon::Error,
                path + "\n" + error);
    };
    const std::string caption = Pick(texts::SaveAsPdfButton, languageCode).value_or(texts::SaveAsPdfButton.english);
    return {QString::fromStdString(caption), save, fileName};
}
