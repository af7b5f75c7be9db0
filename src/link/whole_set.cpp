/*
 * Reads and writes the sensor's whole register set by walking two constant tables in wire order
 * and calling, for each step, the read or write member named in the element's definition. A read
 * step also says whether its failure counts and which firmware has the element; Present, RunsIn
 * and CountsIn turn this into a decision for the connected sensor. A failed read-all restores the
 * register set it began with, while a write-all writes every present step even after a failure and
 * then checks by reading the model back. FitsForm tells whether a value could go out through a
 * write-all.
 */
#include "element_table.h"
#include "sensor_link.h"
#include "wire_format.h"

namespace {

// Which reads of a read-all count towards its result.
enum class Counts {
    Always,        // both variants
    WhenStrict,    // the strict variant only; the tolerant one forgives them
    TolerantOnly,  // run by the tolerant variant only, never counted
};

// Which firmware has the element at all.
enum class Presence { Everywhere, Family39606, WithBlanking };

// One read-all step: the element whose definition supplies the read member, whether its failure
// counts, and which firmware has it.
struct SetRead {
    int element;
    Counts counts;
    Presence present;
};

// The reads after the firmware version and the resolution, in the order of the wire.
// Register R holds the process options only on family 39606; the read runs on every
// firmware all the same, so that its Valid flag tells the view which rule to use.
constexpr SetRead kSetReads[] = {
    {KnownElement("Filter"), Counts::Always, Presence::Everywhere},
    {KnownElement("SyncStart"), Counts::Always, Presence::Everywhere},
    {KnownElement("Mode"), Counts::Always, Presence::Everywhere},
    {KnownElement("OutputCode"), Counts::Always, Presence::Everywhere},
    {KnownElement("Direction"), Counts::Always, Presence::Everywhere},
    {KnownElement("IndicationCounter"), Counts::Always, Presence::Everywhere},
    {KnownElement("BitWidth"), Counts::Always, Presence::Everywhere},
    {KnownElement("FactoryNumber"), Counts::Always, Presence::Everywhere},
    {KnownElement("SyncTiming"), Counts::Always, Presence::Everywhere},
    {KnownElement("JitterWindow"), Counts::Always, Presence::Everywhere},
    {KnownElement("Offset"), Counts::Always, Presence::Everywhere},
    {KnownElement("ErrorValue"), Counts::Always, Presence::Everywhere},
    {KnownElement("Scale"), Counts::Always, Presence::Everywhere},
    {KnownElement("UltrasonicSpeed"), Counts::Always, Presence::Everywhere},
    {KnownElement("CycleTime"), Counts::Always, Presence::Everywhere},
    {KnownElement("UARTCounter"), Counts::Always, Presence::Everywhere},
    {KnownElement("PowerfailTime"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("MonoflopTime"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("Chargepump"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("FrameOptions"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("PosDifVel"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("MagnetCount"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("Length"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("Model"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("ProcessOptions"), Counts::WhenStrict, Presence::Family39606},
    {KnownElement("SecErrorValue"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("StartPoint"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("EndPoint"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("LinStartValue"), Counts::TolerantOnly, Presence::Everywhere},
    {KnownElement("LinValue"), Counts::WhenStrict, Presence::Everywhere},
    {KnownElement("SlowAvarageFilter"), Counts::TolerantOnly, Presence::Everywhere},
    {KnownElement("Blanking"), Counts::Always, Presence::WithBlanking},
    {KnownElement("InitDelay"), Counts::Always, Presence::WithBlanking},
};

struct SetWrite {
    int element;
    Presence present;
};

// The order of a write-all; it also decides which elements WholeSetWriteTakes checks.
// ProcessOptions is listed twice, so on family 39606 it is written twice.
constexpr SetWrite kSetWrites[] = {
    {KnownElement("Resolution"), Presence::Everywhere},
    {KnownElement("Filter"), Presence::Everywhere},
    {KnownElement("Mode"), Presence::Everywhere},
    {KnownElement("OutputCode"), Presence::Everywhere},
    {KnownElement("Direction"), Presence::Everywhere},
    {KnownElement("IndicationCounter"), Presence::Everywhere},
    {KnownElement("BitWidth"), Presence::Everywhere},
    {KnownElement("Chargepump"), Presence::Everywhere},
    {KnownElement("MagnetCount"), Presence::Everywhere},
    {KnownElement("PosDifVel"), Presence::Everywhere},
    {KnownElement("FrameOptions"), Presence::Everywhere},
    {KnownElement("Length"), Presence::Everywhere},
    {KnownElement("Model"), Presence::Everywhere},
    {KnownElement("SyncTiming"), Presence::Everywhere},
    {KnownElement("JitterWindow"), Presence::Everywhere},
    {KnownElement("Offset"), Presence::Everywhere},
    {KnownElement("MonoflopTime"), Presence::Everywhere},
    {KnownElement("ErrorValue"), Presence::Everywhere},
    {KnownElement("Scale"), Presence::Everywhere},
    {KnownElement("UltrasonicSpeed"), Presence::Everywhere},
    {KnownElement("CycleTime"), Presence::Everywhere},
    {KnownElement("UARTCounter"), Presence::Everywhere},
    {KnownElement("PowerfailTime"), Presence::Everywhere},
    {KnownElement("SyncStart"), Presence::Everywhere},
    {KnownElement("ProcessOptions"), Presence::Family39606},
    {KnownElement("SlowAvarageFilter"), Presence::Everywhere},
    {KnownElement("SecErrorValue"), Presence::Everywhere},
    {KnownElement("Blanking"), Presence::WithBlanking},
    {KnownElement("InitDelay"), Presence::WithBlanking},
    {KnownElement("ProcessOptions"), Presence::Family39606},
};

// Everywhere falls to the default and holds on any sensor.
bool Present(const TSSICom& link, Presence present)
{
    switch (present) {
    case Presence::Family39606:
        return link.Family() == 39606;
    case Presence::WithBlanking:
        return link.HasBlankingRegisters();
    default:
        return true;
    }
}

// Registers the firmware lacks are not even asked for, but for register R (see above).
bool RunsIn(const TSSICom& link, const SetRead& step, bool strict)
{
    // So a strict read-all skips LinStartValue and SlowAvarageFilter, Blanking and InitDelay run
    // only with blanking registers, and ProcessOptions runs on every sensor.
    return !(strict && step.counts == Counts::TolerantOnly)
        && (step.present == Presence::Family39606 || Present(link, step.present));
}

// A failed ProcessOptions read outside family 39606 never counts, nor does any TolerantOnly step,
// even in the variant that runs it.
bool CountsIn(const TSSICom& link, const SetRead& step, bool strict)
{
    return (step.counts == Counts::Always || (strict && step.counts == Counts::WhenStrict))
        && Present(link, step.present);
}

bool IsWrittenBySetWrite(int element)
{
    for (const SetWrite& step : kSetWrites)
        if (step.element == element)
            return true;
    return false;
}

constexpr int64_t kLongestDigitLength = 9999;
constexpr int64_t kLongLengthStep = 50;

// Appends nines: 3 digits give 999, 0 digits give 0.
int64_t LargestDecimal(int digits)
{
    int64_t largest = 0;
    for (int digit = 0; digit < digits; ++digit)
        largest = largest * 10 + 9;
    return largest;
}

bool IsUpperLetter(int32_t character) { return character >= 'A' && character <= 'Z'; }

bool FitsForm(const ElementDefinition& definition, int32_t value)
{
    const auto unsignedValue = static_cast<uint32_t>(value);
    switch (definition.form) {
    case ValueForm::Decimal:
        // With a field width of 4 the limit is 9999, or the mask if that is lower.
        return value >= 0 && value <= LargestDecimal(definition.fieldWidth) && unsignedValue <= definition.mask;
    case ValueForm::Signed24:
        return FitsSigned24(value);
    case ValueForm::Word:
        return true;
    case ValueForm::Switch:
        return value == 0 || value == 1;
    // Example: 12350 passes as a multiple of 50; 12345 does not, while 9999 passes without the
    // step.
    case ValueForm::LengthCode:
        // Above 9999 mm the sensor takes hundreds and a code letter for 00 or 50.
        return value >= 0 && unsignedValue <= definition.mask
            && (value <= kLongestDigitLength || value % kLongLengthStep == 0);
    case ValueForm::ModelLetters:
        // Two capitals packed with the first in the high byte: ('W' << 8) | 'B' passes; a
        // lower-case letter fails.
        return value >= 0 && value <= 0xFFFF && IsUpperLetter(value >> 8) && IsUpperLetter(value & 0xFF);
    default:
        // The value must fit the mask shifted down to bit 0; a negative value becomes a large
        // unsigned number and fails unless the shifted mask reaches that high.
        return unsignedValue <= definition.mask >> definition.shift;
    }
}

}  // namespace

// Elements outside the write table never go out through a write-all, so any value is taken for
// them.
bool TSSICom::WholeSetWriteTakes(int index, int32_t value)
{
    return !IsWrittenBySetWrite(index) || FitsForm(DefinitionOf(index), value);
}

bool TSSICom::ReadAll() { return ReadAllInOrder(false); }
bool TSSICom::ReadAllStrict() { return ReadAllInOrder(true); }

bool TSSICom::ReadLinValueOfFirstAddress() { return ReadLinValue(LinTableFirstAddress); }

// Every read runs, also after one has failed. A failed read-all puts the whole set back
// as it was.
bool TSSICom::ReadAllInOrder(bool strict)
{
    // The copy is what a failed read-all restores; a failed firmware read returns before any other
    // read runs.
    const ParameterStruct saved = Parameter;
    if (!ReadFirmwareVersion())
        return false;

    // Only a resolution the sensor reported as 0 is repaired; a read that failed leaves
    // the value of the previous set, which says nothing about this sensor.
    bool counted = ReadResolution();
    // The repaired 1 is written to the sensor; that write's result does not change counted.
    if (repairZeroResolution_ && counted && Parameter.Resolution.Value == 0) {
        Parameter.Resolution.Value = 1;
        WriteResolution();
    }
    // The read runs before CountsIn is asked, so a step updates Parameter even when its failure
    // would not count; only a failure that counts clears counted.
    for (const SetRead& step : kSetReads)
        if (RunsIn(*this, step, strict) && !(this->*DefinitionOf(step.element).read)() && CountsIn(*this, step, strict))
            counted = false;

    // Restoring also returns Parameter's resolution to the previous set's value, although a
    // repaired 1 has already been written to the sensor.
    if (!counted)
        Parameter = saved;
    return counted;
}

// Lists what a read-all reads, in order: firmware version, resolution, then the table's run steps.
// The extra Present check drops ProcessOptions outside family 39606, although its read runs there.
std::vector<int> TSSICom::ElementsOfReadAll(bool strict) const
{
    std::vector<int> elements{KnownElement("FirmwareVersion"), KnownElement("Resolution")};
    for (const SetRead& step : kSetReads)
        if (RunsIn(*this, step, strict) && Present(*this, step.present))
            elements.push_back(step.element);
    return elements;
}

bool TSSICom::WriteAll()
{
    // A callback that always agrees, so no step is stopped.
    return WriteAllReporting([](size_t, size_t) { return true; });
}

// Writes every writable element that this sensor's firmware has, even after a failure.
bool TSSICom::WriteAllReporting(const SetProgress& progress)
{
    std::vector<const SetWrite*> steps;
    for (const SetWrite& step : kSetWrites)
        if (Present(*this, step.present))
            steps.push_back(&step);
    bool allWritten = true;
    // Before each write progress gets the steps done and the total; false stops at once with
    // false, skipping the model check and the final report.
    for (size_t done = 0; done < steps.size(); ++done) {
        if (!progress(done, steps.size()))
            return false;
        // Calling the write first keeps an earlier failure from skipping it by short-circuit.
        allWritten = (this->*DefinitionOf(steps[done]->element).write)() && allWritten;
    }
    // The model before the read-back; the write-all fails unless the sensor then reports the same
    // one.
    const int32_t model = Parameter.Model.Value;
    allWritten = ReadModel() && Parameter.Model.Value == model && allWritten;
    // The final report, with done equal to the total; its answer is ignored.
    progress(steps.size(), steps.size());
    return allWritten;
}
