/*
 * Ties the linearization page's edits and buttons to the sensor session. A session step reads the
 * entry at the shown address and the factor at 501 into valueShown_ and factor_, and ShowPage puts
 * them on the page; the buttons then read or write single entries through session_.Call. The
 * change handlers mark LinValue as changed and colour the edits, except while the session is
 * updating the view, which keeps values set by code apart from the user's typing. The export reads
 * the table on the link thread through StartOperation. Its callback leaves the latest factor and
 * entry in a shared ExportRun under a mutex, a UI timer drains them into the page, and
 * FinishExport writes the file once the table is complete.
 */
#include "linearization_controller.h"

#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <mutex>
#include <optional>

#include "control_colours.h"
#include "editing_rules.h"
#include "element_controls.h"
#include "file_access.h"
#include "lin_export.h"
#include "linearization_rules.h"
#include "linearization_texts.h"
#include "sensor_session.h"
#include "session_dialogs.h"
#include "wire_format.h"

namespace {

// Passed to SetMissedPolls when the start value field is left: 0 for a whole number, 65535 when
// the text is refused.
constexpr uint32_t AcceptedPolls = 0;
constexpr uint32_t RejectedPolls = 65535;
// The timer interval is computed with integer division: 1000 / 30 gives 33 ms.
constexpr int ProgressRepaintsPerSecond = 30;

// Gives none whenever ParseDecimal refuses the text, for example a sign typed alone, so callers
// can tell "no number yet" apart from a number.
std::optional<int32_t> IntegerIn(const TLabeledEdit* edit)
{
    int32_t value = 0;
    if (!ParseDecimal(edit->text().toStdString(), value))
        return std::nullopt;
    return value;
}

}  // namespace

// The export's side of the link thread: the latest entry read and the factor, not yet shown.
struct LinearizationController::ExportRun {
    // Chosen before the read starts and used by FinishExport to write the file.
    QString path;
    std::mutex mutex;
    // Set by the link thread and emptied by ShowExportProgress. Only the latest value survives
    // between two timer ticks, so entries in between are never shown.
    std::optional<int> factor;
    std::optional<std::pair<int, int>> entry;  // address and signed entry
};

LinearizationController::LinearizationController(
    SensorSession& session, DialogService& dialogs, TLinPage& page, std::function<void()> refreshParameterView) :
    session_(session), dialogs_(dialogs), page_(page), refreshParameterView_(std::move(refreshParameterView))
{
    connect(page_.ReadLinValue, &QPushButton::clicked, this, &LinearizationController::ReadLinValueClick);
    connect(page_.WriteLinValue, &QPushButton::clicked, this, &LinearizationController::WriteLinValueClick);
    connect(page_.WriteLinFile, &QPushButton::clicked, this, &LinearizationController::WriteLinFileClick);
    // Editing the address counts as editing the entry: both lead to ValueLabelChange.
    connect(page_.AdresLabel, &TLabeledEdit::textChanged, this, &LinearizationController::AdresLabelChange);
    connect(page_.ValueLabel, &TLabeledEdit::textChanged, this, &LinearizationController::ValueLabelChange);
    connect(page_.FactorLabel, &TLabeledEdit::textChanged, this, &LinearizationController::FactorLabelChange);
    connect(page_.LinStartValue, &TLabeledEdit::textChanged, this, &LinearizationController::LinStartValueChange);
    connect(page_.LinStartValue, &TLabeledEdit::exited, this, &LinearizationController::LinStartValueExit);
    progressTimer_.setInterval(1000 / ProgressRepaintsPerSecond);
    connect(&progressTimer_, &QTimer::timeout, this, &LinearizationController::ShowExportProgress);
}

LinearizationController::~LinearizationController() = default;

void LinearizationController::ReadPageValues()
{
    // Every ReadLinValue call fills this one element, so each value is copied out before the next
    // read overwrites it: first the entry into valueShown_, then the factor into factor_.
    TSSICom::DataElement& linValue = session_.Parameter().LinValue;
    pageUsable_ = linValue.Valid;
    if (!pageUsable_)
        return;
    if (page_.AdresLabel->text().isEmpty()) {
        // The guard lasts to the end of this block, so putting in the default address does not run
        // AdresLabelChange and mark the entry as edited.
        const SensorSession::ViewUpdate updating = session_.UpdateView();  // no entry of the user's
        page_.AdresLabel->setText(DefaultLinAddress);
    }
    // An address that is not a decimal number is read at the default 200.
    session_.Call(&TSSICom::ReadLinValue, LinAddressFrom(page_.AdresLabel->text().toStdString()));
    valueShown_ = linValue.Value;
    session_.Call(&TSSICom::ReadLinValue, LinFactorAddress);
    factor_ = linValue.Value;
}

void LinearizationController::ShowPage()
{
    const std::initializer_list<TLabeledEdit*> edits{page_.ValueLabel, page_.AdresLabel, page_.FactorLabel};
    const std::initializer_list<QWidget*> buttons{page_.ReadLinValue, page_.WriteLinFile, page_.PrintLinFile};
    for (TLabeledEdit* edit : edits) {
        edit->setEnabled(pageUsable_);
        SetControlColour(edit, pageUsable_ ? WindowColour : ButtonFaceColour());
    }
    for (QWidget* button : buttons)
        button->setEnabled(pageUsable_);
    // Writing single entries also needs developer access, not just a linearization memory.
    page_.WriteLinValue->setEnabled(pageUsable_ && session_.DeveloperAccess());
    if (!pageUsable_) {
        for (TLabeledEdit* edit : {page_.AdresLabel, page_.ValueLabel, page_.FactorLabel, page_.LinStartValue})
            edit->setText("");
        return;
    }
    page_.ValueLabel->setText(Number(valueShown_));
    page_.FactorLabel->setText(Number(factor_));
}

// The early 39604 firmware has no start value: it counts as 0 there.
void LinearizationController::ShowLinStartValue()
{
    // start is a reference, so zeroing it for early firmware changes the session's parameter, not
    // only the field.
    TSSICom::DataElement& start = session_.Parameter().LinStartValue;
    if (start.Valid) {
        page_.LinStartValue->setEnabled(true);
        page_.LinStartValue->setReadOnly(!session_.DeveloperAccess());
        if (IsEarly39604Firmware(session_.Parameter().FirmwareVersion.Value)) {
            start.Value = 0;
            page_.LinStartValue->setEnabled(false);
        }
        page_.LinStartValue->setText(Number(start.Value));
    } else {
        page_.LinStartValue->setEnabled(false);
    }
    // Changed wins; otherwise the field is white with developer access and button face without.
    SetControlColour(page_.LinStartValue, ColourOf(LinStartValueColour(start.Changed, session_.DeveloperAccess())));
}

// ---- Single entries ----

// The entry and the factor are shown as the sensor holds them, 0 to 255. They are what the
// sensor has, no entry of the user's: their change handlers do not run for them.
void LinearizationController::ReadLinValueClick()
{
    // Refuses anything that is not a whole number from 200 to 500, before the sensor is asked.
    const LinInput address = LinAddressToRead(page_.AdresLabel->text().toStdString());
    if (address.refusal) {
        Show(*address.refusal);
        return;
    }
    TSSICom::DataElement& linValue = session_.Parameter().LinValue;
    if (!session_.Call(&TSSICom::ReadLinValue, address.value)) {
        Show(texts::LinValueReadFailed);
        return;
    }
    // Held to the end of the method, so the texts set here do not run the change handlers.
    const SensorSession::ViewUpdate updating = session_.UpdateView();
    valueShown_ = linValue.Value;
    page_.ValueLabel->setText(Number(valueShown_));
    // Restores the normal colour and re-enables the edits that ValueLabelChange or
    // FactorLabelChange may have disabled.
    ColourEntryEdits(WindowColour);
    for (TLabeledEdit* edit : {page_.AdresLabel, page_.ValueLabel, page_.FactorLabel})
        edit->setEnabled(true);
    session_.Call(&TSSICom::ReadLinValue, LinFactorAddress);
    factor_ = linValue.Value;
    page_.FactorLabel->setText(Number(factor_));
    // After a fresh read the page matches the sensor, so nothing counts as edited.
    linValue.Changed = 0;
}

// An edited factor goes to address 501, whatever address the page shows. A number that is
// no byte is refused: nothing is written.
void LinearizationController::WriteLinValueClick()
{
    const LinInput entryAddress = LinAddressToWrite(page_.AdresLabel->text().toStdString());
    if (entryAddress.refusal) {
        Show(*entryAddress.refusal);
        return;
    }
    // The colour serves as the flag for an edited factor. Only FactorLabelChange sets
    // ChangedColour on it, and ColourEntryEdits clears it.
    const bool factorEdited = ControlColour(page_.FactorLabel) == ChangedColour;
    // For example, a factor of 300 is refused with LinValueOutOfRange and nothing is sent.
    const LinInput value = LinValueToWrite((factorEdited ? page_.FactorLabel : page_.ValueLabel)->text().toStdString());
    if (value.refusal) {
        Show(*value.refusal);
        return;
    }
    TSSICom::DataElement& linValue = session_.Parameter().LinValue;
    // The value is stored first. When no handler set Changed, for example on a click right after
    // Read, the method returns silently without writing.
    linValue.Value = value.value;
    if (!linValue.Changed)
        return;
    // With address 350 shown and the factor edited, the write still goes to 501.
    const int32_t address = factorEdited ? LinFactorAddress : entryAddress.value;
    if (!session_.Call(&TSSICom::WriteLinValue, address)) {
        Show(texts::LinValueWriteFailed);
        return;
    }
    linValue.Changed = 0;
    (factorEdited ? factor_ : valueShown_) = linValue.Value;
    ColourEntryEdits(WindowColour);
    refreshParameterView_();
}

void LinearizationController::AdresLabelChange() { ValueLabelChange(); }

void LinearizationController::ValueLabelChange()
{
    // True while code sets the texts, so only the user's typing marks the entry as changed.
    if (session_.UpdatingView())
        return;
    session_.Parameter().LinValue.Changed = 1;
    SetControlColour(page_.AdresLabel, ChangedColour);
    SetControlColour(page_.ValueLabel, ChangedColour);
    // Disabling the factor limits one write to one byte: either the entry at its address, or the
    // factor.
    page_.FactorLabel->setEnabled(false);
}

void LinearizationController::FactorLabelChange()
{
    if (session_.UpdatingView())
        return;
    session_.Parameter().LinValue.Changed = 1;
    // The mirror of ValueLabelChange: while the factor is edited, the address and the entry cannot
    // be.
    page_.AdresLabel->setEnabled(false);
    page_.ValueLabel->setEnabled(false);
    SetControlColour(page_.FactorLabel, ChangedColour);
}

// Only a whole number is written. While the text is none (a sign typed alone, a stray
// letter), the sensor keeps its start value; leaving the field then asks for an integer.
void LinearizationController::LinStartValueChange()
{
    if (session_.UpdatingView())
        return;
    // Typing "-" changes nothing; typing "-5" writes -5 at once.
    const std::optional<int32_t> typed = IntegerIn(page_.LinStartValue);
    if (!typed)
        return;
    TSSICom::DataElement& start = session_.Parameter().LinStartValue;
    start.Value = *typed;
    start.Changed = 1;
    SetControlColour(page_.LinStartValue, ChangedColour);
    // Each keystroke that leaves a whole number is written straight away, so typing "12" writes 1
    // and then 12.
    if (session_.Call(&TSSICom::WriteLinStartValue)) {
        session_.MarkUnsaved();
        return;
    }
    // A failed write is reported, marks the session saved and ends it, so LinStartValueExit then
    // checks nothing.
    ReportCommunicationError(dialogs_, page_.window(), session_.LanguageCode());
    session_.MarkSaved();
    session_.SetSessionActive(false);
}

void LinearizationController::LinStartValueExit()
{
    if (!session_.SessionActive() || session_.UpdatingView())
        return;
    const bool accepted = IntegerIn(page_.LinStartValue).has_value();
    session_.SetMissedPolls(accepted ? AcceptedPolls : RejectedPolls);
    if (accepted)
        return;
    Show(texts::LinInputNotInteger);
    // Focus goes back to the field so that the refused text can be corrected.
    page_.LinStartValue->setFocus();
}

// ---- The export ----

void LinearizationController::WriteLinFileClick()
{
    // No second export starts while the link is busy.
    if (session_.LinkBusy())
        return;
    // This read both shows that a sensor answers and provides the factory number for the file
    // name.
    if (!session_.Call(&TSSICom::ReadFactoryNumber)) {
        Show(texts::LinExportNoSensor);
        return;
    }
    const QString path = ChooseExportFile();
    if (!path.isEmpty())
        StartExport(path);
}

// The user who keeps an existing file gets the next free numbered name beside it. A target
// that no file can replace is refused before the table is read.
QString LinearizationController::ChooseExportFile()
{
    const std::string fileName = LinExportFileName(session_.Parameter().FactoryNumber.Reply);
    QString path = dialogs_.SaveFileName(
        page_.window(), {}, texts::LinExportFilter, texts::LinExportExtension, QString::fromStdString(fileName));
    if (path.isEmpty())
        return {};
    // When the file exists and the user declines to overwrite it, NextFreeLinExportName is given
    // an existence test to pick another name.
    if (QFileInfo::exists(path) && !AskOverwrite(dialogs_, page_.window(), session_.LanguageCode()))
        path = QString::fromStdString(NextFreeLinExportName(path.toStdString(),
            [](const std::string& name) { return QFileInfo::exists(QString::fromStdString(name)); }));
    // An empty refusal means the target is accepted.
    if (const QString refusal = RefusedTarget(path); !refusal.isEmpty()) {
        Show(texts::LinExportNotWritten, DialogIcon::Error, "\n" + path + "\n" + refusal);
        return {};
    }
    return path;
}

// The table is read on the link thread while the window shows each address and entry as it
// comes, about 30 times a second. A cancel (the window being closed) stops the read between
// two addresses and writes no file.
void LinearizationController::StartExport(const QString& path)
{
    // A fresh ExportRun for each export. The link lambda holds its own shared_ptr, so the run
    // outlives FinishExport moving export_ out.
    export_ = std::make_shared<ExportRun>();
    export_->path = path;
    // These are captured by value, so the link thread does not reach into the session for them.
    const bool cached = session_.LinTableCached();
    const uint8_t languageCode = session_.LanguageCode();
    progressTimer_.start();
    session_.StartOperation<LinTableOutcome>(
        [run = export_, cached, languageCode](TSSICom& link, QPromise<LinTableOutcome>& promise) {
            // Runs on the link thread for each address as the read passes it.
            const auto entryRead = [&](int address) {
                const int entry = LinEntry(link, address);
                {
                    const std::lock_guard lock(run->mutex);
                    if (address == LinFactorAddress)
                        run->factor = entry;
                    else
                        run->entry = std::make_pair(address, entry);
                }
                if (address != LinFactorAddress) {
                    // Address 200 gives 1 done and address 500 gives 301, which equals
                    // LinTableEntries.
                    const int done = address - LinTableFirstEntry + 1;
                    promise.setProgressValueAndText(done,
                        QString::fromStdString(
                            LinExportProgressText(static_cast<std::size_t>(done), LinTableEntries, languageCode)));
                }
            };
            // A cancel of the promise becomes the read's stop test, checked between addresses.
            promise.addResult(ReadLinExport(link, cached, entryRead, [&promise] { return promise.isCanceled(); }));
        },
        [this](const QFuture<LinTableOutcome>& read, const LongJobEnd& end) { FinishExport(read, end); });
}

void LinearizationController::ShowExportProgress()
{
    std::optional<int> factor;
    std::optional<std::pair<int, int>> entry;
    {
        // export_ is still set here: FinishExport drains once more before it moves the run out.
        const std::lock_guard lock(export_->mutex);
        factor = std::exchange(export_->factor, std::nullopt);
        entry = std::exchange(export_->entry, std::nullopt);
    }
    // Held to the end, so these texts do not count as the user's edits.
    const SensorSession::ViewUpdate updating = session_.UpdateView();
    if (factor) {
        page_.FactorLabel->setText(Number(*factor));
        // Repainted at once instead of waiting for the event loop.
        page_.FactorLabel->repaint();
    }
    if (entry) {
        page_.AdresLabel->setText(Number(entry->first));
        page_.ValueLabel->setText(Number(entry->second));
        // The gauge counts from 0 at address 200 to 300 at address 500.
        page_.CGauge1->setValue(entry->first - LinTableFirstEntry);
        page_.AdresLabel->repaint();
        page_.ValueLabel->repaint();
        page_.CGauge1->repaint();
    }
}

void LinearizationController::FinishExport(const QFuture<LinTableOutcome>& read, const LongJobEnd& end)
{
    // The timer stops first, then one last drain shows the final entry. This must come before
    // export_ is moved out below.
    progressTimer_.stop();
    ShowExportProgress();
    const std::shared_ptr<ExportRun> run = std::move(export_);
    if (end.kind == LongJobEnd::Kind::Failed) {
        ReportJobFailure(dialogs_, page_.window(), session_.LanguageCode(), texts::LinExportReadFailed, end);
        return;
    }
    // The result is read only for a completed job; a cancelled job counts as Stopped.
    switch (end.kind == LongJobEnd::Kind::Completed ? read.result() : LinTableOutcome::Stopped) {
    case LinTableOutcome::Complete:
        WriteExportFile(run->path);
        page_.CGauge1->setValue(0);
        // Later exports skip reading, since ReadLinTable reads nothing when cached.
        session_.SetLinTableCached(true);
        break;
    case LinTableOutcome::Failed:
        Show(texts::LinExportReadFailed);
        break;
    case LinTableOutcome::Stopped:
        page_.CGauge1->setValue(0);
        break;
    }
}

void LinearizationController::WriteExportFile(const QString& path)
{
    // Builds the text from the link's table that the read just filled.
    const std::string text = LinExportText(session_.Link(), session_.LanguageCode());
    // An empty error string means the file was written.
    const QString error = WriteFileSafely(path, QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (error.isEmpty())
        Show(texts::LinExportWritten, DialogIcon::Information, path);
    else
        Show(texts::LinExportNotWritten, DialogIcon::Error, "\n" + path + "\n" + error);
}

// ---- Controls and messages ----

void LinearizationController::ColourEntryEdits(const QColor& colour)
{
    for (TLabeledEdit* edit : {page_.AdresLabel, page_.ValueLabel, page_.FactorLabel})
        SetControlColour(edit, colour);
}

std::optional<DialogAnswer> LinearizationController::Show(
    const BilingualMessage& message, DialogIcon icon, const QString& detail)
{
    // Each message here has only an OK button, and the error icon unless the caller gives another.
    return ShowMessage(dialogs_, page_.window(), session_.LanguageCode(), message, DialogButtons::Ok, icon, detail);
}
