#include <benchmark/benchmark.h>

#include <chrono>

#include "linearization_table.h"
#include "sensor_link.h"
#include "sim_cost.h"

namespace {

using LinkSequence = bool (TSSICom::*)();

// Runs the sequence against the simulated sensor and reports its wall time and the ratio of
// that time to the minimum the protocol allows for what actually went over the wire.
void RunSequence(benchmark::State& state, LinkSequence sequence)
{
    BenchSensor bench;
    sim::PtyHost& sensor = bench.sensor;
    TSSICom& link = bench.link;
    uint64_t& waitedMs = bench.waitedMs;
    link.OpenSensorPort(kPort);
    if (!link.ReadAll()) {
        state.SkipWithError("the simulated sensor did not answer ReadAll");
        return;
    }

    MeasureAgainstMinimum(state, sensor, waitedMs, [&link, sequence] { return (link.*sequence)(); });
}

void BM_ReadAll(benchmark::State& state) { RunSequence(state, &TSSICom::ReadAll); }

void BM_WriteAll(benchmark::State& state) { RunSequence(state, &TSSICom::WriteAll); }

// The whole linearization table, 301 addresses read one by one as the export reads them.
void BM_LinTableRead(benchmark::State& state)
{
    BenchSensor bench;
    bench.link.OpenSensorPort(kPort);
    if (!bench.link.ReadLinValue(LinTableFirstEntry)) {
        state.SkipWithError("the simulated sensor did not answer a linearization read");
        return;
    }
    MeasureAgainstMinimum(state, bench.sensor, bench.waitedMs, [&link = bench.link] {
        return ReadLinTable(
                   link, false, [](int) {}, [] { return false; })
            == LinTableOutcome::Complete;
    });
}

BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WriteAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LinTableRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
