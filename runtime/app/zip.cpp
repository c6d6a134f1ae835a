// Zip extraction through libzip and gzip decompression through zlib, streamed
// through one small buffer.
#include "runtime/app/zip.h"

#include "runtime/natives/files/file_ops.h"
#include "runtime/log/log.h"

#include <QDir>
#include <QStringList>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace CppProject {

using FileOps::Encode;
using FileOps::ErrorText;

namespace {

constexpr const char* UnzipName = "CppProject::lib_unzip";

// Writes all bytes; false with errno set when the system refuses.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        data += put;
        size -= size_t(put);
    }
    return true;
}

// Opens a file for writing, emptied, never through a link and never writable
// by others. -1 with errno on failure.
int OpenTarget(const QString& path) {
    FileOps::MakeWritable(path);
    const int fd = open(Encode(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0664);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && (st.st_mode & S_IWOTH)) fchmod(fd, st.st_mode & 07777 & ~mode_t(S_IWOTH));
    return fd;
}

enum class FolderState { Ready, ThroughLink, Failed };

// Makes the folders from `base` (with its final "/") down to `folder`, one
// level at a time, refusing any level that is a symbolic link.
FolderState PrepareFolders(const QString& base, const QString& folder) {
    if (!FileOps::CreateFolders(base)) return FolderState::Failed;
    QString path = base;
    path.chop(1);
    const QStringList parts = folder.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray name = Encode(path);
        struct stat st;
        if (lstat(name.constData(), &st) != 0) {
            if (mkdir(name.constData(), 0775) == 0) continue;
            if (errno != EEXIST || lstat(name.constData(), &st) != 0) return FolderState::Failed;
        }
        if (S_ISLNK(st.st_mode)) return FolderState::ThroughLink;
        if (!S_ISDIR(st.st_mode)) return FolderState::Failed;
    }
    return FolderState::Ready;
}

}  // namespace

namespace ZipDetail {

QString ContainedPath(const QString& folderWithSlash, const QString& entryName) {
    if (entryName.isEmpty() || entryName.startsWith(QLatin1Char('/'))) return QString();
    const QString full = QDir::cleanPath(folderWithSlash + entryName);
    // Exact comparison: this file system tells letter cases apart.
    if (!full.startsWith(folderWithSlash) || full.size() == folderWithSlash.size()) return QString();
    return full;
}

int64_t FreeBytes(const QString& path) {
    QString probe = path;
    for (;;) {
        struct statvfs fs;
        if (statvfs(Encode(probe).constData(), &fs) == 0) return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
        const int slash = probe.lastIndexOf(QLatin1Char('/'), probe.endsWith(QLatin1Char('/')) ? -2 : -1);
        if (slash < 0) return -1;
        probe = slash == 0 ? QStringLiteral("/") : probe.left(slash);
    }
}

}  // namespace ZipDetail

double lib_unzip(const StringType& archiveText, const StringType& folderText) {
    const QString archive = FileOps::ScriptPath(archiveText);
    QString folder = FileOps::ScriptPath(folderText);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    QString base = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');

    int openError = 0;
    zip_t* zip = zip_open(Encode(archive).constData(), ZIP_RDONLY, &openError);
    if (!zip) {
        LogWarningAt(QStringLiteral("Could not unzip ") + archive, UnzipName, __LINE__);
        return -1;
    }
    const zip_int64_t count = std::max<zip_int64_t>(0, zip_get_num_entries(zip, 0));

    // The declared sizes must fit before anything is written.
    // A sum past 64 bits can fit no disk: it is refused as too large.
    uint64_t declared = 0;
    bool overflow = false;
    for (zip_int64_t i = 0; i < count && !overflow; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) continue;
        if ((st.valid & ZIP_STAT_NAME) && st.name && QByteArray(st.name).endsWith('/')) continue;
        overflow = __builtin_add_overflow(declared, uint64_t(st.size), &declared);
    }
    if (overflow) declared = UINT64_MAX;
    const int64_t freeBytes = ZipDetail::FreeBytes(base);
    if (overflow || declared > ZipDetail::MaxExtractedBytes || (freeBytes >= 0 && declared > uint64_t(freeBytes))) {
        LogWarningAt(QStringLiteral("Could not unzip ") + archive + QStringLiteral(": its files need %1 bytes, %2 are free")
                                                                     .arg(qulonglong(declared))
                                                                     .arg(qint64(freeBytes)),
                     UnzipName, __LINE__);
        zip_discard(zip);
        return -1;
    }

    int64_t total = count;
    int64_t extracted = 0;
    char buffer[1024];
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name) {
            LogWarningAt(QStringLiteral("Could not extract file number %1").arg(qint64(i)), UnzipName, __LINE__);
            continue;
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/'))) {
            --total;
            continue;
        }
        const QString target = ZipDetail::ContainedPath(base, name);
        if (target.isEmpty()) {
            LogWarningAt(QStringLiteral("Skipped file outside the folder: ") + name, UnzipName, __LINE__);
            continue;
        }
        const QString holder = target.left(target.lastIndexOf(QLatin1Char('/')));
        const FolderState folderState = PrepareFolders(base, holder);
        struct stat existing;
        if (folderState == FolderState::ThroughLink ||
            (lstat(Encode(target).constData(), &existing) == 0 && S_ISLNK(existing.st_mode))) {
            LogWarningAt(QStringLiteral("Skipped file through a symbolic link: ") + name, UnzipName, __LINE__);
            continue;
        }
        if (folderState == FolderState::Failed)
            LogWarningAt(QStringLiteral("Could not create path ") + holder, UnzipName, __LINE__);

        zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!entry) {
            LogWarningAt(QStringLiteral("Could not extract file ") + name + QStringLiteral(": ") +
                             QString::fromUtf8(zip_strerror(zip)),
                         UnzipName, __LINE__);
            continue;
        }
        const int fd = OpenTarget(target);
        if (fd < 0) {
            LogWarningAt(QStringLiteral("Could not extract file ") + name + QStringLiteral(": ") + ErrorText(errno),
                         UnzipName, __LINE__);
            zip_fclose(entry);
            continue;
        }
        const uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        uint64_t written = 0;
        bool ok = true;
        while (ok && written < size) {
            const zip_uint64_t want = std::min<uint64_t>(sizeof buffer, size - written);
            const zip_int64_t got = zip_fread(entry, buffer, want);
            // A read that gives nothing before the declared end is a failure,
            // never a reason to try again.
            if (got <= 0 || !WriteAll(fd, buffer, size_t(got)))
                ok = false;
            else
                written += uint64_t(got);
        }
        // One more read confirms the end: libzip checks the entry's CRC there,
        // and data beyond the declared size means a lying header.
        if (ok && zip_fread(entry, buffer, 1) != 0) ok = false;
        // An entry made on Unix keeps its permission bits (a program stays
        // executable), owner read and write added, never writable by others.
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (ok && zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0777) != 0)
            fchmod(fd, mode_t(((attributes >> 16) & 0755) | 0600));
        zip_fclose(entry);
        if (close(fd) != 0) ok = false;
        if (!ok) {
            LogWarningAt(QStringLiteral("Could not extract file ") + name, UnzipName, __LINE__);
            continue;
        }
        ++extracted;
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return -1;
    }
    LogWrite(QStringLiteral("Extracted %1/%2 files").arg(qint64(extracted)).arg(qint64(total)));
    return extracted == total ? 1 : 0;
}

double lib_gzunzip(const StringType& source, const StringType& target) {
    Gzip::Decompress(FileOps::ScriptPath(source), FileOps::ScriptPath(target));
    return 0;
}

namespace Gzip {

bool Decompress(const QString& source, const QString& target) {
    const int fd = OpenTarget(target);
    if (fd < 0) {
        LogWarningAt(QStringLiteral("Could not decompress file ") + source + QStringLiteral(": ") + ErrorText(errno),
                     "CppProject::Gzip::Decompress", __LINE__);
        return false;
    }
    gzFile gz = gzopen(Encode(source).constData(), "rb");
    if (!gz) {
        LogWarningAt(QStringLiteral("gzopen failed"), "CppProject::Gzip::Decompress", __LINE__);
        close(fd);
        return false;
    }
    char buffer[1024];
    for (;;) {
        const int got = gzread(gz, buffer, sizeof buffer);
        if (got <= 0 || !WriteAll(fd, buffer, size_t(got))) break;
    }
    gzclose(gz);
    close(fd);
    return true;
}

}  // namespace Gzip

}  // namespace CppProject
