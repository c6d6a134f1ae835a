// Files and folders: existence, deletion, renaming, whole-file string writes,
// SHA-256 digests, the one directory listing, and the pieces of file names.
#include "runtime/builtins/file_builtins.h"

#include "runtime/natives/files/file_ops.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sys/stat.h>

namespace CppProject {

void FileMakeWritable(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const mode_t wanted = info.st_mode | S_IRUSR | S_IWUSR;
    if (wanted != info.st_mode) ::chmod(native.constData(), wanted & 07777);
}

int64_t lib_file_exists(const QString& path) { return QFileInfo::exists(path) ? 1 : 0; }

int64_t lib_file_delete(const QString& path) {
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return 0;
    FileMakeWritable(path);
    QFile file(path);
    if (!file.remove()) {
        LogWarningAt(QStringLiteral("Could not delete file ") + path + QStringLiteral(": ") + file.errorString(),
                     "CppProject::lib_file_delete", __LINE__);
        return 0;
    }
    return 1;
}

bool file_exists(StringType path) { return lib_file_exists(path.ToQString()) != 0; }
bool file_delete(StringType path) { return lib_file_delete(path.ToQString()) != 0; }
bool file_rename(StringType from, StringType to) { return lib_file_rename(from, to) != 0; }

bool file_write_string(StringType path, StringType text) {
    const QString fileName = path.ToQString();
    FileMakeWritable(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(text.QStrPtr()->toUtf8());
    return true;
}

StringType file_sha256(StringType path) {
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly)) return StringType();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return StringType();
    return StringType::FromQString(QString::fromLatin1(hash.result().toHex()));
}

// ---- The directory listing ------------------------------------------------

namespace {

// The one listing of the process (interface thread only).
std::unique_ptr<QDirIterator>& Listing() {
    static auto* listing = new std::unique_ptr<QDirIterator>();
    return *listing;
}

StringType NextListed() {
    std::unique_ptr<QDirIterator>& listing = Listing();
    if (!listing || !listing->hasNext()) return StringType();
    listing->next();
    return StringType::FromQString(listing->fileName());
}

}  // namespace

StringType file_find_first(StringType mask, int64_t attributes) {
    file_find_close();
    const QString& text = *mask.QStrPtr();
    const int star = text.indexOf(QLatin1Char('*'));
    const QString folder = star < 0 ? text : text.left(star);
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
    if (attributes & 16) filters |= QDir::Dirs;
    Listing() = std::make_unique<QDirIterator>(folder, filters);
    return NextListed();
}

StringType file_find_next() { return NextListed(); }

void file_find_close() { Listing().reset(); }

// ---- File names -------------------------------------------------------------

namespace {

QString Slashed(const StringType& path) {
    QString text = *path.QStrPtr();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

}  // namespace

StringType filename_name(StringType path) { return StringType::FromQString(QFileInfo(Slashed(path)).fileName()); }

StringType filename_path(StringType path) {
    QString folder = QFileInfo(Slashed(path)).path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return StringType::FromQString(folder);
}

StringType filename_dir(StringType path) { return StringType::FromQString(QFileInfo(Slashed(path)).path()); }

StringType filename_ext(StringType path) {
    const QString suffix = QFileInfo(Slashed(path)).suffix();
    if (suffix.isEmpty()) return StringType();
    return StringType::FromQString(QLatin1Char('.') + suffix);
}

StringType filename_change_ext(StringType path, StringType ext) {
    const QString slashed = Slashed(path);
    const QFileInfo info(slashed);
    QString result = info.completeBaseName() + *ext.QStrPtr();
    if (slashed.contains(QLatin1Char('/'))) {
        QString folder = info.path();
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        result = folder + result;
    }
    return StringType::FromQString(result);
}

ZB_SCRIPT(file_sha256);
ZB_SCRIPT(file_write_string);

}  // namespace CppProject
