#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bootloader_download.h"
#include "hex_fixtures.h"
#include "protocol_cost.h"
#include "sim_cost.h"

namespace {

// The whole application area below a bootloader of 256 words on the ATMega162: 124 pages of
// 128 bytes (15.5 KB). The four pages above it belong to the bootloader, which refuses them.
constexpr uint32_t kApplicationPages = 124;

// The least time the download can take: every record and the end marker on the wire at
// 38400 baud, each page programmed, and one answer byte for each page and the end marker.
double WireMinimumSeconds(const FirmwareImage& image, const FirmwareTarget& target)
{
    const ProtocolCost wire{.bytesSent = uint64_t{image.PageCount} * static_cast<uint64_t>(target.RecordSize) + 2,
        .bytesReceived = uint64_t{image.PageCount} + 1};
    const std::chrono::duration<double> programming = sim::kPageProgrammingTime * image.PageCount;
    return wire.WireSeconds(BootloaderBaudRate) + programming.count();
}

// The download of the image into the simulated bootloader (its entry not counted), with its
// wall time and the ratio of that time to the wire minimum.
void BM_Download(benchmark::State& state)
{
    BenchSensor bench;
    sim::PtyHost& sensor = bench.sensor;
    TSSICom& link = bench.link;
    FirmwareTarget target;
    if (!link.OpenSensorPort(kPort) || DetectBootloader(link, target).outcome != DetectionOutcome::Found) {
        state.SkipWithError("the simulated bootloader was not found");
        return;
    }
    const auto image = std::make_unique<FirmwareImage>();
    const std::vector<uint8_t> data = hex_fixtures::Pattern(kApplicationPages * 128);
    LoadHexImage(hex_fixtures::HexFile(0x0000, data), target, *image);

    double wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool ready = EnterDownload(link, false) == BootloaderEntry::Ready;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const DownloadResult result = SendImage(link, *image, target,
            {.attempt = [](uint32_t, int) {}, .progress = [](uint32_t) {}, .stopped = [] { return false; }});
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ready || result.finalAnswer != FirmwareComplete || result.writes != image->PageCount + 1)
            state.SkipWithError("the download did not complete at the first attempt of every page");
    }
    if (!std::equal(data.begin(), data.end(), sensor.Flash().begin()))
        state.SkipWithError("the flash does not hold the image");
    const double perRun = wallSeconds / static_cast<double>(state.iterations());
    const double minimum = WireMinimumSeconds(*image, target);
    state.counters["pages"] = image->PageCount;
    state.counters["wall_s"] = perRun;
    state.counters["minimum_s"] = minimum;
    state.counters["ratio_to_minimum"] = perRun / minimum;
}

BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
