/*
 * Checks the file helpers inside a temporary folder made for each test. WriteFileSafely and
 * RefusedTarget are tried on FIFOs, folders, devices and symbolic links, and on a disk that fills
 * mid-write. ReadRegularFile is tried on FIFOs, endless devices, folders, the size limit and a
 * missing file. An empty reason from the writer means success.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../support/qt_printers.h"
#include "../support/file_size_limit.h"
#include "../support/watched_fifo.h"
#include "file_access.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields a marker instead of bytes, so a failed comparison shows
// readable text.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class FileAccess : public testing::Test {
protected:
    QString Path(const QString& name) const { return folder_.filePath(name); }
    std::string NativePath(const QString& name) const { return Path(name).toStdString(); }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        // An empty reason means the write succeeded.
        ASSERT_TRUE(WriteFileSafely(Path(name), bytes).isEmpty());
    }

    QTemporaryDir folder_;
};

// Replacing a device, a FIFO or a folder with a file would take it away from everyone
// else; each stays what it was, and the reason names what it is.
TEST_F(FileAccess, WriterRefusesTargetsThatAreNoRegularFiles)
{
    ASSERT_EQ(mkfifo(NativePath("fifo").c_str(), 0600), 0);
    fs::create_directory(NativePath("folder"));
    // The link is refused for what it points to, so its reason matches the FIFO's.
    fs::create_symlink(NativePath("fifo"), NativePath("link to fifo"));
    struct Case {
        QString path;
        QString reason;
    };
    for (const Case& c : {Case{Path("fifo"), "is a FIFO, not a regular file"},
             Case{Path("link to fifo"), "is a FIFO, not a regular file"},
             Case{Path("folder"), "is a folder, not a regular file"}}) {
        EXPECT_EQ(RefusedTarget(c.path), c.reason) << c.path.toStdString();
        EXPECT_EQ(WriteFileSafely(c.path, "data"), c.reason) << c.path.toStdString();
    }
    EXPECT_TRUE(fs::is_fifo(NativePath("fifo")));
    EXPECT_TRUE(fs::is_directory(NativePath("folder")));
    EXPECT_EQ(RefusedTarget("/dev/full"), "is a device, not a regular file");
    // The folder holds exactly what the test created, so no refused write created, replaced or
    // left a file.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
        (QStringList{"fifo", "folder", "link to fifo"}));
    EXPECT_TRUE(RefusedTarget(Path("new.qor")).isEmpty());
}

TEST_F(FileAccess, SymbolicLinkToARegularFileIsWrittenThrough)
{
    Write("target", "old");
    fs::create_symlink(NativePath("target"), NativePath("link"));
    Write("link", "new");
    EXPECT_TRUE(fs::is_symlink(NativePath("link")));
    EXPECT_EQ(Contents(Path("target")), "new");
}

// A disk that fills during the write: the old file stays whole and no temporary file
// is left behind.
TEST_F(FileAccess, FullDiskKeepsTheOldFile)
{
    Write("Sensor.qor", QByteArray(188, 'o'));
    QString error;
    {
        // The limit lasts only for this block, so the checks below run without it. The 188 new
        // bytes exceed the 100-byte limit.
        FileSizeLimit fullDisk(100);
        error = WriteFileSafely(Path("Sensor.qor"), QByteArray(188, 'n'));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Contents(Path("Sensor.qor")), QByteArray(188, 'o'));
    // Hidden files are listed too, so a leftover temporary file would show.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Sensor.qor"});
}

// Reading never waits for a writer nor reads an endless device.
TEST_F(FileAccess, ReaderTakesOnlyRegularFilesUpToTheLimit)
{
    WatchedFifo fifo(NativePath("fifo"));
    for (const QString& path : {Path("fifo"), QString("/dev/zero"), QString("/dev/urandom"), Path("folder")}) {
        // Created on each pass; create_directory leaves an existing folder as it is.
        fs::create_directory(NativePath("folder"));
        const auto read = ReadRegularFile(path, 100);
        ASSERT_TRUE(std::holds_alternative<FileUnreadable>(read)) << path.toStdString();
        EXPECT_FALSE(std::get<FileUnreadable>(read).reason.isEmpty());
    }
    // WasOpened staying false shows the reader refused the FIFO without opening it.
    EXPECT_FALSE(fifo.WasOpened());

    Write("limit", QByteArray(100, 'x'));
    Write("above", QByteArray(101, 'x'));
    // A file of exactly the limit is read whole; one byte more gives FileTooLong rather than
    // FileUnreadable.
    EXPECT_EQ(std::get<QByteArray>(ReadRegularFile(Path("limit"), 100)), QByteArray(100, 'x'));
    EXPECT_TRUE(std::holds_alternative<FileTooLong>(ReadRegularFile(Path("above"), 100)));
    const auto missing = ReadRegularFile(Path("missing"), 100);
    ASSERT_TRUE(std::holds_alternative<FileUnreadable>(missing));
    // The reason is the system's error text for a missing file.
    EXPECT_EQ(std::get<FileUnreadable>(missing).reason, "No such file or directory");
}

}  // namespace
