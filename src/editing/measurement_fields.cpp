// The fields of the measurement pages 1 and 2. The offset register is kept in resolution
// and filter units and the scale follows from resolution and speed, so these handlers
// write the registers that depend on their own with it.

#include <QCheckBox>

#include "control_colours.h"
#include "editing_controller.h"
#include "editing_rules.h"
#include "editing_texts.h"
#include "element_controls.h"
#include "labeled_edit.h"
#include "page_rules.h"
#include "radio_group.h"
#include "sensor_session.h"
#include "wire_format.h"

namespace {

constexpr int32_t Family39604 = 39604;
constexpr int32_t Differential = 1;
constexpr int SynchronousModeItem = 1;
constexpr int32_t LowestResolution = 1;
constexpr int32_t WSeriesLowestResolution = 10;

}  // namespace

bool EditingController::HalfMicron() const { return IsHalfMicronScale(Set().Scale.Value); }

// A new resolution rescales the offset in the field, which must fit the register; the text
// that is no number is left to the handler's own conversion.
bool EditingController::OffsetFitsResolution(int32_t resolution, bool halfMicron)
{
    const std::optional<int32_t> microns = StrictInteger(pages_.measurement.Offset->text().toStdString());
    if (!microns || FirmwareFamily(Set().FirmwareVersion.Value) == Family39604
        || OffsetFits(*microns, resolution, halfMicron))
        return true;
    Show(texts::OffsetOutOfRange, DialogIcon::Error);
    return false;
}

bool EditingController::OffsetFollowsFilter() const
{
    const TSSICom::ParameterStruct& p = Set();
    return ::OffsetFollowsFilter(p.Resolution.Value, p.FirmwareVersion.Value);
}

void EditingController::OnChangeFilter()
{
    TRadioGroup* group = pages_.measurement.FilterS;
    TSSICom::ParameterStruct& p = Set();
    if (ClickIgnored(Guard::On) || GroupRefused(group, p.Filter, group->itemIndex() != 0))
        return;
    const int32_t filter = group->itemIndex();
    std::optional<int32_t> offset = p.Offset.Value;
    if (OffsetFollowsFilter())
        offset = RescaledOffset(p.Offset.Value, filter, p.Filter.Value);
    if (!offset) {
        RefuseOffsetRange(group, p.Filter.Value);
        return;
    }
    p.Filter.Value = filter;
    MarkChanged(p.Filter, group);
    p.Offset.Value = *offset;
    Conclude(SendAll({&TSSICom::WriteFilter, &TSSICom::WriteOffset}));
}

// A choice that would take the offset out of its register is taken back before anything is
// written; the guard keeps the group's handler from acting on the way back.
void EditingController::RefuseOffsetRange(TRadioGroup* group, int formerItem)
{
    Show(texts::OffsetOutOfRange, DialogIcon::Error);
    ArmGuard();
    group->setItemIndex(formerItem);
    group->repaint();
}

// The register holds the offset in µm with the filter and this resolution, or the offset
// does not follow them.
bool EditingController::OffsetFits(int32_t microns, int32_t resolution, bool halfMicron) const
{
    const TSSICom::ParameterStruct& p = Set();
    return !::OffsetFollowsFilter(resolution, p.FirmwareVersion.Value)
        || OffsetRegister(microns, p.Filter.Value, resolution, halfMicron).has_value();
}

// The offset in µm is mirrored at the sensor's end, so that the origin stays where it is.
void EditingController::OnChangeDirection()
{
    TRadioGroup* group = pages_.measurement.Direction;
    TSSICom::ParameterStruct& p = Set();
    if (ClickIgnored(Guard::On) || GroupRefused(group, p.Direction, group->itemIndex() == 1))
        return;
    TLabeledEdit* offset = pages_.measurement.Offset;
    const std::string mirrored = MirrorOffset(offset->text().toStdString(), p.Length.Value, p.Model.Value);
    if (!OffsetFits(LenientInteger(mirrored), p.Resolution.Value, HalfMicron())) {
        RefuseOffsetRange(group, p.Direction.Value);
        return;
    }
    SetControlColour(group, ChangedColour);
    p.Direction.Value = group->itemIndex();
    offset->setText(QString::fromStdString(mirrored));
    OnEditOffset();
    p.Direction.Changed = 1;
    Conclude(Send(&TSSICom::WriteDirection));
}

void EditingController::OnChangePosDifVel()
{
    TRadioGroup* group = pages_.measurement.PosDifVel;
    TSSICom::ParameterStruct& p = Set();
    if (ClickIgnored(Guard::On) || GroupRefused(group, p.PosDifVel, group->itemIndex() != 0))
        return;
    p.PosDifVel.Value = group->itemIndex();
    MarkChanged(p.PosDifVel, group);
    p.MagnetCount.Value = MagnetCountFor(p.PosDifVel.Value);
    if (p.PosDifVel.Value == Differential && !ClearOffsetForDifferential())
        return;
    RecomputeCycleTimesForLinearization();
    Conclude(SendAll({&TSSICom::WritePosDifVel, &TSSICom::WriteMagnetCount}));
    ApplyVelocityFilterRule();
}

// The sensor adds the offset to the difference of the two magnets. False when the
// offset field holds no number: the handler stops there.
bool EditingController::ClearOffsetForDifferential()
{
    const std::optional<int32_t> microns = StrictOffsetMicrons();
    if (!microns)
        return false;
    if (*microns == 0)
        return true;
    Show(texts::DifferentialOffset);
    TLabeledEdit* offset = pages_.measurement.Offset;
    SetControlColour(offset, ChangedColour);
    Set().Offset.Value = 0;
    offset->setText("0");
    Set().Offset.Changed = 1;
    return true;
}

// Newer firmware averages nothing in velocity mode: the filter goes to 0 and is locked. The
// filter's own handler runs first, while the element still holds the old grade, so that it
// rescales the offset register from that grade.
void EditingController::ApplyVelocityFilterRule()
{
    TSSICom::ParameterStruct& p = Set();
    TRadioGroup* filter = pages_.measurement.FilterS;
    if (!FilterRule(p.FirmwareVersion.Value, p.PosDifVel.Value, p.Filter.Value).locked) {
        filter->setEnabled(true);
        return;
    }
    Show(texts::VelocityFilter, DialogIcon::Information);
    if (filter->itemIndex() != CorrectedFilter)
        SetControlColour(filter, ChangedColour);
    filter->setItemIndex(CorrectedFilter);
    p.Filter.Value = CorrectedFilter;
    p.Filter.Changed = 1;
    filter->setEnabled(false);
    Conclude(Send(&TSSICom::WriteFilter));
}

void EditingController::SaveResolutionValues()
{
    const TSSICom::ParameterStruct& p = Set();
    savedScale_ = p.Scale.Value;
    savedOffset_ = p.Offset.Value;
    savedResolution_ = p.Resolution.Value;
}

void EditingController::OnEditResolution()
{
    if (Viewing())
        return;
    SaveResolutionValues();
    TLabeledEdit* edit = pages_.measurement.Resolution;
    const std::string text = edit->text().toStdString();
    const std::optional<int32_t> resolution = ChangeValue(*FieldRuleOf("Resolution"), text);
    if (resolution) {
        if (!ChangeResolution(*resolution))
            return;
    } else if (IsHalfMicronEntry(text)) {
        edit->setText(HalfMicronText);
        _05umClick();
    } else {
        return;
    }
    RecomputeCycleTimesForLinearization();
}

// False when the offset field holds no number or its register would not hold the offset at
// this resolution: nothing is written then.
bool EditingController::ChangeResolution(int32_t resolution)
{
    if (!OffsetFitsResolution(resolution, false))
        return false;
    TSSICom::ParameterStruct& p = Set();
    p.Resolution.Changed = 1;
    p.Scale.Changed = 1;
    SetControlColour(pages_.measurement.Resolution, ChangedColour);
    p.Resolution.Value = resolution;
    p.Scale.Value = ScaleForResolution(p.UltrasonicSpeed.Value, resolution);
    const std::optional<int32_t> microns = StrictOffsetMicrons();
    if (!microns)
        return false;
    if (FirmwareFamily(p.FirmwareVersion.Value) != Family39604) {
        p.Offset.Value = *OffsetRegister(*microns, p.Filter.Value, resolution, false);
        p.Offset.Changed = 1;
    }
    if (WriteResolutionScaleOffset())
        return true;
    RestoreResolution(resolution);
    return true;
}

bool EditingController::WriteResolutionScaleOffset()
{
    if (!SendAll({&TSSICom::WriteResolution, &TSSICom::WriteScale, &TSSICom::WriteOffset}))
        return false;
    session_.MarkUnsaved();
    ShowScale();
    return true;
}

// The sensor refused the resolution (a W-series sensor takes 10 µm and more): the values
// before it are written back; only when that fails too is the link at fault.
void EditingController::RestoreResolution(int32_t refused)
{
    TSSICom::ParameterStruct& p = Set();
    if (IsWSeriesModel(p.Model.Value) && refused < WSeriesLowestResolution)
        Show(texts::WSeriesResolution, DialogIcon::Error);
    p.Scale.Value = savedScale_;
    p.Offset.Value = savedOffset_;
    p.Resolution.Value = savedResolution_;
    if (!WriteResolutionScaleOffset())
        EndSession();
}

void EditingController::OnChangeResolution() { ExitField(pages_.measurement.Resolution, texts::ResolutionExit); }

// The 0.5 µm resolution: resolution 1 with the doubled scale, on K-series sensors of family 3960.
void EditingController::_05umClick()
{
    TSSICom::ParameterStruct& p = Set();
    if (!HalfMicronQualifies(p.FirmwareVersion.Value, p.Model.Reply)) {
        Show(texts::HalfMicronNotAvailable, DialogIcon::Error);
        return;
    }
    if (!OffsetFitsResolution(LowestResolution, true))
        return;
    SaveResolutionValues();
    p.Resolution.Changed = 1;
    p.Scale.Changed = 1;
    SetControlColour(pages_.measurement.Resolution, ChangedColour);
    p.Resolution.Value = LowestResolution;
    p.Scale.Value = HalfMicronScale(p.UltrasonicSpeed.Value);
    const std::optional<int32_t> microns = StrictOffsetMicrons();
    if (!microns)
        return;
    if (FirmwareFamily(p.FirmwareVersion.Value) != Family39604) {
        p.Offset.Value = *OffsetRegister(*microns, p.Filter.Value, LowestResolution, true);
        p.Offset.Changed = 1;
    }
    if (WriteResolutionScaleOffset())
        pages_.measurement.Resolution->setText(HalfMicronText);
    else
        EndSession();
    RecomputeCycleTimesForLinearization();
}

// While the firmware keeps the offset in µm, the field shows the register and cannot change.
// An offset the register cannot hold is not written; leaving the field reports it.
void EditingController::OnEditOffset()
{
    if (Viewing())
        return;
    TSSICom::ParameterStruct& p = Set();
    TLabeledEdit* edit = pages_.measurement.Offset;
    if (!OffsetFollowsFilter()) {
        edit->setText(Number(p.Offset.Value));
        return;
    }
    const std::optional<int32_t> offset
        = OffsetRegister(OffsetMicrons(), p.Filter.Value, p.Resolution.Value, HalfMicron());
    if (!offset)
        return;
    p.Offset.Value = *offset;
    MarkChanged(p.Offset, edit);
    Conclude(Send(&TSSICom::WriteOffset));
}

void EditingController::OnChangeOffset()
{
    TLabeledEdit* edit = pages_.measurement.Offset;
    if (ExitField(edit, texts::OffsetExit) && !OffsetFits(OffsetMicrons(), Set().Resolution.Value, HalfMicron()))
        ConcludeExit(edit, false, texts::OffsetOutOfRange);
}

void EditingController::SlowAvarageFilterClick()
{
    QCheckBox* box = pages_.measurement.SlowAvarageFilter;
    TSSICom::DataElement& slow = Set().SlowAvarageFilter;
    if (ClickIgnored(Guard::On) || SwitchRefused(box, slow, texts::WSeriesSsiRefusal))
        return;
    Commit(slow, box->isChecked() ? 1 : 0, box, &TSSICom::WriteSlowAvarageFilter);
}

void EditingController::OnChangeSiemens()
{
    QCheckBox* box = pages_.measurement2.Siemens;
    TSSICom::ParameterStruct& p = Set();
    if (ClickIgnored(Guard::On) || BitRefused(box, p.FrameOptions, ParityErrorBit))
        return;
    Commit(p.FrameOptions, FrameOptionsForSiemens(p.FrameOptions.Value, box->isChecked(), p.FirmwareVersion.Value), box,
        &TSSICom::WriteFrameOptions);
}

// Newer firmware sends the temperature in bits 24 to 31: the position gets 24 bits.
void EditingController::TemperatureClick()
{
    QCheckBox* box = pages_.measurement2.Temperature;
    TSSICom::ParameterStruct& p = Set();
    if (ClickIgnored(Guard::On) || BitRefused(box, p.FrameOptions, TemperatureBit))
        return;
    Commit(p.FrameOptions, WithBit(p.FrameOptions.Value, TemperatureBit, box->isChecked()), box,
        &TSSICom::WriteFrameOptions);
    if (!IsLate39606(p.FirmwareVersion.Value))
        return;
    TLabeledEdit* bitWidth = pages_.ssiSettings.BitWidth;
    if (!box->isChecked()) {
        bitWidth->setEnabled(true);
        return;
    }
    Show(texts::TemperatureBitWidth, DialogIcon::Information);
    SetControlColour(bitWidth, ChangedColour);
    p.BitWidth.Value = CorrectedBitWidth;
    bitWidth->setText(Number(CorrectedBitWidth));
    p.BitWidth.Changed = 1;
    bitWidth->setEnabled(false);
    Conclude(Send(&TSSICom::WriteBitWidth));
}

// The cycle times differ with internal linearization.
void EditingController::LinearisierungClick()
{
    QCheckBox* box = pages_.measurement2.Linearisierung;
    TSSICom::DataElement& options = Set().ProcessOptions;
    if (ClickIgnored(Guard::On) || BitRefused(box, options, LinearizationBit))
        return;
    SetControlColour(box, ChangedColour);
    options.Value = WithBit(options.Value, LinearizationBit, box->isChecked());
    options.Changed = 1;
    OnEditLength();
    Conclude(Send(&TSSICom::WriteProcessOptions));
}

// Extrapolation needs the synchronous start; without it the user must choose the start again.
void EditingController::ExtrapolationClick()
{
    if (Viewing())
        return;
    QCheckBox* box = pages_.measurement2.Extrapolation;
    TSSICom::DataElement& options = Set().ProcessOptions;
    TRadioGroup* mode = pages_.ssiSettings.Mode;
    QCheckBox* forward = pages_.measurement2.ExtrapolForward;
    SetControlColour(box, ChangedColour);
    options.Value = WithBit(options.Value, ExtrapolationBit, box->isChecked());
    if (ExtrapolationOn(options.Value)) {
        if (WSeriesSelected())
            ArmGuard();
        mode->setItemIndex(SynchronousModeItem);
        mode->setEnabled(false);
        forward->setEnabled(true);
    } else {
        forward->setChecked(false);
        forward->setEnabled(false);
        mode->setEnabled(true);
        if (!WSeriesSelected())
            Show(texts::ExtrapolationOff);
    }
    options.Changed = 1;
    Conclude(Send(&TSSICom::WriteProcessOptions));
}

void EditingController::ExtrapolForwardClick()
{
    ClickOptionBit(
        pages_.measurement2.ExtrapolForward, Set().ProcessOptions, RealExtrapolationBit, &TSSICom::WriteProcessOptions);
}

void EditingController::TempCompClick()
{
    ClickOptionBit(pages_.measurement2.TempComp, Set().ProcessOptions, TempCompBit, &TSSICom::WriteProcessOptions);
}
