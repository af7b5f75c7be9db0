/*
 * Ties the parameter page controls to the session's parameter set. Each edit field has a handler
 * for typing and one for leaving the field, and each radio group, check box and button has its own
 * handler. Most of them use shared steps: the value goes into its element, the element is marked
 * and coloured as changed, and the matching sensor write runs through the session. Success marks
 * the set unsaved, and failure ends the session with a communication error. Handlers do nothing
 * while the view is being filled. The ControlSettings check box is a one-shot guard that lets a
 * change made in code pass a click handler without effect.
 */
#include "editing_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "control_colours.h"
#include "editing_rules.h"
#include "editing_texts.h"
#include "element_controls.h"
#include "element_table.h"
#include "labeled_edit.h"
#include "page_rules.h"
#include "radio_group.h"
#include "sensor_session.h"
#include "session_dialogs.h"
#include "session_texts.h"

namespace {

// These are written into the session's missed polls by ConcludeExit, the same count the
// supervision raises and tests for its disconnect warning.
constexpr uint32_t AcceptedPolls = 0;
constexpr uint32_t RejectedPolls = 65535;

// The field text goes to the rule functions as std::string.
std::string TextOf(const TLabeledEdit* edit) { return edit->text().toStdString(); }

}  // namespace

EditingController::EditingController(
    SensorSession& session, DialogService& dialogs, const EditingPages& pages, std::function<void()> showRangePoints) :
    session_(session), dialogs_(dialogs), pages_(pages), showRangePoints_(std::move(showRangePoints))
{
    ConnectFields();
}

void EditingController::ConnectFields()
{
    // Each edit field pairs textChanged, which fires on every keystroke and on setText, with
    // exited, which fires on leaving the field.
    connect(pages_.ssiSettings.BitWidth, &TLabeledEdit::textChanged, this, &EditingController::OnEditBitWidth);
    connect(pages_.ssiSettings.BitWidth, &TLabeledEdit::exited, this, &EditingController::OnChangeBitWidth);
    connect(pages_.ssiSettings.UARTWrites, &TLabeledEdit::textChanged, this, &EditingController::OnEditUARTWrites);
    connect(pages_.ssiSettings.UARTWrites, &TLabeledEdit::exited, this, &EditingController::OnChangeUARTWrites);
    connect(pages_.ssiSettings.JitterWindow, &TLabeledEdit::textChanged, this, &EditingController::OnEditJitterWindow);
    connect(pages_.ssiSettings.JitterWindow, &TLabeledEdit::exited, this, &EditingController::OnChangeJitterWindow);
    connect(pages_.ssiSettings.MonoflopTime, &TLabeledEdit::textChanged, this, &EditingController::OnEditMonoflopTime);
    connect(pages_.ssiSettings.MonoflopTime, &TLabeledEdit::exited, this, &EditingController::OnChangeMonoflopTime);
    connect(pages_.errorIndication.ErrorValue, &TLabeledEdit::textChanged, this, &EditingController::OnEditErrorValue);
    connect(pages_.errorIndication.ErrorValue, &TLabeledEdit::exited, this, &EditingController::OnChangeErrorValue);
    connect(pages_.errorIndication.ErrorCount, &TLabeledEdit::textChanged, this, &EditingController::OnEditErrorCount);
    connect(pages_.errorIndication.ErrorCount, &TLabeledEdit::exited, this, &EditingController::OnChangeErrorCount);
    connect(pages_.errorIndication.PowerFail, &TLabeledEdit::textChanged, this, &EditingController::OnEditPowerFail);
    connect(pages_.errorIndication.PowerFail, &TLabeledEdit::exited, this, &EditingController::OnChangePowerFail);
    connect(pages_.measurement.Resolution, &TLabeledEdit::textChanged, this, &EditingController::OnEditResolution);
    connect(pages_.measurement.Resolution, &TLabeledEdit::exited, this, &EditingController::OnChangeResolution);
    connect(pages_.measurement.Offset, &TLabeledEdit::textChanged, this, &EditingController::OnEditOffset);
    connect(pages_.measurement.Offset, &TLabeledEdit::exited, this, &EditingController::OnChangeOffset);
    connect(
        pages_.expertSettings.FactoryNumber, &TLabeledEdit::textChanged, this, &EditingController::OnEditFactoryNumber);
    connect(
        pages_.expertSettings.FactoryNumber, &TLabeledEdit::exited, this, &EditingController::OnChangeFactoryNumber);
    connect(pages_.expertSettings.Length, &TLabeledEdit::textChanged, this, &EditingController::OnEditLength);
    connect(pages_.expertSettings.Length, &TLabeledEdit::exited, this, &EditingController::OnChangeLength);
    connect(pages_.expertSettings.UltrasonicSpeed, &TLabeledEdit::textChanged, this,
        &EditingController::OnEditUltrasonicSpeed);
    connect(pages_.expertSettings.UltrasonicSpeed, &TLabeledEdit::exited, this,
        &EditingController::OnChangeUltrasonicSpeed);
    connect(pages_.expertSettings.CycleTime, &TLabeledEdit::textChanged, this, &EditingController::OnEditCycleTime);
    connect(pages_.expertSettings.CycleTime, &TLabeledEdit::exited, this, &EditingController::OnChangeCycleTime);
    connect(pages_.expertSettings.SyncTiming, &TLabeledEdit::textChanged, this, &EditingController::OnEditSyncTiming);
    connect(pages_.expertSettings.SyncTiming, &TLabeledEdit::exited, this, &EditingController::OnChangeSyncTiming);
    connect(pages_.expertSettings.Blanking, &TLabeledEdit::textChanged, this, &EditingController::BlankingChange);
    connect(pages_.expertSettings.Blanking, &TLabeledEdit::exited, this, &EditingController::BlankingExit);
    connect(pages_.measurement2.IgnoreSsiClkNum, &TLabeledEdit::textChanged, this,
        &EditingController::IgnoreSsiClkNumChange);
    connect(pages_.measurement2.IgnoreSsiClkNum, &TLabeledEdit::exited, this, &EditingController::IgnoreSsiClkNumExit);
    // itemIndexChanged and toggled fire for changes made in code as well as for clicks, which is
    // what the guard and the Viewing check are for.
    connect(
        pages_.ssiSettings.CodingGroup, &TRadioGroup::itemIndexChanged, this, &EditingController::OnChangeCodingGroup);
    connect(pages_.ssiSettings.Mode, &TRadioGroup::itemIndexChanged, this, &EditingController::OnChangeMode);
    connect(pages_.measurement.FilterS, &TRadioGroup::itemIndexChanged, this, &EditingController::OnChangeFilter);
    connect(pages_.measurement.Direction, &TRadioGroup::itemIndexChanged, this, &EditingController::OnChangeDirection);
    connect(pages_.measurement.PosDifVel, &TRadioGroup::itemIndexChanged, this, &EditingController::OnChangePosDifVel);
    connect(pages_.expertSettings.ChargepumpStages, &TRadioGroup::itemIndexChanged, this,
        &EditingController::OnChangeChargepumpStages);
    connect(pages_.expertSettings.Model, &TRadioGroup::itemIndexChanged, this, &EditingController::OnChangeModel);
    connect(
        pages_.ssiSettings.SSI_Start_CheckBox, &QCheckBox::toggled, this, &EditingController::SSI_Start_CheckBoxClick);
    connect(pages_.errorIndication.ErrorValue2, &QCheckBox::toggled, this, &EditingController::ErrorValue2Click);
    connect(
        pages_.measurement.SlowAvarageFilter, &QCheckBox::toggled, this, &EditingController::SlowAvarageFilterClick);
    connect(pages_.measurement2.Siemens, &QCheckBox::toggled, this, &EditingController::OnChangeSiemens);
    connect(pages_.measurement2.Temperature, &QCheckBox::toggled, this, &EditingController::TemperatureClick);
    connect(pages_.measurement2.Linearisierung, &QCheckBox::toggled, this, &EditingController::LinearisierungClick);
    connect(pages_.measurement2.Extrapolation, &QCheckBox::toggled, this, &EditingController::ExtrapolationClick);
    connect(pages_.measurement2.ExtrapolForward, &QCheckBox::toggled, this, &EditingController::ExtrapolForwardClick);
    connect(pages_.measurement2.TempComp, &QCheckBox::toggled, this, &EditingController::TempCompClick);
    connect(pages_.measurement._05um, &QPushButton::clicked, this, &EditingController::_05umClick);
    connect(pages_.expertSettings.K_SERIE, &QPushButton::clicked, this, &EditingController::K_SERIEClick);
    // The signal is application-wide, so FollowFocusOutOfPages filters it down to focus leaving
    // the parameter pages.
    connect(qApp, &QApplication::focusChanged, this, &EditingController::FollowFocusOutOfPages);
}

void EditingController::FollowFocusOutOfPages(QWidget* old, QWidget* now)
{
    // ParameterPageExit runs only when focus moves from a widget inside the pages to one outside
    // them in the same window. Moves within the pages, to another window, or from or to no widget
    // are ignored.
    QWidget& pages = pages_.parameterPage;
    if (old && now && now->window() == pages.window() && pages.isAncestorOf(old) && !pages.isAncestorOf(now))
        ParameterPageExit();
}

// ---- The automatic corrections ----

void EditingController::CorrectParameterSet()
{
    TSSICom::ParameterStruct& p = Set();
    // Only elements the sensor delivered as valid are checked; the rule decides from firmware
    // version, frame options and the current width.
    if (p.BitWidth.Valid && BitWidthRule(p.FirmwareVersion.Value, p.FrameOptions.Value, p.BitWidth.Value).correct)
        Correct(p.BitWidth, CorrectedBitWidth, texts::BitWidthCorrection, {&TSSICom::WriteBitWidth});
    if (p.Filter.Valid && FilterRule(p.FirmwareVersion.Value, p.PosDifVel.Value, p.Filter.Value).correct)
        CorrectFilter();
}

// The offset register is kept in filter units: it follows the filter to 0 from the grade as
// read, as the velocity rule of the measuring mode does, so that the offset in µm stays.
void EditingController::CorrectFilter()
{
    TSSICom::ParameterStruct& p = Set();
    // Without a valid offset, or when the offset does not follow the filter, only the filter is
    // corrected and written.
    if (!p.Offset.Valid || !OffsetFollowsFilter()) {
        Correct(p.Filter, CorrectedFilter, texts::FilterCorrection, {&TSSICom::WriteFilter});
        return;
    }
    // This has to come before Correct, while p.Filter.Value still holds the grade as read. A
    // rescale that gives no value keeps the register unchanged.
    p.Offset.Value = RescaledOffset(p.Offset.Value, CorrectedFilter, p.Filter.Value).value_or(p.Offset.Value);
    Correct(p.Filter, CorrectedFilter, texts::FilterCorrection, {&TSSICom::WriteFilter, &TSSICom::WriteOffset});
}

// The corrected value shows as changed until it is committed.
void EditingController::Correct(TSSICom::DataElement& element, int32_t corrected, const BilingualMessage& message,
    std::initializer_list<Write> writes)
{
    // The message is queued before the write so that it is shown even if the write fails.
    pendingMessages_.push_back(&message);
    element.Value = corrected;
    element.Changed = 1;
    // SendAll stops at the first failed write, so later writes in the list are not sent.
    if (SendAll(writes)) {
        session_.MarkUnsaved();
        return;
    }
    // The error is queued behind the correction message and is shown by ShowCorrectionMessages,
    // not reported here.
    pendingMessages_.push_back(&texts::CommunicationError);
    session_.MarkSaved();
    session_.SetSessionActive(false);
}

void EditingController::ShowCorrectionMessages()
{
    // The queue is taken over before any dialog runs, and clearing it leaves a moved-from vector
    // empty for new messages. Only the communication error is shown with the error icon.
    const std::vector<const BilingualMessage*> messages = std::move(pendingMessages_);
    pendingMessages_.clear();
    for (const BilingualMessage* message : messages)
        Show(*message, message == &texts::CommunicationError ? DialogIcon::Error : DialogIcon::Information);
}

// ---- The steps every field shares ----

TSSICom::ParameterStruct& EditingController::Set() const { return session_.Parameter(); }

bool EditingController::Viewing() const { return session_.UpdatingView(); }

std::optional<int32_t> EditingController::TypedStrictInteger(const TLabeledEdit* edit) const
{
    // While the view is filled, the text is not read as input at all.
    return Viewing() ? std::nullopt : StrictInteger(TextOf(edit));
}

// A one-shot guard: when it is armed, it is disarmed and the caller skips its handler once.
bool EditingController::GuardTaken()
{
    QCheckBox* guard = pages_.ssiSettings.ControlSettings;
    if (!guard->isChecked())
        return false;
    guard->setChecked(false);
    return true;
}

void EditingController::ArmGuard() { pages_.ssiSettings.ControlSettings->setChecked(true); }

bool EditingController::WSeriesSelected() const
{
    // Decided from the Model radio group's current item, not from the parameter set.
    return IsWSeriesModelIndex(pages_.expertSettings.Model->itemIndex());
}

// Dialogs are parented to the window that holds the pages.
QWidget* EditingController::Window() const { return pages_.ssiSettings.window(); }

void EditingController::MarkChanged(TSSICom::DataElement& element, QWidget* control)
{
    element.Changed = 1;
    SetControlColour(control, ChangedColour);
}

// The order is value, then mark, then write. On failure the element keeps the value and its
// changed mark.
void EditingController::Commit(TSSICom::DataElement& element, int32_t value, QWidget* control, Write write)
{
    element.Value = value;
    MarkChanged(element, control);
    Conclude(Send(write));
}

bool EditingController::Send(Write write) { return session_.Call(write); }

bool EditingController::SendAll(std::initializer_list<Write> writes)
{
    for (Write write : writes)
        if (!Send(write))
            return false;
    return true;
}

// A failed write ends the session at once, through EndSession's error report.
void EditingController::Conclude(bool written)
{
    if (written)
        session_.MarkUnsaved();
    else
        EndSession();
}

// The supervision finds the sensor again as a new one; the edits stay in the set.
void EditingController::EndSession()
{
    // The edits stay in the set, but with the unsaved mark cleared and the session inactive.
    ReportCommunicationError(dialogs_, Window(), session_.LanguageCode());
    session_.MarkSaved();
    session_.SetSessionActive(false);
}

void EditingController::Show(const BilingualMessage& message, DialogIcon icon)
{
    ShowMessage(dialogs_, Window(), session_.LanguageCode(), message, DialogButtons::Ok, icon);
}

// ---- Edit fields ----

void EditingController::ChangeField(TLabeledEdit* edit)
{
    // Runs on every keystroke, so each text that gives a value is written to the sensor at once.
    if (Viewing())
        return;
    // The rule is found by the control's object name and used without a check, so every field
    // routed here needs one.
    const FieldRule& rule = *FieldRuleOf(edit->objectName().toStdString());
    const std::optional<int32_t> value = ChangeValue(rule, TextOf(edit));
    // Text that gives no value, such as a half-typed number, changes nothing.
    if (!value)
        return;
    const int index = TSSICom::ElementIndex(rule.element);
    // The rule names the element, and the element's definition supplies the write function.
    Commit(Set()[index], *value, edit, DefinitionOf(index).write);
}

// The focus that a rejected entry takes back leaves the control the user went to; that
// control was never really entered, so its exit check does not run.
bool EditingController::ExitCheckRuns() const { return session_.SessionActive() && !Viewing() && !focusGivenBack_; }

// Focus events from setFocus arrive while it runs, so the control being left sees the flag set and
// skips its own exit check.
void EditingController::GiveFocusBack(TLabeledEdit* edit)
{
    focusGivenBack_ = true;
    edit->setFocus();
    focusGivenBack_ = false;
}

bool EditingController::ExitField(TLabeledEdit* edit, const BilingualMessage& message)
{
    if (!ExitCheckRuns())
        return false;
    // The field's rule decides from the text whether the entry may be left.
    const bool accepted = ExitAccepts(*FieldRuleOf(edit->objectName().toStdString()), TextOf(edit));
    ConcludeExit(edit, accepted, message);
    return accepted;
}

// A rejected entry keeps the focus: every attempt to leave the field repeats the message.
void EditingController::ConcludeExit(TLabeledEdit* edit, bool accepted, const BilingualMessage& message)
{
    // Example: after a rejected entry the count is 65535, and the next accepted exit sets it back
    // to 0.
    session_.SetMissedPolls(accepted ? AcceptedPolls : RejectedPolls);
    if (accepted)
        return;
    Show(message);
    GiveFocusBack(edit);
}

// ---- Radio groups and check boxes ----

bool EditingController::ClickIgnored(Guard guard) { return Viewing() || (guard == Guard::On && GuardTaken()); }

// A W-series sensor cannot take the choice: the element and the control go back to the
// neutral choice, whose own handler the armed guard stops. Nothing is written.
bool EditingController::Refused(
    bool refusedChoice, const BilingualMessage& refusal, QWidget* control, const std::function<void()>& neutral)
{
    // The guard is armed before neutral() runs, because setItemIndex or setChecked there fires
    // this control's own handler, which then takes the guard and does nothing.
    if (!refusedChoice || !WSeriesSelected())
        return false;
    Show(refusal);
    ArmGuard();
    neutral();
    control->repaint();
    return true;
}

// A radio group's neutral choice is its first item, value 0.
bool EditingController::GroupRefused(TRadioGroup* group, TSSICom::DataElement& element, bool refusedChoice)
{
    // The lambda holds references and runs inside Refused, before this call returns.
    return Refused(refusedChoice, texts::WSeriesRefusal, group, [&] {
        element.Value = 0;
        group->setItemIndex(0);
    });
}

// A check box that switches its element on: unchecked and 0 is neutral.
bool EditingController::SwitchRefused(QCheckBox* box, TSSICom::DataElement& element, const BilingualMessage& refusal)
{
    return Refused(box->isChecked(), refusal, box, [&] {
        element.Value = 0;
        box->setChecked(false);
    });
}

bool EditingController::BitRefused(QCheckBox* box, TSSICom::DataElement& element, int32_t bit)
{
    return Refused(box->isChecked(), texts::WSeriesRefusal, box, [&] {
        // Only the one bit is cleared; the element's other bits keep their values.
        element.Value = WithBit(element.Value, bit, false);
        box->setChecked(false);
    });
}

void EditingController::ClickOptionBit(QCheckBox* box, TSSICom::DataElement& element, int32_t bit, Write write)
{
    // Example: ticking the box sets the bit in the current value and writes the result; unticking
    // clears it.
    if (ClickIgnored(Guard::On) || BitRefused(box, element, bit))
        return;
    Commit(element, WithBit(element.Value, bit, box->isChecked()), box, write);
}

// ---- Values the fields share ----

int32_t EditingController::OffsetMicrons() const { return LenientInteger(TextOf(pages_.measurement.Offset)); }

// Strict parsing rejects text that OffsetMicrons would accept leniently, and reports it with the
// offset exit message.
std::optional<int32_t> EditingController::StrictOffsetMicrons()
{
    const std::optional<int32_t> microns = StrictInteger(TextOf(pages_.measurement.Offset));
    if (!microns)
        Show(texts::OffsetExit, DialogIcon::Error);
    return microns;
}

bool EditingController::InternalLinearization() const { return pages_.measurement2.Linearisierung->isChecked(); }

void EditingController::RecomputeCycleTimesForLinearization()
{
    // Reruns the length handler, which recomputes the cycle times, only when internal
    // linearization is ticked.
    if (InternalLinearization())
        OnEditLength();
}

void EditingController::ShowScale()
{
    // The register is shown as unsigned, so -1 appears as 4294967295.
    pages_.expertSettings.Scale->setText(Number(static_cast<uint32_t>(Set().Scale.Value)));
}
