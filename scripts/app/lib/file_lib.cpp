// The guarded file and folder wrappers, folder listings, whole text files
// and folder names.
#include "scripts/app/lib/file_lib.h"

#include "runtime/app/shell_globals.h"
#include "runtime/app/zip.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/vec_type.h"
#include "runtime/natives/files/file_ops.h"

#include <QDir>
#include <QFileInfo>

namespace CppProject {

namespace {

StringType Text(const VarType& v) { return v.ToStr(); }
bool Empty(const VarType& v) { return v.ToStr().ToQString().isEmpty(); }

}  // namespace

double file_exists_lib(const VarType& path) { return Empty(path) ? 0 : lib_file_exists(Text(path)); }
double directory_exists_lib(const VarType& path) { return Empty(path) ? 0 : lib_directory_exists(Text(path)); }
double file_copy_lib(const VarType& from, const VarType& to) {
    return from == to ? 0 : lib_file_copy(Text(from), Text(to));
}
double file_rename_lib(const VarType& from, const VarType& to) {
    return Empty(from) || from == to ? 0 : lib_file_rename(Text(from), Text(to));
}
double file_delete_lib(const VarType& path) { return lib_file_delete(Text(path)); }
double directory_create_lib(const VarType& path) { return lib_directory_create(Text(path)); }
double directory_delete_lib(const VarType& path) { return lib_directory_delete(Text(path)); }
double gzunzip(const VarType& source, const VarType& target) {
    lib_gzunzip(Text(source), Text(target));
    return 0;
}

QStringList FileFind(const QString& folder, const QString& extensions) {
    const QStringList wanted = extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList found;
    const QString base = FileOps::ScriptPath(StringType::FromQString(folder));
    for (const QString& name : QDir(base).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && wanted.contains(name.mid(dot))) found << folder + name;
    }
    return found;
}

ArrType file_find(const VarType& folder, const VarType& extensions) {
    ArrType paths;
    for (const QString& path : FileFind(folder.ToStr().ToQString(), extensions.ToStr().ToQString()))
        paths.Push(VarType(StringType::FromQString(path)));
    return paths;
}

StringType file_find_single(const VarType& folder, const VarType& extensions) {
    const QStringList found = FileFind(folder.ToStr().ToQString(), extensions.ToStr().ToQString());
    return found.isEmpty() ? StringType() : StringType::FromQString(found.first());
}

StringType file_text_contents(const VarType& path) {
    if (file_exists_lib(path) == 0) return StringType();
    // Read through a copy, so a file another program holds open is read
    // as it stood.
    const StringType scratch = StringType::FromQString(temporary_directory.ToQString() + QStringLiteral("tmp.file"));
    lib_file_delete(scratch);
    file_copy_lib(path, VarType(scratch));
    const int64_t file = file_text_open_read(scratch);
    if (file < 0) return StringType();
    QString text;
    for (bool first = true; !file_text_eof(VarType(file)); first = false) {
        if (!first) text += QLatin1Char('\n');
        text += file_text_read_string(VarType(file)).ToQString();
        file_text_readln(VarType(file));
    }
    file_text_close(VarType(file));
    return StringType::FromQString(text);
}

StringType directory_name(const VarType& path) {
    const StringType folder = filename_dir(StringType::FromQString(path.ToStr().ToQString() + QStringLiteral(".ext")));
    return StringType::FromQString(filename_name(folder).ToQString() + QLatin1Char('/'));
}

StringType dir_get_string(const VarType& index) {
    static const char* const names[] = {"east", "west", "south", "north", "up", "down"};
    const double i = index.ToReal();
    return i >= 0 && i < 6 && i == double(int64_t(i)) ? StringType::FromCStr(names[int64_t(i)]) : StringType();
}

VecType dir_get_vec3(const VarType& index) {
    static const double vectors[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const double i = index.ToReal();
    if (!(i >= 0 && i < 6 && i == double(int64_t(i)))) return VecType(0, 0, 0);
    const double* v = vectors[int64_t(i)];
    return VecType(v[0], v[1], v[2]);
}

ZB_SCRIPT(file_exists_lib);
ZB_SCRIPT(directory_exists_lib);
ZB_SCRIPT(file_copy_lib);
ZB_SCRIPT(file_rename_lib);
ZB_SCRIPT(file_delete_lib);
ZB_SCRIPT(directory_create_lib);
ZB_SCRIPT(directory_delete_lib);
ZB_SCRIPT(gzunzip);
ZB_SCRIPT(file_find);
ZB_SCRIPT(file_find_single);
ZB_SCRIPT(file_text_contents);
ZB_SCRIPT(directory_name);
ZB_SCRIPT(dir_get_string);
ZB_SCRIPT(dir_get_vec3);

}  // namespace CppProject
