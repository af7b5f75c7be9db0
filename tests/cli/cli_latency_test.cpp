#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli_sensor_fixture.h"

extern char** environ;

namespace {

// ssi-sensor-sim started as the user starts it, with an adapter that holds every reply back.
class SlowAdapterSensor {
public:
    SlowAdapterSensor(int port, int latencyMs)
    {
        std::vector<std::string> words
            = {SSI_SENSOR_SIM, "--port", std::to_string(port), "--latency", std::to_string(latencyMs)};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::filesystem::path link = PortFolder() + "/COM" + std::to_string(port);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return;
        for (int wait = 0; wait < 500 && !std::filesystem::is_symlink(link); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        serving_ = std::filesystem::is_symlink(link);
    }
    ~SlowAdapterSensor()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    SlowAdapterSensor(const SlowAdapterSensor&) = delete;
    SlowAdapterSensor& operator=(const SlowAdapterSensor&) = delete;

    bool Serving() const { return serving_; }

private:
    pid_t pid_ = 0;
    bool serving_ = false;
};

constexpr int kSlowPort = 98;

// The replies come late, in order, and overlap later commands: every value printed is the
// sensor's, or the command fails. The same commands against the prompt sensor on COM 97
// give the true output. A tenth of a second is still slow enough for the retries.
class CliBehindSlowAdapter : public CliAgainstSensor, public testing::WithParamInterface<int> { };

TEST_P(CliBehindSlowAdapter, PrintsTheTrueValuesOrFails)
{
    const SlowAdapterSensor slow(kSlowPort, GetParam());
    ASSERT_TRUE(slow.Serving());
    for (const std::vector<std::string>& command : {std::vector<std::string>{"read", "--strict"}, {"get", "Length"},
             {"get", "Offset"}, {"get", "Model"}, {"get", "FactoryNumber"}}) {
        const CliRun truth = CliOnPort(command);
        ASSERT_EQ(truth.exitCode, 0) << truth.err;
        std::vector<std::string> onSlowPort = {"--port", std::to_string(kSlowPort)};
        onSlowPort.insert(onSlowPort.end(), command.begin(), command.end());
        const CliRun run = Cli(onSlowPort);
        EXPECT_TRUE(run.exitCode == 1 || (run.exitCode == 0 && run.out == truth.out)) << testing::PrintToString(
            command) << " exit " << run.exitCode << "\n" << run.out << run.err;
        if (GetParam() <= 100) {
            EXPECT_EQ(run.exitCode, 0) << testing::PrintToString(command) << run.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Latencies, CliBehindSlowAdapter, testing::Values(0, 100, 300, 500, 700, 1000),
    [](const testing::TestParamInfo<int>& latency) { return std::to_string(latency.param) + "ms"; });

}  // namespace
