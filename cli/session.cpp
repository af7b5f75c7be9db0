/*
 * Session holds the sensor link of one command and opens it lazily on the first Link() call. The
 * link opens by device path, by --port, or by the port stored in the settings, where port 0 means
 * demo mode; after opening, a sensor left in its streaming test mode is brought back. The free
 * helpers build on this link. Require and RequireWholeSet turn failed transfers into link errors,
 * ReadCompleteSet and ReadElements read, and WriteInput and WriteVerified write and then check the
 * result. An open failure counts as bad input when the path names no serial device, and as a link
 * failure otherwise.
 */
#include "session.h"

#include <iostream>

#include "cli_error.h"
#include "element_operations.h"
#include "element_output.h"
#include "file_commands.h"
#include "test_mode.h"

namespace cli {

namespace {

std::string OpenErrorReason(const TSerialCom& port)
{
    // Known open errors map to short reasons. Any other error falls back to the port's own text,
    // or to "unknown error" when that text is empty.
    switch (port.LastOpenError()) {
    case TSerialCom::OpenError::NoSuchDevice:
        return "no such file";
    case TSerialCom::OpenError::InUse:
        return "in use by another program";
    case TSerialCom::OpenError::NotSerialDevice:
        return "not a serial device";
    case TSerialCom::OpenError::AccessDenied:
        return "permission denied";
    default:
        return port.LastOpenErrorText().empty() ? "unknown error" : port.LastOpenErrorText();
    }
}

// A path that names no terminal device is the user's mistake, not the sensor's.
bool IsBadDevicePath(const TSerialCom& port)
{
    // This applies only to a port opened by path; a numbered port that fails is always a link
    // failure.
    return port.OpenedByPath()
        && (port.LastOpenError() == TSerialCom::OpenError::NoSuchDevice
            || port.LastOpenError() == TSerialCom::OpenError::NotSerialDevice);
}

}  // namespace

Session::Session(const Options& options, const Surroundings& surroundings) :
    options_(options), surroundings_(surroundings)
{
    link_.SetSleep(surroundings.sleep);
    // A command writes only what it names: read, diff and save write nothing at all, and a
    // load backs up the set as the sensor holds it before its first write.
    link_.RepairZeroResolution(false);
}

TSSICom& Session::Link()
{
    // Open either succeeds or ends the command, so open_ is set only after a successful open and
    // the port is never opened twice.
    if (!open_) {
        Open();
        open_ = true;
    }
    return link_;
}

void Session::Print(std::span<const int> indices, const std::string& backup)
{
    std::vector<std::string> backupMember;
    // The member is added only when a backup path exists, so the JSON output never carries an
    // empty "backup".
    if (!backup.empty())
        backupMember.push_back(PathMember("backup", backup));
    if (options_.json)
        Out() << FormatElementsJson(link_.Parameter, indices, backupMember);
    else
        Out() << (backup.empty() ? "" : "Backup: " + PrintableText(backup, Encoding::Utf8) + "\n")
              << FormatElementsText(link_.Parameter, indices);
}

// The window keeps the low byte of its stored Language, whatever number is stored.
uint8_t Session::LanguageCode() const
{
    if (options_.language)
        return *options_.language;
    // An unset storedLanguage function or an empty result gives code 0. For example, a stored
    // value of 0x0107 gives code 7.
    const std::optional<int> stored = surroundings_.storedLanguage ? surroundings_.storedLanguage() : std::nullopt;
    return stored ? static_cast<uint8_t>(*stored & 0xFF) : 0;
}

// Port 0 opens nothing; the link then runs in demo mode.
void Session::Open()
{
    if (!options_.device.empty()) {
        if (!link_.OpenSensorDevice(options_.device))
            FailOpen("could not open " + options_.device);
    } else {
        const uint8_t port = ChoosePort();
        // Demo defaults are loaded before the open attempt; IsDemo then keeps the failed open of
        // port 0 from being an error.
        if (port == 0)
            link_.LoadDemoDefaults();
        if (!link_.OpenSensorPort(port) && !link_.IsDemo())
            FailOpen("could not open port " + PortDescription(port));
    }
    // This runs after every successful open, whether by device path, by port, or in demo mode.
    BringBackLeftStream();
}

// A program that ended during the sensor's test mode leaves it streaming; the command goes
// on once it answers again, and a sensor that would stream again at its next start is told.
void Session::BringBackLeftStream()
{
    const LeftStream left = BringBackFromStream(link_);
    if (!left.found)
        return;
    const std::string streaming = "the sensor was still streaming its measurement (test mode) and ";
    if (!left.answering)
        Warn(streaming + "could not be brought back to commands");
    else
        Warn(streaming + "has been brought back to commands"
            + (left.testModeStored ? ", but its stored Mode still holds the test bit, so it streams again when "
                                     "switched on: 'ssi-tesmira-cli normal-output' restores its normal output"
                                   : ""));
}

void Session::FailOpen(const std::string& what) const
{
    // The message reads "<what>: <reason>", for example "could not open port COM 3: in use by
    // another program".
    const std::string message = what + ": " + OpenErrorReason(link_);
    if (IsBadDevicePath(link_))
        FailBadInput(message);
    FailLink(message);
}

uint8_t Session::ChoosePort()
{
    if (options_.port)
        return static_cast<uint8_t>(*options_.port);
    const std::optional<int> stored = surroundings_.storedPort();
    if (!stored)
        FailBadInput("no port given and no COM-Port in the settings: use --port N or --device PATH");
    // A stored value such as 300 would wrap to 44 in a uint8_t, so anything outside 0..255 is
    // refused instead.
    if (*stored < 0 || *stored > 255)
        FailBadInput("the COM-Port " + std::to_string(*stored) + " of the settings is no port number");
    return static_cast<uint8_t>(*stored);
}

std::string Session::PortDescription(uint8_t port) const
{
    const std::string& device = link_.DeviceName();
    // The result is "COM 3", followed by the device name in parentheses when the link knows one.
    return "COM " + std::to_string(port) + (device.empty() ? "" : " (" + device + ")");
}

void Require(bool succeeded, std::string_view operation, std::string_view reason)
{
    if (!succeeded)
        FailLink(std::string(operation) + " failed: " + std::string(reason));
}

void RequireWholeSet(const TSSICom& link, bool strict, std::string_view operation)
{
    std::string missing;
    // ElementsOfReadAll(strict) lists the elements the read covers on this firmware. Each one
    // without a valid answer is named, separated by commas, for example "no valid answer for Mode,
    // Scale".
    for (const int index : link.ElementsOfReadAll(strict))
        if (!link.Parameter[index].Valid)
            missing += (missing.empty() ? "" : ", ") + std::string(TSSICom::ElementName(index));
    if (!missing.empty())
        FailLink(std::string(operation) + " incomplete: no valid answer for " + missing);
}

TSSICom& LinkWithFirmwareVersion(Session& session)
{
    TSSICom& link = session.Link();
    Require(link.ReadFirmwareVersion(), "ReadFirmwareVersion", kNoAnswer);
    return link;
}

TSSICom& MeasuringLink(Session& session, std::string_view command)
{
    // IsDemo is asked through Link(), so the port is opened, or demo mode chosen, before the
    // check.
    if (session.Link().IsDemo())
        FailBadInput(std::string(command) + " needs a sensor: demo mode (port 0) has no measurement");
    return LinkWithFirmwareVersion(session);
}

void ReadElements(TSSICom& link, std::initializer_list<std::string_view> names)
{
    // The first unanswered element ends the command, so the elements after it are not read.
    for (const std::string_view name : names)
        Require(ReadElementOf(link, TSSICom::ElementIndex(name)), "Read" + std::string(name), kNoAnswer);
}

void Warn(std::string_view message) { std::cerr << "ssi-tesmira-cli: warning: " << PrintableText(message) << '\n'; }

TSSICom& ReadCompleteSet(Session& session)
{
    TSSICom& link = session.Link();
    // ReadAll's own result is checked first, and then the validity of each element.
    Require(link.ReadAll(), "ReadAll", kIncompleteSet);
    RequireWholeSet(link, false, "ReadAll");
    return link;
}

void WriteInput(TSSICom& link, const ElementInput& input, std::string_view given)
{
    const std::string operation = "Write" + std::string(TSSICom::ElementName(input.index));
    // The input goes into the set before the write, because the write sends the set's value.
    // HoldsInput then checks the set after the write against the input.
    AssignElementInput(link.Parameter, input);
    Require(WriteElementOf(link, input.index), operation, "no confirmation from the sensor");
    if (!HoldsInput(link.Parameter, input))
        FailLink(operation + " failed: the sensor holds " + ElementText(link.Parameter, input.index) + ", not "
            + std::string(given));
}

void WriteVerified(TSSICom& link, std::span<const int> indices)
{
    for (const int index : indices) {
        // Each element is rewritten with the value it currently holds in the set, and the decimal
        // text of that value is used for the failure message.
        const int32_t value = link.Parameter[index].Value;
        WriteInput(link, {.index = index, .value = value}, std::to_string(value));
    }
}

}  // namespace cli
