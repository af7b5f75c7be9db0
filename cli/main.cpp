#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "cli_error.h"
#include "commands.h"
#include "element_output.h"
#include "session.h"
#include "settings_store.h"

namespace {

// The window's settings, opened when a command first needs them; a store that is left
// alone is reported once.
struct WarnedSettings {
    WarnedSettings()
    {
        if (!store.Problem().empty())
            cli::Warn(store.Problem());
    }
    SettingsStore store;
};

const SettingsStore& Settings()
{
    static const WarnedSettings settings;
    return settings.store;
}

// The port the window stored in its settings.
std::optional<int> StoredComPort() { return Settings().ComPort(); }

// The language the window stored; a value that is no number counts as English, as there.
std::optional<int> StoredLanguage()
{
    if (!Settings().Contains("Language"))
        return std::nullopt;
    return Settings().Value("Language").toInt();
}

// Every line on stderr is printable whatever the sensor or the arguments put into it.
int Fail(std::string_view message, cli::ExitCode code)
{
    std::cerr << "ssi-tesmira-cli: " << cli::PrintableText(message) << '\n';
    return static_cast<int>(code);
}

// What was printed must have reached its destination; a full disk is no success.
int FinishOutput()
{
    errno = 0;
    if (std::cout.flush())
        return 0;
    const std::string reason = errno != 0 ? std::strerror(errno) : "write error";
    return Fail("cannot write the output: " + reason, cli::ExitCode::LinkFailed);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    try {
        cli::RunCommandLine(arguments,
            {.out = std::cout,
                .in = std::cin,
                .storedPort = StoredComPort,
                .storedLanguage = StoredLanguage,
                .inputIsTerminal = ::isatty(STDIN_FILENO) == 1});
        return FinishOutput();
    } catch (const cli::CliError& error) {
        FinishOutput();
        return Fail(error.message, error.code);
    } catch (const std::exception& error) {
        FinishOutput();
        return Fail(error.what(), cli::ExitCode::LinkFailed);
    }
}
