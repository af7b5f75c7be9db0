/*
 * Reads and writes parameter files, and saves a sensor's backup into a folder named after its
 * factory number under the generic data location. WriteBackup ties the helpers together: it
 * derives and creates the folder, picks a timestamped name not yet taken, builds the image from
 * the comment, the save date and the set, and writes it whole through WriteParameterFile.
 * ReadParameterFile turns a size-limited read into a size rejection or an access error before the
 * bytes go to OpenParameterImage, whose rejection it passes on unchanged.
 */
#include "parameter_file_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "file_access.h"

namespace {

// The sensor's answer names the folder; anything a path could misread becomes "_".
QString FolderNameOf(const std::string& factoryNumber)
{
    QString name;
    for (const char character : factoryNumber) {
        // Only ASCII letters, digits, '-' and '_' survive: "AB 12/3" becomes "AB_12_3", and each
        // byte of a non-ASCII character becomes its own "_".
        const bool plain = (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z')
            || (character >= 'a' && character <= 'z') || character == '-' || character == '_';
        name += plain ? QChar(character) : QChar('_');
    }
    // An empty reply would name the backups folder itself, so it gets a fixed name instead.
    return name.isEmpty() ? QStringLiteral("unknown") : name;
}

QString FreeBackupPath(const QDir& folder, const QDateTime& now)
{
    // The format has no colons, so the stamp can be a file name.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    QString path = folder.filePath(stamp + ".qor");
    // Counting starts at 2: with "<stamp>.qor" and "<stamp> (2).qor" present, the loop returns
    // "<stamp> (3).qor".
    for (int counter = 2; QFileInfo::exists(path); ++counter)
        path = folder.filePath(stamp + " (" + QString::number(counter) + ").qor");
    return path;
}

}  // namespace

QString WriteParameterFile(const QString& path, std::span<const uint8_t> image)
{
    return WriteFileSafely(path, QByteArrayView(image.data(), static_cast<qsizetype>(image.size())));
}

std::variant<ParameterFileContents, FileRejection, FileAccessError> ReadParameterFile(const QString& path)
{
    const auto read = ReadRegularFile(path, static_cast<qint64>(MaxParameterFileSize));
    // The two failures are tested first, so the get below only ever meets the QByteArray
    // alternative.
    if (std::holds_alternative<FileTooLong>(read))
        return FileRejection::TooBig;
    if (const auto* unreadable = std::get_if<FileUnreadable>(&read))
        return FileAccessError{unreadable->reason};
    const QByteArray& bytes = std::get<QByteArray>(read);
    std::variant<ParameterFileContents, FileRejection> opened
        = OpenParameterImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (auto* contents = std::get_if<ParameterFileContents>(&opened))
        return std::move(*contents);
    return std::get<FileRejection>(opened);
}

SaveDate SaveDateOf(const QDateTime& now)
{
    const QDate date = now.date();
    // Month and day fit a byte, since QDate keeps them within 1..12 and 1..31.
    return {static_cast<uint32_t>(date.year()), static_cast<uint8_t>(date.month()), static_cast<uint8_t>(date.day())};
}

QString BackupFolder(const TSSICom::ParameterStruct& set)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("QOR/backups/") + FolderNameOf(set.FactoryNumber.Reply));
}

Backup WriteBackup(const TSSICom::ParameterStruct& set, std::string_view comment, const QDateTime& now)
{
    const QString folderPath = BackupFolder(set);
    QDir folder(folderPath);
    // mkpath creates every missing parent and also succeeds when the folder exists already.
    if (!folder.mkpath(QStringLiteral(".")))
        return {{}, QStringLiteral("cannot create the folder ") + folderPath};
    const QString path = FreeBackupPath(folder, now);
    const std::vector<uint8_t> image = BuildParameterFile(FileComment(comment), SaveDateOf(now), set);
    // An empty error string means the write succeeded.
    if (const QString error = WriteParameterFile(path, image); !error.isEmpty())
        return {{}, path + ": " + error};
    return {path, {}};
}
