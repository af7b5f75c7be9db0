#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <variant>

// Files the program writes and reads: parameter files, backups, exports, records and
// reports. Only regular files are touched. A device, a FIFO, a socket or a folder in
// their place is refused: replacing /dev/null with a file would take it from every other
// program, and reading a FIFO or /dev/zero never ends. A symbolic link counts as what it
// points to.

// Empty when path may be written: it does not exist yet, or it is a regular file.
// Otherwise why not.
QString RefusedTarget(const QString& path);

// Writes bytes to path whole or not at all: into a new file beside the target, flushed and
// synced to the disk, which then takes the target's place. A file that was there stays as
// it was when any step fails (a full disk, a missing folder, no permission). Returns why
// the file was not written, empty on success.
QString WriteFileSafely(const QString& path, QByteArrayView bytes);

// The file is longer than the reader takes.
struct FileTooLong { };
// The file cannot be read; reason says why.
struct FileUnreadable {
    QString reason;
};

// The whole content of a regular file of at most maxBytes; nothing is read from a longer
// one, nor from anything that is no regular file.
std::variant<QByteArray, FileTooLong, FileUnreadable> ReadRegularFile(const QString& path, qint64 maxBytes);
