/*
 * Exports the sensor's linearization table to a text file. The target path is checked before the
 * sensor is asked, so a bad folder or refused target costs no sensor traffic. ReadTable then reads
 * the table with a progress line on stderr and fails on a stop or an incomplete read. The text is
 * built from the read table and written in one go. On success the written path is printed, or
 * given as a JSON "file" member with --json.
 */
#include "lin_export_command.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <iostream>

#include "cli_error.h"
#include "element_output.h"
#include "file_access.h"
#include "file_commands.h"
#include "lin_export.h"
#include "stop_signals.h"

namespace cli {

namespace {

// "entry N of 301" on stderr, one line rewritten in place; the line ends with the read.
class EntryProgress {
public:
    // The stderr line is ended only if a count was ever shown, so an early failure leaves no empty
    // line.
    ~EntryProgress()
    {
        if (shown_)
            std::cerr << '\n' << std::flush;
    }
    EntryProgress() = default;
    EntryProgress(const EntryProgress&) = delete;
    EntryProgress& operator=(const EntryProgress&) = delete;

    void Show(int address)
    {
        // Addresses outside the table's entries are not counted. LinTableFirstEntry shows as
        // "entry 1".
        if (address < LinTableFirstEntry || address > LinTableLastEntry)
            return;
        shown_ = true;
        std::cerr << "\rentry " << address - LinTableFirstEntry + 1 << " of " << LinTableEntries << std::flush;
    }

private:
    bool shown_ = false;
};

void ReadTable(TSSICom& link)
{
    const StopSignals stopSignals;
    LinTableOutcome outcome = LinTableOutcome::Failed;
    {
        EntryProgress progress;
        outcome = ReadLinExport(
            link, false, [&progress](int address) { progress.Show(address); }, StopSignals::Requested);
    }
    if (outcome == LinTableOutcome::Stopped)
        FailLink("lin-export stopped, no file was written");
    // Any outcome other than Complete, including the initial Failed, fails here.
    Require(outcome == LinTableOutcome::Complete, "lin-export",
        "the sensor did not give its linearization table, no file was written");
}

}  // namespace

// The target is checked before the sensor is asked, and written whole once the table is read.
void RunLinExport(Session& session, Arguments arguments)
{
    const FileArguments parsed = ParseFileArguments("lin-export", arguments, FileOption::None);
    const QFileInfo target(QFile::decodeName(parsed.file.c_str()));
    // Only the containing folder must exist. A missing file is fine, as it is written new.
    if (!target.absoluteDir().exists())
        FailBadInput(parsed.file + ": no such folder");
    const QString path = target.absoluteFilePath();
    // A non-empty text from RefusedTarget is the reason the path may not be written.
    if (const QString refusal = RefusedTarget(path); !refusal.isEmpty())
        FailBadInput(parsed.file + ": " + refusal.toStdString());
    TSSICom& link = session.Link();
    ReadTable(link);
    const std::string text = LinExportText(link, session.LanguageCode());
    // An empty error text means the whole file was written.
    if (const QString error = WriteFileSafely(path, QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        !error.isEmpty())
        FailBadInput(parsed.file + ": " + error.toStdString());
    // The path is turned back into local file name bytes for the output.
    const std::string written = QFile::encodeName(path).toStdString();
    if (session.Json())
        session.Out() << JsonObject(std::array{PathMember("file", written)}) << '\n';
    else
        session.Out() << PrintableText(written, Encoding::Utf8) << '\n';
}

}  // namespace cli
