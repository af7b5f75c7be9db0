/*
 * Writes and reads files, refusing any path that exists but is not a regular file. A write goes
 * through QSaveFile: the data lands in a temporary file, is synced to disk, and only then is
 * committed over the target. A read is capped at a maximum size. Failures come back as text, an
 * empty string meaning a write succeeded.
 */
#include "file_access.h"

#include <QFile>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

std::filesystem::path NativePath(const QString& path)
{
    // QFile::encodeName gives the path in the platform's file name encoding, the form
    // std::filesystem takes here.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString NotRegularReason(std::filesystem::file_type type)
{
    switch (type) {
    case std::filesystem::file_type::directory:
        return QStringLiteral("is a folder, not a regular file");
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return QStringLiteral("is a device, not a regular file");
    case std::filesystem::file_type::fifo:
        return QStringLiteral("is a FIFO, not a regular file");
    case std::filesystem::file_type::socket:
        return QStringLiteral("is a socket, not a regular file");
    default:
        return QStringLiteral("is not a regular file");
    }
}

// The data must be on the disk before the new file replaces the old one: a full disk may
// show only here.
bool SyncToDisk(QSaveFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return fsync(file.handle()) == 0;
#endif
}

QString SystemError() { return QString::fromStdString(std::generic_category().message(errno)); }

}  // namespace

QString RefusedTarget(const QString& path)
{
    std::error_code error;
    // A missing file and a regular one are both accepted, and that test comes before the error
    // test, so a not-found status is never refused; status follows symbolic links, so a link to a
    // regular file passes.
    const std::filesystem::file_status status = std::filesystem::status(NativePath(path), error);
    if (status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::regular)
        return {};
    if (error)
        return QString::fromStdString(error.message());
    return NotRegularReason(status.type());
}

QString WriteFileSafely(const QString& path, QByteArrayView bytes)
{
    if (const QString refusal = RefusedTarget(path); !refusal.isEmpty())
        return refusal;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return file.errorString();
    // Checked before the commit: on failure the function returns early and the uncommitted
    // temporary is discarded, leaving any old file untouched.
    if (!SyncToDisk(file))
        return SystemError();
    if (!file.commit())
        return file.errorString();
    return {};
}

std::variant<QByteArray, FileTooLong, FileUnreadable> ReadRegularFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (const QString refusal = RefusedTarget(path); !refusal.isEmpty())
        return FileUnreadable{refusal};
    if (file.size() > maxBytes)
        return FileTooLong{};
    if (!file.open(QIODevice::ReadOnly))
        return FileUnreadable{file.errorString()};
    // The file may have grown since its size was taken.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return FileUnreadable{file.errorString()};
    // With maxBytes 1000 and the file grown to 1200 bytes since its size was taken, 1001 bytes are
    // read, which is over the limit, so the result is FileTooLong.
    if (bytes.size() > maxBytes)
        return FileTooLong{};
    return bytes;
}
