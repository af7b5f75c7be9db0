/*
 * Fills the main window's parameter pages from the session's parameter set. ShowParameterSet runs
 * the session's corrections and the linearization reads, then RefreshParameterView walks the
 * controls. Each control is enabled from its element's validity and the rule functions, and
 * painted from the element. The firmware, linearization and sensor test areas show their own pages
 * within the same pass. Some steps read what earlier steps put on screen (the extrapolation check,
 * the model radio group, the session's model code), so the order of the refresh matters.
 * ShowLanguageDependentTexts redraws only the captions that depend on the language.
 */
#include "parameter_view.h"

#include <QCheckBox>

#include "control_colours.h"
#include "editing_controller.h"
#include "editing_rules.h"
#include "element_controls.h"
#include "firmware_controller.h"
#include "firmware_rules.h"
#include "linearization_controller.h"
#include "sensor_test_controller.h"
#include "labeled_edit.h"
#include "presentation.h"
#include "radio_group.h"
#include "sensor_session.h"
#include "session_rules.h"
#include "ui_main_form.h"
#include "wire_format.h"

namespace {

// An empty optional leaves the box's current state untouched; only a given value is written.
void SetIfGiven(QCheckBox* check, std::optional<bool> checked)
{
    if (checked)
        check->setChecked(*checked);
}

}  // namespace

// applyLanguage is kept for ShowChargepump, which calls it before it sets the charge pump choice.
ParameterView::ParameterView(
    SensorSession& session, Ui::TMainForm& ui, const AreaViews& areas, std::function<void()> applyLanguage) :
    session_(session), ui_(ui), areas_(areas), applyLanguage_(std::move(applyLanguage))
{
}

// The session step runs first, in the order of its exchanges on the wire: the corrections,
// then the linearization reads.
void ParameterView::ShowParameterSet()
{
    areas_.editing.CorrectParameterSet();
    areas_.linearization.ReadPageValues();
    RefreshParameterView();
    // The correction messages come up only after the refresh, with the corrected values already on
    // the pages.
    areas_.editing.ShowCorrectionMessages();
}

void ParameterView::RefreshParameterView()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    // Held in a named local, so it lasts until the refresh returns.
    const SensorSession::ViewUpdate updating = session_.UpdateView();
    // Marked as not cached before the linearization page is shown again further down.
    session_.SetLinTableCached(false);
    ShowGroup(ui_.SSISettings->CodingGroup, p.OutputCode, p.OutputCode.Value);
    ShowBitWidth();
    ShowEdit(ui_.ErrorIndication->ErrorValue, p.ErrorValue);
    ShowEdit(ui_.ErrorIndication->ErrorCount, p.IndicationCounter);
    ShowFilter();
    ShowCheck(ui_.Measurement->SlowAvarageFilter, p.SlowAvarageFilter);
    ShowGroup(ui_.Measurement->Direction, p.Direction, p.Direction.Value);
    ShowCheck(ui_.SSISettings->SSI_Start_CheckBox, p.SyncStart);
    // Unlike the coding and direction groups, the stored value is mapped to a radio index before
    // it is shown.
    ShowGroup(ui_.Measurement->PosDifVel, p.PosDifVel, PosDifVelIndex(p.PosDifVel.Value));
    ShowFrameOptions();
    ShowEdit(ui_.Measurement->Resolution, p.Resolution);
    ShowOffset();
    ShowSensorInformation();
    ShowEditText(ui_.ExpertSettings->FactoryNumber, p.FactoryNumber, QString::fromStdString(p.FactoryNumber.Reply));
    ShowEdit(ui_.ExpertSettings->Length, p.Length);
    ShowEdit(ui_.ExpertSettings->UltrasonicSpeed, p.UltrasonicSpeed);
    // The scale is shown as an unsigned 32-bit number; a half-micron scale overwrites the
    // resolution text set a few lines above, so this step must come after that one.
    if (p.Scale.Valid) {
        ui_.ExpertSettings->Scale->setText(Number(static_cast<uint32_t>(p.Scale.Value)));
        if (IsHalfMicronScale(p.Scale.Value))
            ui_.Measurement->Resolution->setText(texts::HalfMicronResolution);
    }
    ShowEdit(ui_.ExpertSettings->CycleTime, p.CycleTime);
    ShowEdit(ui_.ExpertSettings->SyncTiming, p.SyncTiming);
    ShowEdit(ui_.SSISettings->MonoflopTime, p.MonoflopTime);
    ShowEdit(ui_.SSISettings->UARTWrites, p.UARTCounter);
    ShowEdit(ui_.ErrorIndication->PowerFail, p.PowerfailTime);
    ShowProcessOptions();
    ShowMode();
    ShowSsiSampleCycle();
    areas_.firmware.ShowPage();
    ShowChargepump();
    ShowEdit(ui_.SSISettings->JitterWindow, p.JitterWindow);
    ShowModel();
    // The second error value box is enabled only for a valid element; its checked state is left
    // alone otherwise, but it is painted either way.
    ui_.ErrorIndication->ErrorValue2->setEnabled(p.SecErrorValue.Valid);
    if (p.SecErrorValue.Valid)
        ui_.ErrorIndication->ErrorValue2->setChecked(SecondErrorValueActive(p.SecErrorValue.Value));
    PaintGroup(ui_.ErrorIndication->ErrorValue2, p.SecErrorValue);
    areas_.linearization.ShowPage();
    // The caption is set only while the linearization page is usable.
    if (areas_.linearization.PageUsable())
        ShowLinearisierungCaption();
    areas_.linearization.ShowLinStartValue();
    areas_.sensorTest.ShowRangePointFields();
    ShowCycleTimeCaption();
    ShowNewerFirmwareFields();
    // Runs last: it reads the model radio index that ShowModel set, and it can override the
    // Siemens enable that ShowFrameOptions chose.
    ApplyModelRules();
}

// The correction itself is the session step's; here the edit is locked while it holds.
void ParameterView::ShowBitWidth()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    // An invalid element leaves the edit disabled and its old text in place; a valid one is
    // enabled unless the rule locks it.
    ui_.SSISettings->BitWidth->setEnabled(p.BitWidth.Valid);
    if (p.BitWidth.Valid) {
        ui_.SSISettings->BitWidth->setEnabled(
            !BitWidthRule(p.FirmwareVersion.Value, p.FrameOptions.Value, p.BitWidth.Value).locked);
        ui_.SSISettings->BitWidth->setText(Number(p.BitWidth.Value));
    }
    // Painted whether or not the element is valid.
    PaintEdit(ui_.SSISettings->BitWidth, p.BitWidth);
}

void ParameterView::ShowFilter()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    ui_.Measurement->FilterS->setEnabled(p.Filter.Valid);
    if (p.Filter.Valid) {
        // Same pattern as the bit width: enabled by validity, then locked by the rule when valid.
        ui_.Measurement->FilterS->setEnabled(
            !FilterRule(p.FirmwareVersion.Value, p.PosDifVel.Value, p.Filter.Value).locked);
        // The raw filter value is the item index.
        ui_.Measurement->FilterS->setItemIndex(p.Filter.Value);
    }
    PaintGroup(ui_.Measurement->FilterS, p.Filter);
}

void ParameterView::ShowFrameOptions()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    if (p.FrameOptions.Valid) {
        const FrameOptionsView view = FrameOptionsFor(p.Model.Value, p.FirmwareVersion.Value, p.FrameOptions.Value);
        ui_.Measurement2->Siemens->setEnabled(view.siemensEnabled);
        SetIfGiven(ui_.Measurement2->Siemens, view.siemensChecked);
        SetIfGiven(ui_.Measurement2->Temperature, view.temperatureChecked);
    } else {
        ui_.Measurement2->Siemens->setEnabled(false);
    }
    PaintGroup(ui_.Measurement2->Siemens, p.FrameOptions);
    PaintGroup(ui_.Measurement2->Temperature, p.FrameOptions);
}

void ParameterView::ShowOffset()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    ui_.Measurement->Offset->setEnabled(p.Offset.Valid);
    // The shown offset is derived from the firmware, resolution, filter and scale, not copied from
    // the register.
    if (p.Offset.Valid)
        ui_.Measurement->Offset->setText(Number(
            ShownOffset(p.FirmwareVersion.Value, p.Offset.Value, p.Resolution.Value, p.Filter.Value, p.Scale.Value)));
    PaintEdit(ui_.Measurement->Offset, p.Offset);
}

void ParameterView::ShowSensorInformation()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    const ModelInfo model = ModelFor(p.Model.Value);
    // ShowChargepump later reads this model code from the session, so this step must run before
    // it.
    session_.SetModelCode(model.modelCode);
    ui_.InfoLabel1->setText(QString::fromStdString(model.sensorType));
    ui_.InfoLabel2->setText(QString::fromStdString(LengthText(p.Length.Value)));
    ui_.InfoLabel3->setText(QString::fromStdString(p.FactoryNumber.Reply));
    ui_.InfoLabel4->setText(QString::fromStdString(UltrasonicSpeedText(p.UltrasonicSpeed.Value)));
    // The cycle time text also depends on the temperature compensation box as it stands on screen
    // at this point.
    const CycleTimeDisplay cycle
        = CycleTimeDisplayFor({p.Mode.Value, p.FrameOptions.Value, p.OutputCode.Value, p.MagnetCount.Value,
            p.JitterWindow.Value, p.SyncTiming.Value, p.CycleTime.Value, ui_.Measurement2->TempComp->isChecked()});
    syncPeriodOffset_ = cycle.syncPeriodOffset;
    ui_.InfoLabel5->setText(QString::fromStdString(cycle.text));
    ui_.InfoLabel6->setText(QString::fromStdString(FirmwareVersionText(p.FirmwareVersion.Reply)));
}

void ParameterView::ShowProcessOptions()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    const ProcessOptionsView view
        = ProcessOptionsFor(p.ProcessOptions.Valid, p.ProcessOptions.Value, p.FirmwareVersion.Value);
    // These four boxes share one enable; ExtrapolForward has its own.
    for (QCheckBox* check : {ui_.Measurement2->Linearisierung, ui_.Measurement2->Extrapolation,
             ui_.Measurement2->TempComp, ui_.Measurement2->Temperature})
        check->setEnabled(view.enabled);
    ui_.Measurement2->ExtrapolForward->setEnabled(view.extrapolForwardEnabled);
    ui_.Measurement2->Linearisierung->setChecked(view.linearisierung);
    ui_.Measurement2->Extrapolation->setChecked(view.extrapolation);
    SetIfGiven(ui_.Measurement2->ExtrapolForward, view.extrapolForward);
    SetIfGiven(ui_.Measurement2->TempComp, view.tempComp);
    // This can only disable the mode group; ShowMode, which runs next, sets the group's enable
    // again from its own rule when the mode is valid.
    if (view.disableMode)
        ui_.SSISettings->Mode->setEnabled(false);
    for (QCheckBox* check : {ui_.Measurement2->Linearisierung, ui_.Measurement2->Extrapolation,
             ui_.Measurement2->TempComp, ui_.Measurement2->ExtrapolForward, ui_.Measurement2->Temperature})
        PaintGroup(check, p.ProcessOptions);
}

void ParameterView::ShowMode()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    if (p.Mode.Valid) {
        // Reads the extrapolation box that ShowProcessOptions has just set.
        const ModeView view = ModeFor(p.Model.Value, ui_.Measurement2->Extrapolation->isChecked(), p.Mode.Value);
        ui_.SSISettings->Mode->setEnabled(view.enabled);
        ui_.SSISettings->Mode->setItemIndex(view.index);
    } else {
        // An invalid mode disables the group and keeps its old selection.
        ui_.SSISettings->Mode->setEnabled(false);
    }
    PaintGroup(ui_.SSISettings->Mode, p.Mode);
}

// The SSI sample cycle exists on the firmware that the firmware page can update.
void ParameterView::ShowSsiSampleCycle()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    // Enabled by the firmware alone, not by the element's validity, and not painted.
    const bool usable = FirmwarePageUsable(p.FirmwareVersion.Value);
    ui_.SSISettings->SSI_Abstand->setEnabled(usable);
    if (usable)
        ui_.SSISettings->SSI_Abstand->setText(Number(p.SSISampleTime.Value));
}

void ParameterView::ShowChargepump()
{
    const TSSICom::DataElement& chargepump = session_.Parameter().Chargepump;
    if (chargepump.Valid) {
        ui_.ExpertSettings->ChargepumpStages->setEnabled(true);
        // The language texts are applied before the WBF item is hidden and the index is chosen.
        applyLanguage_();
        const bool wbf = IsWbf(session_.ModelCode());
        if (wbf)
            ui_.ExpertSettings->K_SERIE->hide();
        // A value with no matching item leaves no item selected.
        ui_.ExpertSettings->ChargepumpStages->setItemIndex(ChargepumpItem(chargepump.Value, wbf).value_or(NoSelection));
    } else {
        ui_.ExpertSettings->ChargepumpStages->setEnabled(false);
    }
    PaintGroup(ui_.ExpertSettings->ChargepumpStages, chargepump);
}

void ParameterView::ShowModel()
{
    const TSSICom::DataElement& model = session_.Parameter().Model;
    // An invalid model leaves the group's enable as it was; only the paint reflects it.
    if (model.Valid) {
        ui_.ExpertSettings->Model->setEnabled(true);
        ui_.ExpertSettings->Model->setItemIndex(ModelFor(model.Value).radioIndex);
    }
    PaintGroup(ui_.ExpertSettings->Model, model);
}

// The factor decides what the Linearisierung option means on this sensor.
void ParameterView::ShowLinearisierungCaption()
{
    const CaptionAndHint& linearisierung = LinearisierungTexts(areas_.linearization.Factor());
    // With no caption in the session's language, both the caption and the hint stay as they were;
    // a missing hint is set as empty.
    if (const std::optional<std::string> caption = Pick(linearisierung.caption, session_.LanguageCode())) {
        ui_.Measurement2->Linearisierung->setText(QString::fromStdString(*caption));
        SetHint(ui_.Measurement2->Linearisierung, TextOrEmpty(Pick(linearisierung.hint, session_.LanguageCode())));
    }
}

void ParameterView::ShowNewerFirmwareFields()
{
    const TSSICom::ParameterStruct& p = session_.Parameter();
    const bool newer = PassesFamily39606Test(p.FirmwareVersion.Value, BlankingThreshold);
    for (const auto& [edit, element] :
        {std::pair<TLabeledEdit*, const TSSICom::DataElement&>{ui_.ExpertSettings->Blanking, p.Blanking},
            std::pair<TLabeledEdit*, const TSSICom::DataElement&>{ui_.Measurement2->IgnoreSsiClkNum, p.InitDelay}}) {
        // Each edit needs both the newer firmware and its own valid element; it is painted in
        // every case.
        const bool shown = newer && element.Valid;
        edit->setEnabled(shown);
        if (shown)
            edit->setText(Number(element.Value));
        PaintEdit(edit, element);
    }
}

void ParameterView::ApplyModelRules()
{
    const TSSICom::DataElement& model = session_.Parameter().Model;
    if (!model.Valid)
        return;
    ui_.ExpertSettings->Model->setEnabled(true);
    // Goes by the radio index on screen, which ShowModel set from the model value.
    const bool wSeries = IsWSeriesModelIndex(ui_.ExpertSettings->Model->itemIndex());
    ui_.SSISettings->JitterWindow->setReadOnly(wSeries);
    SetControlColour(ui_.SSISettings->JitterWindow, wSeries ? ButtonFaceColour() : WindowColour);
    // In the W series the Siemens box keeps the enable that ShowFrameOptions gave it.
    if (!wSeries)
        ui_.Measurement2->Siemens->setEnabled(SiemensUsable(model.Value));
}

void ParameterView::ShowCycleTimeCaption()
{
    // The mode value is used even when the element is invalid; with no caption for the language
    // the label keeps its text.
    const int32_t mode = session_.Parameter().Mode.Value;
    if (const std::optional<std::string> caption = Pick(CycleTimeCaptionFor(mode), session_.LanguageCode()))
        ui_.Label5->setText(QString::fromStdString(*caption));
}

// After a language switch the set in memory is shown again in the new words, also while
// no sensor answers.
void ParameterView::ShowLanguageDependentTexts()
{
    // Before any set was read there is nothing to redraw.
    if (!session_.ParameterSetRead())
        return;
    areas_.sensorTest.ShowRangePointFields();
    ShowCycleTimeCaption();
    if (areas_.linearization.PageUsable())
        ShowLinearisierungCaption();
}
