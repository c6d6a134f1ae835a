// The start-up check that the program can write, read back and delete files
// in its two working folders.
#include "scripts/app/lib/file_lib.h"

#include "runtime/app/shell_globals.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/files/file_ops.h"
#include "scripts/app/log/app_log.h"

namespace CppProject {

namespace {

const char* const Caller = "CppProject::file_lib_startup";

void Log1(const char* text, const VarType* value = nullptr) {
    VarType line[] = {VarType(text), value ? *value : VarType()};
    log(VarArgs(line, line + (value ? 2 : 1)));
}

bool Fail(const char* message) {
    Log1(message);
    CallScriptNamed("access_error", {}, Caller);
    return false;
}

// A loaded texture of 32 x 32 from the file; a missing file gives the
// 16 x 16 placeholder, which fails.
bool Loads(const StringType& path) {
    const VarType texture = CallScriptNamed("texture_create", {VarType(path)}, Caller);
    if (texture.ToInt() < 0) return false;
    const bool ok = CallScriptNamed("texture_width", {texture}, Caller).ToInt() == 32 &&
                    CallScriptNamed("texture_height", {texture}, Caller).ToInt() == 32;
    CallScriptNamed("texture_free", {texture}, Caller);
    return ok;
}

}  // namespace

bool file_lib_startup() {
    const VarType work(working_directory);
    Log1("working_directory", &work);
    if (directory_exists_lib(work) == 0) return Fail("directory broken");
    const StringType a = StringType::FromQString(temporary_directory.ToQString() + QStringLiteral("tmp.png"));
    const StringType b = StringType::FromQString(working_directory.ToQString() + QStringLiteral("Data/tmp.png"));
    Log1("Trying to save files");
    lib_file_delete(a);
    lib_file_delete(b);
    const int64_t surface = surface_create(32, 32);
    surface_save(surface, a);
    file_copy_lib(VarType(a), VarType(b));
    surface_free(surface);
    if (file_exists_lib(VarType(a)) == 0) return Fail("Couldn't save to file_directory");
    if (file_exists_lib(VarType(b)) == 0) return Fail("Couldn't save to data_directory");
    Log1("surface_save OK");
    if (!Loads(a)) return Fail("Couldn't load texture from file_directory");
    if (!Loads(b)) return Fail("Couldn't load texture from data_directory");
    Log1("texture_create OK");
    lib_file_delete(a);
    lib_file_delete(b);
    if (file_exists_lib(VarType(a)) == 1) return Fail("Couldn't delete from file_directory");
    if (file_exists_lib(VarType(b)) == 1) return Fail("Couldn't delete from data_directory");
    Log1("file_delete_lib OK");
    return true;
}

ZB_SCRIPT(file_lib_startup);

}  // namespace CppProject
