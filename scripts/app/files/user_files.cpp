// Importing, naming and finding the user files of the settings.
#include "scripts/app/files/user_files.h"

#include "runtime/natives/files/file_ops.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/log/app_log.h"

#include <QRegularExpression>

namespace CppProject {

namespace {

// The extensions a user file may have; one copy per stem remains.
const char* const KnownExtensions[] = {".png", ".jpg", ".jpeg", ".mp3", ".wav", ".ogg", ".flac", ".wma", ".m4a"};

StringType Str(const QString& text) { return StringType::FromQString(text); }

}  // namespace

QString UserFilePathKey(const QString& path) {
    QString key = path;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    key = key.toLower();
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    key.replace(slashes, QStringLiteral("/"));
    return key;
}

StringType user_file_import(const StringType& source, const StringType& stem) {
    const QString folder = user_directory_get().ToQString();
    const QString target = folder + stem.ToQString() + string_lower(filename_ext(source)).ToQString();
    const QString targetKey = UserFilePathKey(target);
    if (UserFilePathKey(source.ToQString()) == targetKey) return source;

    // A failed copy counts even when an older copy still stands at the
    // target: that file is not the one the user picked.
    const bool copied = lib_file_copy(source, Str(target)) == 1;
    if (!copied || lib_file_exists(Str(target)) == 0) {
        VarType line[] = {VarType("Could not copy to the user directory"), VarType(source), VarType(Str(target))};
        log(VarArgs(line, line + 3));
        return source;
    }
    for (const char* extension : KnownExtensions) {
        const QString other = folder + stem.ToQString() + QLatin1String(extension);
        if (UserFilePathKey(other) != targetKey) lib_file_delete(Str(other));
    }
    return Str(target);
}

StringType user_file_save_name(const StringType& path) {
    if (path.ToQString().isEmpty()) return StringType();
    if (UserFilePathKey(filename_path(path).ToQString()) == UserFilePathKey(user_directory_get().ToQString()))
        return filename_name(path);
    return path;
}

StringType user_file_find(const StringType& value) {
    const QString text = value.ToQString();
    if (text.isEmpty()) return StringType();
    const QString name = filename_name(value).ToQString();
    if (name.isEmpty()) return StringType();
    if (text.size() > name.size() && lib_file_exists(value) == 1) return value;
    const StringType inFolder = Str(user_directory_get().ToQString() + name);
    if (lib_file_exists(inFolder) == 1) return inFolder;
    return StringType();
}

ZB_SCRIPT(user_file_import);
ZB_SCRIPT(user_file_save_name);
ZB_SCRIPT(user_file_find);

}  // namespace CppProject
