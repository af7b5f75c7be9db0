/*
 * Reads the sensor's linearization table address by address, with retries and stop checks, reads
 * the factor byte, and turns stored bytes into signed entries.
 */
#include "linearization_table.h"

#include <cstddef>
#include <cstdint>

#include "linearization_rules.h"

namespace {

// One read and five repeats of an address before the table is given up.
constexpr int kReadsPerAddress = 6;

bool ReadEntry(TSSICom& link, int address)
{
    // At most six attempts; the first success ends the loop.
    for (int read = 0; read < kReadsPerAddress; ++read)
        if (link.ReadLinValue(address))
            return true;
    return false;
}

}  // namespace

LinTableOutcome ReadLinTable(
    TSSICom& link, bool cached, const std::function<void(int address)>& entryRead, const std::function<bool()>& stop)
{
    for (int address = LinTableFirstEntry; address <= LinTableLastEntry; ++address) {
        // stop is not asked before the first address, so a started read always reaches at least
        // address 200.
        if (address > LinTableFirstEntry && stop())
            return LinTableOutcome::Stopped;
        if (!cached && !ReadEntry(link, address))
            return LinTableOutcome::Failed;
        entryRead(address);
    }
    return LinTableOutcome::Complete;
}

std::optional<uint32_t> ReadLinFactor(TSSICom& link)
{
    if (!link.ReadLinValue(LinFactorAddress))
        return std::nullopt;
    return static_cast<uint32_t>(link.Parameter.LinValue.Value);
}

int LinEntry(const TSSICom& link, int address)
{
    const auto index = static_cast<std::size_t>(address - TSSICom::LinTableFirstAddress);
    // The byte becomes a signed number: a stored 255 gives -1 and 128 gives -128.
    return static_cast<int8_t>(link.LinTable[index]);
}
