// Copying the older product's user data on the first start.
#include "runtime/app/housekeeping.h"

#include "runtime/natives/files/file_ops.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <sys/stat.h>

namespace CppProject {

QString UserDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString OldUserDataFolder() {
    const QString folder = UserDataFolder();
    if (folder.isEmpty()) return QString();
    return QDir::cleanPath(QFileInfo(folder).path() + QStringLiteral("/Zorbite"));
}

bool IsTemporaryEntry(const QString& relative) {
    const QString rel = relative.toLower();
    static const QStringList folders{"minecraft_unzip", "unzip", "update", "test_update"};
    // "crash.txt" is this platform's stand-in for the crash dump file.
    static const QStringList files{"tmp.file",  "tmp.png",    "tmp.ttf",      "conv.tmp",       "crash.dmp",
                                   "crash.txt", "update.zip", "download.png", "report_log.tmp"};
    if (folders.contains(rel.section(QLatin1Char('/'), 0, 0))) return true;
    return !rel.contains(QLatin1Char('/')) && files.contains(rel);
}

UserDataMigration MigrateUserData(const QString& fromPath, const QString& toPath) {
    UserDataMigration outcome;
    if (fromPath.isEmpty() || toPath.isEmpty()) return outcome;
    const QString from = QDir::cleanPath(fromPath), to = QDir::cleanPath(toPath);
    struct stat st;
    if (lstat(QFile::encodeName(to).constData(), &st) == 0 || !QFileInfo(from).isDir()) return outcome;

    const QString side = to + QStringLiteral(".migrating");
    if (lstat(QFile::encodeName(side).constData(), &st) == 0 && !FileOps::RemoveTree(side)) {
        outcome.errorText = QStringLiteral("could not empty ") + side;
        return outcome;
    }
    if (!FileOps::CreateFolders(side)) {
        outcome.errorText = QStringLiteral("could not make ") + side;
        return outcome;
    }
    const QDir base(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = base.relativeFilePath(path);
        if (IsTemporaryEntry(rel)) {
            if (!info.isDir()) ++outcome.temporaryFilesLeft;
            continue;
        }
        const QString target = side + QLatin1Char('/') + rel;
        if (info.isDir() && !info.isSymLink()) {
            FileOps::CreateFolders(target);
            continue;
        }
        FileOps::CreateFolders(QFileInfo(target).path());
        if (!QFile::copy(path, target)) {
            outcome.errorText = QStringLiteral("could not copy ") + rel;
            FileOps::RemoveTree(side);
            return outcome;
        }
        // The copy keeps the file's permissions, but never writable by others.
        if (stat(QFile::encodeName(target).constData(), &st) == 0 && (st.st_mode & S_IWOTH))
            chmod(QFile::encodeName(target).constData(), (st.st_mode & 07777) & ~mode_t(S_IWOTH));
        ++outcome.filesCopied;
    }
    if (std::rename(QFile::encodeName(side).constData(), QFile::encodeName(to).constData()) != 0) {
        outcome.errorText = QStringLiteral("could not rename ") + side + QStringLiteral(" to ") + to;
        FileOps::RemoveTree(side);
        return outcome;
    }
    outcome.copied = true;
    return outcome;
}

}  // namespace CppProject
