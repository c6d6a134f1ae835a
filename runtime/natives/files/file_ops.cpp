// The file and folder natives: POSIX calls with the program's rules (owner
// bits only when making a file writable, atomic replacement by rename(2),
// links never followed when deleting).
#include "runtime/natives/files/file_ops.h"

#include "runtime/log/log.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CppProject {

namespace FileOps {

QString ScriptPath(const StringType& path) {
    QString text = path.ToQString();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

QByteArray Encode(const QString& path) { return QFile::encodeName(path); }

QString ErrorText(int error) {
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

void MakeWritable(const QString& path) {
    struct stat st;
    const QByteArray name = Encode(path);
    if (lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    mode_t wanted = st.st_mode | S_IRUSR | S_IWUSR;
    if (S_ISDIR(st.st_mode)) wanted |= S_IXUSR;
    if ((wanted & 07777) != (st.st_mode & 07777)) chmod(name.constData(), wanted & 07777);
}

namespace {

// Removes one entry (a tree for a folder) without following links. True when
// the entry is gone.
bool RemoveEntry(const QByteArray& name) {
    struct stat st;
    if (lstat(name.constData(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return unlink(name.constData()) == 0 || errno == ENOENT;
    // Entries of a folder are removed through the folder's own write bit.
    if ((st.st_mode & (S_IRWXU)) != S_IRWXU) chmod(name.constData(), (st.st_mode | S_IRWXU) & 07777);
    if (DIR* dir = opendir(name.constData())) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            QByteArray child = name;
            if (!child.endsWith('/')) child += '/';
            child += entry->d_name;
            RemoveEntry(child);  // goes on past entries that resist
        }
        closedir(dir);
    }
    return rmdir(name.constData()) == 0 || errno == ENOENT;
}

bool SameFile(const QByteArray& a, const QByteArray& b) {
    struct stat sa, sb;
    return stat(a.constData(), &sa) == 0 && stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Writes a copy of `from` beside `to` and renames it over `to`. On failure
// errno holds the reason and `to` is as it was.
bool CopyReplacing(const QString& from, const QString& to) {
    // Non-blocking, so a pipe or device opens at once and is refused below.
    const int source = open(Encode(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source < 0) return false;
    struct stat st;
    const int statError = fstat(source, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : 0;
    if (statError != 0) {
        const int error = statError;
        close(source);
        errno = error;
        return false;
    }
    const QByteArray temp = Encode(SideName(to, "copy"));
    // The source's permissions, writable by the owner only; the umask applies.
    const mode_t mode = (st.st_mode & 0777 & ~mode_t(S_IWGRP | S_IWOTH)) | S_IRUSR | S_IWUSR;
    const int target = open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (target < 0) {
        const int error = errno;
        close(source);
        errno = error;
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(source, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < got && ok;) {
            const ssize_t put = write(target, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                if (put == 0) errno = EIO;
                ok = false;
            } else {
                done += put;
            }
        }
        if (!ok) break;
    }
    int error = ok ? 0 : errno;
    close(source);
    if (close(target) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.constData(), Encode(to).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.constData());
        errno = error;
    }
    return ok;
}

}  // namespace

bool RemoveTree(const QString& path) {
    QByteArray name = Encode(path);
    while (name.size() > 1 && name.endsWith('/')) name.chop(1);
    RemoveEntry(name);
    struct stat st;
    return lstat(name.constData(), &st) != 0;
}

bool CreateFolders(const QString& path) {
    const QByteArray name = Encode(path);
    if (name.isEmpty()) return false;
    struct stat st;
    if (stat(name.constData(), &st) == 0) return S_ISDIR(st.st_mode);
    // Each missing level from the top down; an existing level must be a folder.
    for (int i = 1; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/') continue;
        const QByteArray prefix = name.left(i);
        if (prefix.endsWith('/')) continue;
        if (mkdir(prefix.constData(), 0755) != 0 && errno != EEXIST) return false;
    }
    return stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void RestrictCreationMask() {
    const mode_t mask = umask(0);
    umask(mask | S_IWGRP | S_IWOTH);
}

QString SideName(const QString& path, const char* tag) {
    static std::atomic<uint32_t> counter{0};
    QString base = path;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    for (;;) {
        const QString candidate = base + QStringLiteral(".%1-%2-%3")
                                              .arg(QLatin1String(tag))
                                              .arg(qint64(getpid()))
                                              .arg(counter.fetch_add(1));
        struct stat st;
        if (lstat(Encode(candidate).constData(), &st) != 0) return candidate;
    }
}

}  // namespace FileOps

using namespace FileOps;

namespace FileOps {

namespace {

// Copies a folder tree (files, folders, links as links) to `to`, which must
// not exist. On failure whatever was made is removed again.
bool CopyTree(const QByteArray& from, const QByteArray& to) {
    struct stat st;
    if (lstat(from.constData(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(4096, '\0');
        const ssize_t length = readlink(from.constData(), target.data(), size_t(target.size()));
        return length >= 0 && symlink(target.left(int(length)).constData(), to.constData()) == 0;
    }
    if (!S_ISDIR(st.st_mode))  // pipes and devices are refused by the copy
        return CopyReplacing(QFile::decodeName(from), QFile::decodeName(to));
    if (mkdir(to.constData(), (st.st_mode & 0777) | S_IRWXU) != 0) return false;
    bool ok = true;
    if (DIR* dir = opendir(from.constData())) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            QByteArray fromChild = from, toChild = to;
            fromChild.append('/').append(entry->d_name);
            toChild.append('/').append(entry->d_name);
            if (!CopyTree(fromChild, toChild)) {
                ok = false;
                break;
            }
        }
        closedir(dir);
    } else {
        ok = false;
    }
    if (!ok) RemoveEntry(to);
    return ok;
}

// Moves a folder over whatever folder is at `to`. The old target steps aside
// and is deleted only once the source stands under its name; across file
// systems the source is first copied beside the target. On any failure the
// old target is back under its name.
bool MoveFolder(const QString& from, const QString& to) {
    const QByteArray fromName = Encode(from), toName = Encode(to);
    QString copy;
    if (rename(fromName.constData(), toName.constData()) == 0) return true;
    int error = errno;
    if (error == EXDEV) {
        // The copy is made beside the target, so the swap below stays on one file system.
        copy = SideName(to, "moving");
        if (!CopyTree(fromName, Encode(copy))) {
            LogWarningAt(QStringLiteral("Could not copy directory ") + from + QStringLiteral(": ") + ErrorText(errno),
                         "CppProject::lib_file_rename", __LINE__);
            return false;
        }
    } else if (error != EEXIST && error != ENOTEMPTY && error != EISDIR && error != ENOTDIR) {
        LogWarningAt(QStringLiteral("Could not rename directory ") + from, "CppProject::lib_file_rename", __LINE__);
        return false;
    }
    QString aside;
    struct stat toStat;
    if (lstat(toName.constData(), &toStat) == 0) {
        if (!S_ISDIR(toStat.st_mode)) {
            LogWarningAt(QStringLiteral("Could not rename directory ") + from, "CppProject::lib_file_rename",
                         __LINE__);
            if (!copy.isEmpty()) RemoveTree(copy);
            return false;
        }
        aside = SideName(to, "replaced");
        if (rename(toName.constData(), Encode(aside).constData()) != 0) {
            LogWarningAt(QStringLiteral("Could not remove directory ") + to, "CppProject::lib_file_rename", __LINE__);
            if (!copy.isEmpty()) RemoveTree(copy);
            return false;
        }
    }
    const QByteArray placed = copy.isEmpty() ? fromName : Encode(copy);
    if (rename(placed.constData(), toName.constData()) != 0) {
        if (!aside.isEmpty()) rename(Encode(aside).constData(), toName.constData());
        if (!copy.isEmpty()) RemoveTree(copy);
        LogWarningAt(QStringLiteral("Could not rename directory ") + from, "CppProject::lib_file_rename", __LINE__);
        return false;
    }
    if (!aside.isEmpty() && !RemoveTree(aside))
        LogWarningAt(QStringLiteral("Could not remove directory ") + aside, "CppProject::lib_file_rename", __LINE__);
    if (!copy.isEmpty() && !RemoveTree(from))
        LogWarningAt(QStringLiteral("Could not remove directory ") + from, "CppProject::lib_file_rename", __LINE__);
    return true;
}

}  // namespace

bool Move(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty()) return false;
    const QByteArray fromName = Encode(from), toName = Encode(to);
    struct stat fromStat;
    if (lstat(fromName.constData(), &fromStat) != 0) return false;
    // The same file or folder under another spelling (or another hard link
    // of it): nothing to move, and nothing may be deleted.
    if (SameFile(fromName, toName)) return true;
    if (S_ISDIR(fromStat.st_mode)) return MoveFolder(from, to);

    MakeWritable(from);
    // rename(2) replaces an existing target in one step; the old target is
    // never deleted beforehand.
    if (rename(fromName.constData(), toName.constData()) == 0) return true;
    int error = errno;
    if (error == EXDEV) {
        if (CopyReplacing(from, to)) {
            unlink(fromName.constData());
            return true;
        }
        error = errno;
    }
    LogWarningAt(QStringLiteral("Could not rename file ") + from + QStringLiteral(": ") + ErrorText(error),
                 "CppProject::lib_file_rename", __LINE__);
    return false;
}

}  // namespace FileOps

double lib_file_rename(const StringType& fromText, const StringType& toText) {
    return FileOps::Move(ScriptPath(fromText), ScriptPath(toText)) ? 1 : 0;
}

double lib_file_copy(const StringType& fromText, const StringType& toText) {
    const QString from = ScriptPath(fromText);
    const QString to = ScriptPath(toText);
    const QByteArray fromName = Encode(from), toName = Encode(to);
    struct stat fromStat;
    if (from.isEmpty() || stat(fromName.constData(), &fromStat) != 0) return 0;
    if (SameFile(fromName, toName)) return 1;
    // The source is only read: its permissions stay as they are.
    if (!CopyReplacing(from, to)) {
        LogWarningAt(QStringLiteral("Could not copy file ") + from + QStringLiteral(": ") + ErrorText(errno),
                     "CppProject::lib_file_copy", __LINE__);
        return 0;
    }
    return 1;
}

double lib_file_delete(const StringType& pathText) {
    const QString path = ScriptPath(pathText);
    const QByteArray name = Encode(path);
    struct stat st;
    if (path.isEmpty() || lstat(name.constData(), &st) != 0) return 0;
    MakeWritable(path);
    if (unlink(name.constData()) != 0) {
        LogWarningAt(QStringLiteral("Could not delete file ") + path + QStringLiteral(": ") + ErrorText(errno),
                     "CppProject::lib_file_delete", __LINE__);
        return 0;
    }
    return 1;
}

double lib_file_exists(const StringType& pathText) {
    const QString path = ScriptPath(pathText);
    struct stat st;
    return !path.isEmpty() && stat(Encode(path).constData(), &st) == 0 ? 1 : 0;
}

double lib_directory_create(const StringType& pathText) {
    const QString path = ScriptPath(pathText);
    if (!CreateFolders(path)) {
        LogWarningAt(QStringLiteral("Could not create directory ") + path, "CppProject::lib_directory_create",
                     __LINE__);
        return 0;
    }
    return 1;
}

double lib_directory_delete(const StringType& pathText) {
    const QString path = ScriptPath(pathText);
    if (path.isEmpty()) return 0;
    const QByteArray name = Encode(path);
    struct stat st;
    if (lstat(name.constData(), &st) != 0) return 1;
    if (S_ISLNK(st.st_mode)) {
        // A link to a folder goes as a link; what it points at stays.
        if (unlink(name.constData()) == 0) return 1;
    } else if (!S_ISDIR(st.st_mode)) {
        return 1;  // no folder at the path; a file there is not this native's to delete
    } else if (RemoveTree(path)) {
        return 1;
    }
    LogWarningAt(QStringLiteral("Could not delete directory ") + path, "CppProject::lib_directory_delete", __LINE__);
    return 0;
}

double lib_directory_exists(const StringType& pathText) {
    const QString path = ScriptPath(pathText);
    struct stat st;
    return !path.isEmpty() && stat(Encode(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

}  // namespace CppProject
