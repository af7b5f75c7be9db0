#include "files_controller.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "control_colours.h"
#include "control_texts.h"
#include "dialog_service.h"
#include "file_forms.h"
#include "file_access.h"
#include "files_texts.h"
#include "labeled_edit.h"
#include "parameter_file_store.h"
#include "sensor_session.h"
#include "session_dialogs.h"
#include "shown_values.h"
#include "ui_open_parameters_form.h"

namespace {

void ApplyLanguage(QDialog& dialog, std::span<const ControlText> rows, uint8_t languageCode)
{
    ApplyTexts(dialog, ResolveTexts(rows, languageCode, false));
}

QStringList Lines(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

}  // namespace

FilesController::FilesController(SensorSession& session, DialogService& dialogs, FileLoadView view) :
    session_(session), dialogs_(dialogs), view_(std::move(view))
{
    connect(&view_.openItem, &QAction::triggered, this, &FilesController::FileOpen);
    connect(&view_.saveAsItem, &QAction::triggered, this, &FilesController::FileSaveAs);
}

// The file is written only once the comment is known, whole or not at all: a file that was
// there stays as it was when anything goes wrong.
void FilesController::FileSaveAs()
{
    const QString path = dialogs_.SaveFileName(
        &view_.window, {}, texts::ParameterFileFilter, texts::SaveDefaultExtension, texts::InitialFileName);
    if (path.isEmpty())
        return;
    if (const QString refusal = RefusedTarget(path); !refusal.isEmpty()) {
        ShowSaveError(refusal);
        return;
    }
    if (QFileInfo::exists(path) && !AskOverwrite(dialogs_, &view_.window, session_.LanguageCode()))
        return;
    TFileCommentForm commentForm(&view_.window);
    ApplyLanguage(commentForm, CommentFormTexts(), session_.LanguageCode());
    dialogs_.ShowForm(commentForm);
    const std::vector<uint8_t> image = BuildParameterFile(FileComment(commentForm.Comment().toStdString()),
        SaveDateOf(QDateTime::currentDateTime()), session_.Parameter());
    if (const QString error = WriteParameterFile(path, image); !error.isEmpty())
        ShowSaveError(error);
}

void FilesController::ShowSaveError(const QString& reason)
{
    ShowMessage(dialogs_, &view_.window, session_.LanguageCode(), texts::SaveFileError, DialogButtons::Ok,
        DialogIcon::Error, "\n\n" + reason);
}

void FilesController::FileOpen()
{
    const QString path
        = dialogs_.OpenFileName(&view_.window, {}, texts::ParameterFileFilter, texts::OpenDefaultExtension, {});
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        ShowFileNotFound();
        return;
    }
    const auto read = ReadParameterFile(path);
    if (std::holds_alternative<FileAccessError>(read)) {
        Show(texts::LoadFileError);
        return;
    }
    if (const auto* rejection = std::get_if<FileRejection>(&read)) {
        Show(RejectionMessage(*rejection));
        return;
    }
    const auto& file = std::get<ParameterFileContents>(read);
    if (const std::vector<std::string> outOfRange = OutOfRangeValues(file); !outOfRange.empty()) {
        ShowMessage(dialogs_, &view_.window, session_.LanguageCode(), texts::ValuesOutOfRange, DialogButtons::Ok,
            DialogIcon::Error, Lines(outOfRange).join('\n'));
        return;
    }
    if (!ConfirmLoad(file)
        || !BackUpSensorSet(
            session_, dialogs_, &view_.window, texts::BackupBeforeLoading + QFileInfo(path).fileName().toStdString()))
        return;
    LoadIntoSensor(file);
}

bool FilesController::ConfirmLoad(const ParameterFileContents& file)
{
    TOpenParametersForm confirmation(&view_.window);
    Ui::TOpenParametersForm& form = *confirmation.Controls();
    const uint8_t code = session_.LanguageCode();
    ApplyLanguage(confirmation, OpenParametersFormTexts(), code);
    form.TextEdit->setPlainText(Lines(InfoTextLines(file.infoText)).join('\n'));
    form.SaveDate->setText(QString::fromStdString(file.dateText));
    const QStringList differences = ShownChanges(file);
    form.Differences->setPlainText(differences.isEmpty()
            ? QString::fromStdString(Pick(texts::NoDifferences, code).value_or(texts::NoDifferences.english))
            : differences.join('\n'));
    QStringList kept;
    for (const ValueDifference& difference : DifferencesOf(session_.Parameter(), file).kept)
        kept << QString::fromStdString(KeptLine(TSSICom::ElementName(difference.index), difference, code));
    form.Kept->setPlainText(kept.join('\n'));
    form.KeptLabel->setVisible(!kept.isEmpty());
    form.Kept->setVisible(!kept.isEmpty());
    confirmation.FitToContents();
    return dialogs_.ShowForm(confirmation) == QDialog::Accepted;
}

// The controls that would show something else with the file's set, compared as the window
// shows them: the set is shown with the file's values for a moment, then as it is again.
QStringList FilesController::ShownChanges(const ParameterFileContents& file)
{
    const ShownValues shown(view_.parameterPage);
    const uint8_t code = session_.LanguageCode();
    const std::vector<QString> sensorTexts = shown.Texts(code);
    TSSICom::ParameterStruct& set = session_.Parameter();
    const TSSICom::ParameterStruct sensorSet = set;
    LoadIntoSensorSet(file, set);
    view_.refreshParameterView();
    const std::vector<QString> fileTexts = shown.Texts(code);
    set = sensorSet;
    view_.refreshParameterView();
    return shown.Differences(sensorTexts, fileTexts);
}

// The file's values go into the working registers; committing them to the EEPROM is left
// to the user. The sensor keeps its own firmware version, sample time and factory number.
// The whole-set write runs as a long operation with its progress in the status line.
void FilesController::LoadIntoSensor(const ParameterFileContents& file)
{
    setBeforeLoad_ = session_.Parameter();
    LoadIntoSensorSet(file, session_.Parameter());
    view_.parameterPage.setEnabled(false);
    const uint8_t languageCode = session_.LanguageCode();
    session_.StartOperation<bool>(
        [languageCode](TSSICom& link, QPromise<bool>& promise) {
            promise.addResult(link.WriteAllReporting([&](size_t done, size_t total) {
                if (done == 0)
                    promise.setProgressRange(0, static_cast<int>(total));
                promise.setProgressValueAndText(
                    static_cast<int>(done), QString::fromStdString(LoadProgressText(done, total, languageCode)));
                return !promise.isCanceled();
            }));
        },
        [this](const QFuture<bool>& load, const LongJobEnd& end) { FinishLoad(load, end); });
}

// A load that failed or was stopped leaves the sensor with part of the file's set.
void FilesController::FinishLoad(const QFuture<bool>& load, const LongJobEnd& end)
{
    if (end.kind != LongJobEnd::Kind::Completed || !load.result()) {
        if (end.kind == LongJobEnd::Kind::Failed)
            ReportJobFailure(dialogs_, &view_.window, session_.LanguageCode(), texts::WriteParametersError, end);
        else
            Show(end.kind == LongJobEnd::Kind::Stopped ? texts::LoadStopped : texts::WriteParametersError);
        session_.SetSessionActive(false);
        session_.ForgetUnsavedChanges();
        session_.Run([](TSSICom& link) { link.InitElements(); });
        // The set is reset, so the sensor counts as a new one: once it answers again, its
        // parameters are read instead of the zeros being shown. Until then, closing the
        // window stores nothing: the sensor's EEPROM keeps its last whole set.
        session_.SetLastFactoryNumber(SensorSession::NoFactoryNumber);
        session_.ForgetParameterSet();
        return;
    }
    view_.refreshParameterView();
    view_.editUltrasonicSpeed();
    SetControlColour(&view_.ultrasonicSpeed, WindowColour);
    session_.Parameter().UltrasonicSpeed.Changed = 0;
    MarkLoadedChanges();
    session_.MarkUnsaved();
    view_.refreshParameterView();
    view_.parameterPage.setEnabled(true);
}

// Every element that the load changed shows the changed colour until it is stored.
void FilesController::MarkLoadedChanges()
{
    TSSICom::ParameterStruct& set = session_.Parameter();
    for (int index = 0; index < TSSICom::ParameterStruct::Count; ++index)
        if (set[index].Value != setBeforeLoad_[index].Value)
            set[index].Changed = 1;
}

// Shown in every language: the other codes see the dialog's own texts.
void FilesController::ShowFileNotFound()
{
    const MessageText text
        = Pick(texts::FileNotFound, session_.LanguageCode())
              .value_or(MessageText{texts::FileNotFoundLayoutCaption, texts::FileNotFoundLayoutText});
    dialogs_.Message(&view_.window, QString::fromStdString(text.caption), QString::fromStdString(text.text),
        DialogButtons::Ok, DialogIcon::Warning);
}

void FilesController::Show(const BilingualMessage& message)
{
    ShowMessage(dialogs_, &view_.window, session_.LanguageCode(), message, DialogButtons::Ok, DialogIcon::Error);
}

bool BackUpSensorSet(SensorSession& session, DialogService& dialogs, QWidget* parent, const std::string& comment)
{
    const Backup backup = WriteBackup(session.Parameter(), comment, QDateTime::currentDateTime());
    if (backup.path.isEmpty())
        ShowMessage(dialogs, parent, session.LanguageCode(), texts::BackupFailed, DialogButtons::Ok, DialogIcon::Error,
            backup.error);
    return !backup.path.isEmpty();
}
