/*
 * Checks and applies a change to one register element, then lists which elements to write.
 * RequestRefusal checks only the typed text, against the element's field rule or its control's
 * items. ApplyParameterRequest refuses W-series values, then either writes the value as it is or
 * sends it to the element's handler through a ChangePlan. Handlers read the old values from the
 * caller's set and write new values into the plan's working copy, recording each written element.
 * The caller's set is replaced only when no handler refuses.
 */
#include "parameter_change.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>

#include "editing_rules.h"
#include "element_table.h"
#include "page_rules.h"
#include "wire_format.h"

namespace {

using P = TSSICom::ParameterStruct;
using Member = TSSICom::DataElement P::*;

// The values a radio group or check box can give its element.
struct ControlItems {
    std::string_view element;
    std::array<int32_t, 4> values;
    // Only the first count entries of values are offered; the remaining array slots are zero
    // padding and are never checked.
    size_t count;

    bool Offers(int32_t value) const
    {
        const auto offered = std::span(values).first(count);
        return std::ranges::find(offered, value) != offered.end();
    }
};
// An element listed here has its text checked against these items in RequestRefusal, and it skips
// its handler when the requested value equals the current one.
constexpr ControlItems kControlItems[] = {
    {"OutputCode", {0, 1}, 2},
    {"Mode", {0, 2}, 2},
    {"Filter", {0, 1, 2, 3}, 4},
    {"Direction", {0, 1}, 2},
    {"PosDifVel", {0, 1, 2}, 3},
    {"SyncStart", {0, 1}, 2},
    {"SlowAvarageFilter", {0, 1}, 2},
};

constexpr int32_t kDifferential = 1;
constexpr int32_t kOffsetLockedFamily = 39604;

const ControlItems* ControlItemsOf(std::string_view element)
{
    const auto* found = std::ranges::find(kControlItems, element, &ControlItems::element);
    return found == std::end(kControlItems) ? nullptr : found;
}

std::string ExpectedRange(const ValueRange& range)
{
    // The full int32 range gets its own wording instead of printing its two bounds.
    if (range.low == AnyInt32.low && range.high == AnyInt32.high)
        return "expected a decimal 32-bit integer";
    return "expected a decimal integer from " + std::to_string(range.low) + " to " + std::to_string(range.high);
}

std::string ExpectedItems(const ControlItems& items)
{
    std::string text = "expected one of";
    // For Filter this builds "expected one of 0, 1, 2, 3".
    for (size_t i = 0; i < items.count; ++i)
        text += (i == 0 ? " " : ", ") + std::to_string(items.values[i]);
    return text;
}

int IndexOf(Member member)
{
    const auto* row = std::ranges::find(kElementTable, member, &ElementDefinition::member);
    // The result is the member's position in kElementTable, the numbering that the write list
    // uses.
    return static_cast<int>(row - kElementTable.begin());
}

// The set as read, the set as it becomes, and the writes that take the sensor there.
class ChangePlan {
public:
    // read_ keeps referring to the caller's set, which stays unchanged until ApplyParameterRequest
    // copies set_ back, so the plan must not outlive that set.
    explicit ChangePlan(const P& read) : read_(read), set_(read) { }

    const P& Read() const { return read_; }
    P& Set() { return set_; }
    std::vector<int>& Writes() { return writes_; }

    // Each call updates the working copy and appends the element's index. An element written twice
    // appears twice in the write list, in call order.
    void Write(Member member, int32_t value)
    {
        (set_.*member).Value = value;
        writes_.push_back(IndexOf(member));
    }

    // False, and nothing written, for an offset the register cannot hold.
    bool WriteOffset(std::optional<int32_t> offset)
    {
        // An empty offset is how OffsetRegister and RescaledOffset report a value that does not
        // fit.
        if (!offset)
            return false;
        Write(&P::Offset, *offset);
        return true;
    }

    int32_t Firmware() const { return read_.FirmwareVersion.Value; }

    // The offset in µm that the Offset field shows for the set as read.
    int32_t ShownMicrons() const
    {
        // This uses read_, not set_, so a handler that captures it before its own writes keeps the
        // µm value the user saw.
        return ShownOffset(
            Firmware(), read_.Offset.Value, read_.Resolution.Value, read_.Filter.Value, read_.Scale.Value);
    }

    bool Linearization() const
    {
        return InternalLinearizationOn(read_.ProcessOptions.Valid, read_.ProcessOptions.Value, Firmware());
    }

    // The Offset field's change handler: the register from the offset in µm, unless the
    // resolution is 0 or the firmware keeps the offset in µm. False when it does not fit.
    bool WriteOffsetFromMicrons(int32_t microns)
    {
        // Here nothing is written and the call still counts as a success.
        if (!OffsetFollowsFilter(set_.Resolution.Value, Firmware()))
            return true;
        // This uses set_, so the new resolution, scale and filter must already be written.
        // ChangeUltrasonicSpeed writes Scale before calling this.
        return WriteOffset(
            OffsetRegister(microns, set_.Filter.Value, set_.Resolution.Value, IsHalfMicronScale(set_.Scale.Value)));
    }

    void WriteCycleTimes(int32_t length, bool linearization)
    {
        // LengthCycleRule reads set_'s magnet count and resolution, so handlers that change them
        // must do so first.
        const CycleTimes times = LengthCycleRule(length, set_.MagnetCount.Value, set_.Resolution.Value, linearization);
        Write(&P::CycleTime, times.cycleTime);
        Write(&P::SyncTiming, times.syncTiming);
    }

private:
    const P& read_;
    P set_;
    std::vector<int> writes_;
};

using Refusal = std::string;

Refusal OffsetOutOfRange()
{
    return "the offset register (" + std::to_string(OffsetRegisterRange.low) + " to "
        + std::to_string(OffsetRegisterRange.high) + ") cannot hold the offset with it";
}

Refusal ChangeLength(ChangePlan& plan, const ParameterRequest& request)
{
    const int32_t typed = request.value;
    // This firmware takes the length alone.
    if (plan.Firmware() > ShortLengthFirmware) {
        if (!ShortLengthAccepts(typed))
            return "expected a length up to " + std::to_string(ShortLengthLimit) + " mm on this firmware";
        plan.Write(&P::Length, typed);
        return {};
    }
    const P& read = plan.Read();
    const bool wbf = ModelLetters(read.Model.Value) == "WB";
    const std::optional<int> item = ChargepumpSuggestion(typed, wbf);
    // The chargepump is written only when there is a suggestion and it differs from the item the
    // current code maps to, so an unchanged chargepump adds no write.
    if (item && item != ChargepumpItem(read.Chargepump.Value, wbf))
        plan.Write(&P::Chargepump, ChargepumpCode(*item, wbf));
    // Length gets FiftyMillimetreLength's value when there is one, else the typed value. The cycle
    // times below always use the typed length.
    plan.Write(&P::Length, FiftyMillimetreLength(typed).value_or(typed));
    plan.WriteCycleTimes(typed, plan.Linearization());
    return {};
}

Refusal ChangeResolution(ChangePlan& plan, const ParameterRequest& request)
{
    const P& read = plan.Read();
    // This refusal comes before any write, so the plan records nothing.
    if (request.halfMicron && !HalfMicronQualifies(plan.Firmware(), read.Model.Reply))
        return "the 0.5 micron resolution is available only for the K series";
    // This is captured before Resolution and Scale change, so the same µm offset can be re-encoded
    // for the new resolution.
    const int32_t microns = plan.ShownMicrons();
    // The half-micron procedure writes resolution 1 with the half-micron scale and ignores
    // request.value.
    const int32_t resolution = request.halfMicron ? 1 : request.value;
    const int32_t speed = read.UltrasonicSpeed.Value;
    plan.Write(&P::Resolution, resolution);
    plan.Write(&P::Scale, request.halfMicron ? HalfMicronScale(speed) : ScaleForResolution(speed, resolution));
    // In family 39604 the offset register is left as read. For any other family, WriteOffset runs
    // only then, through short-circuiting, and a µm value that no longer fits refuses the whole
    // change.
    if (FirmwareFamily(plan.Firmware()) != kOffsetLockedFamily
        && !plan.WriteOffset(OffsetRegister(microns, read.Filter.Value, resolution, request.halfMicron)))
        return OffsetOutOfRange();
    // The linearization state comes from the set as read.
    if (plan.Linearization())
        plan.WriteCycleTimes(read.Length.Value, true);
    return {};
}

Refusal ChangeUltrasonicSpeed(ChangePlan& plan, const ParameterRequest& request)
{
    // This is taken before the speed changes, so that the offset can be rebuilt from it.
    const int32_t microns = plan.ShownMicrons();
    plan.Write(&P::UltrasonicSpeed, request.value);
    // When ScaleForSpeed gives nothing, only the speed is written; scale and offset stay as read.
    if (const std::optional<int32_t> scale = ScaleForSpeed(request.value, plan.Read().Resolution.Value)) {
        plan.Write(&P::Scale, *scale);
        // Scale is written first so that the offset conversion uses the new scale.
        if (!plan.WriteOffsetFromMicrons(microns))
            return OffsetOutOfRange();
    }
    return {};
}

// The offset register is kept in filter units, rescaled from the grade as read.
Refusal WriteFilter(ChangePlan& plan, int32_t filter)
{
    const P& read = plan.Read();
    plan.Write(&P::Filter, filter);
    // When the offset does not follow the filter, the read value is written back unchanged, so
    // Offset always follows Filter in the write list.
    std::optional<int32_t> offset = read.Offset.Value;
    if (OffsetFollowsFilter(read.Resolution.Value, plan.Firmware()))
        offset = RescaledOffset(read.Offset.Value, filter, read.Filter.Value);
    return plan.WriteOffset(offset) ? "" : OffsetOutOfRange();
}

Refusal ChangeFilter(ChangePlan& plan, const ParameterRequest& request) { return WriteFilter(plan, request.value); }

// The offset is mirrored at a base that only some models have.
Refusal ChangeDirection(ChangePlan& plan, const ParameterRequest& request)
{
    const P& read = plan.Read();
    if (MirrorBase(read.Length.Value, read.Model.Value)) {
        const std::string shown = std::to_string(plan.ShownMicrons());
        // The shown µm value passes through MirrorOffset as text and is read back with
        // LenientInteger.
        if (!plan.WriteOffsetFromMicrons(LenientInteger(MirrorOffset(shown, read.Length.Value, read.Model.Value))))
            return OffsetOutOfRange();
    }
    // Direction is recorded after any offset write.
    plan.Write(&P::Direction, request.value);
    return {};
}

Refusal ChangePosDifVel(ChangePlan& plan, const ParameterRequest& request)
{
    const int32_t measuring = request.value;
    const int32_t magnets = MagnetCountFor(measuring);
    // The count is set in the working copy without a write, so the cycle times below use it. Its
    // write is recorded after PosDifVel.
    plan.Set().MagnetCount.Value = magnets;
    // A differential output adds the offset, so it is set to zero.
    if (measuring == kDifferential && plan.ShownMicrons() != 0)
        plan.WriteOffsetFromMicrons(0);
    if (plan.Linearization())
        plan.WriteCycleTimes(plan.Read().Length.Value, true);
    plan.Write(&P::PosDifVel, measuring);
    plan.Write(&P::MagnetCount, magnets);
    // The late firmware averages nothing in velocity mode.
    if (FilterRule(plan.Firmware(), measuring, plan.Read().Filter.Value).locked) {
        if (plan.Read().Filter.Value != CorrectedFilter)
            return WriteFilter(plan, CorrectedFilter);
        plan.Write(&P::Filter, CorrectedFilter);
    }
    return {};
}

Refusal ChangeFrameOptions(ChangePlan& plan, const ParameterRequest& request)
{
    plan.Write(&P::FrameOptions, request.value);
    // This matches BitWidthRule: the temperature bit on late firmware forces the 24-bit width.
    if (IsLate39606(plan.Firmware()) && (request.value & TemperatureBit) != 0)
        plan.Write(&P::BitWidth, TemperatureBitWidth);
    return {};
}

// Extrapolation runs on the synchronous start: switching it on sets that start first, except on
// a W-series sensor, which has none. Real extrapolation can only be chosen with it.
Refusal ChangeProcessOptions(ChangePlan& plan, const ParameterRequest& request)
{
    // This refusal comes before any write.
    if (!ProcessOptionsReachable(request.value))
        return "real extrapolation (8) is only available with extrapolation (2)";
    const P& read = plan.Read();
    // Mode is recorded before ProcessOptions in the write list.
    if (ExtrapolationOn(request.value) && read.Mode.Value != SynchronousMode && !IsWSeriesModel(read.Model.Value))
        plan.Write(&P::Mode, SynchronousMode);
    const bool linearization = (request.value & LinearizationBit) != 0;
    // Cycle times are recomputed only when the linearization bit differs from the state as read.
    if (linearization != plan.Linearization())
        plan.WriteCycleTimes(plan.Read().Length.Value, linearization);
    plan.Write(&P::ProcessOptions, request.value);
    return {};
}

Refusal ChangeMode(ChangePlan& plan, const ParameterRequest& request)
{
    const P& read = plan.Read();
    // When the read process options are invalid, any mode is taken.
    if (request.value != SynchronousMode && read.ProcessOptions.Valid && ExtrapolationOn(read.ProcessOptions.Value))
        return "the start stays synchronous (2) while extrapolation is on";
    plan.Write(&P::Mode, request.value);
    return {};
}

struct Handler {
    std::string_view element;
    Refusal (*change)(ChangePlan& plan, const ParameterRequest& request);
};
// Elements without an entry get the requested value written as it is, with no dependent registers.
constexpr Handler kHandlers[] = {
    {"Length", ChangeLength},
    {"Resolution", ChangeResolution},
    {"UltrasonicSpeed", ChangeUltrasonicSpeed},
    {"Filter", ChangeFilter},
    {"Direction", ChangeDirection},
    {"PosDifVel", ChangePosDifVel},
    {"FrameOptions", ChangeFrameOptions},
    {"ProcessOptions", ChangeProcessOptions},
    {"Mode", ChangeMode},
};

// A radio group or check box runs its handler only when its choice changes.
bool IsUnchangedChoice(const P& set, const ParameterRequest& request)
{
    const std::string_view element = TSSICom::ElementName(request.index);
    // Edit fields always run their handler. Choosing the same Filter again writes only Filter,
    // with no offset rescaling.
    return ControlItemsOf(element) && set[request.index].Value == request.value;
}

}  // namespace

bool InternalLinearizationOn(bool processOptionsValid, int32_t processOptions, int32_t firmwareVersion)
{
    // Without readable process options, the family alone decides: only 39604 counts as
    // linearizing.
    if (!processOptionsValid)
        return FirmwareFamily(firmwareVersion) == 39604;
    return (processOptions & LinearizationBit) != 0;
}

std::string RequestRefusal(std::string_view element, std::string_view text)
{
    if (const FieldRule* rule = FieldRuleOf(element)) {
        // Half-micron text is taken for Resolution before the numeric field rule is checked.
        if (element == "Resolution" && IsHalfMicronEntry(text))
            return {};
        return AcceptedValue(*rule, text) ? "" : ExpectedRange(AcceptedRange(*rule));
    }
    if (const ControlItems* items = ControlItemsOf(element)) {
        const std::optional<int32_t> value = StrictInteger(text);
        // For Filter, "2" is taken, while "4" or a non-integer returns "expected one of 0, 1, 2,
        // 3".
        return value && items->Offers(*value) ? "" : ExpectedItems(*items);
    }
    // Elements with neither a field rule nor control items take any text.
    return {};
}

ParameterChange ApplyParameterRequest(TSSICom::ParameterStruct& set, const ParameterRequest& request)
{
    const std::string_view element = TSSICom::ElementName(request.index);
    // The W-series check runs before any handler and changes nothing.
    if (IsWSeriesModel(set.Model.Value) && WSeriesRefuses(element, request.value))
        return {{}, "not available on the W series"};
    ChangePlan plan(set);
    const auto* handler = std::ranges::find(kHandlers, element, &Handler::element);
    // A plain or unchanged write produces exactly one entry in the write list.
    if (handler == std::end(kHandlers) || IsUnchangedChoice(set, request)) {
        plan.Write(DefinitionOf(request.index).member, request.value);
    } else if (Refusal refusal = handler->change(plan, request); !refusal.empty()) {
        return {{}, refusal};
    }
    // This is reached only when nothing refused, so a refusal leaves the caller's set untouched.
    set = plan.Set();
    return {std::move(plan.Writes()), {}};
}
