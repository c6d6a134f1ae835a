// The custom watermark texture, made again from the watermark setting.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/files/user_files.h"
#include "scripts/app/log/app_log.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/render/textures/textures.h"

namespace CppProject {

namespace {

void LogWith(const char* message, const VarType& value) {
    VarType line[] = {VarType(message), value};
    log(VarArgs(line, line + 2));
}

}  // namespace

int64_t setting_watermark_load() {
    app* a = AppInstance;
    if (!a) return 0;
    int64_t& texture = a->watermark_sprite;  // the watermark texture
    if (texture != -4) sprite_delete(texture);
    texture = -4;

    StringType file = user_file_find(string(a->setting_watermark_fn));
    if (file.ToQString().isEmpty()) {
        LogWith("Custom watermark not found", a->setting_watermark_fn);
        return 0;
    }
    // A file outside the user folder is copied in first and used from there.
    if (user_file_save_name(file) == file) file = user_file_import(file, StringType::FromCStr("watermark"));
    a->setting_watermark_fn = VarType(file);

    texture = texture_create(file);
    if (sprite_get_width(texture) > 0) {
        LogWith("Custom watermark", VarType(file));
    } else {
        LogWith("Custom watermark could not be read", VarType(file));
        sprite_delete(texture);
        texture = -4;
    }
    return 0;
}

ZB_SCRIPT(setting_watermark_load);

}  // namespace CppProject
