// Surfaces kept at a wanted size, copied, read as an alpha map and saved;
// sprites loaded from and saved to image files.
#include "scripts/render/textures/textures.h"

#include "runtime/natives/files/file_ops.h"
#include "runtime/log/log.h"
#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/buffer.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace CppProject {

double surface_require_time = 0;

namespace {

// Blend factor codes of the copy blend (one, inverse source alpha).
constexpr int64_t FactorOne = 2, FactorInverseSourceAlpha = 6;

}  // namespace

VarType surface_require(const VarType& surface, double width, double height, bool depth, bool hdr) {
    const int64_t start = current_time();
    width = std::max(1.0, width);
    height = std::max(1.0, height);
    const int64_t w = int64_t(width), h = int64_t(height);
    // An undefined value or a negative id asks for a new surface; another id
    // that names no surface is freed (ignored) and replaced.
    const bool id = surface.IsNumeric() && surface.ToReal() >= 0;
    VarType result;
    if (id && surface_exists(surface.ToInt())) {
        const int64_t s = surface.ToInt();
        if (double(surface_get_width(s)) != width || double(surface_get_height(s)) != height) surface_resize(s, w, h);
        result = surface;
    } else {
        if (id) surface_free(surface.ToInt());
        result = VarType(surface_create_ext2(w, h, depth, hdr));
    }
    surface_require_time += double(current_time() - start);
    return result;
}

int64_t surface_duplicate(int64_t surface, double scale) {
    const bool exists = surface_exists(surface);
    const int64_t w = exists ? int64_t(surface_get_width(surface) * scale) : 32;
    const int64_t h = exists ? int64_t(surface_get_height(surface) * scale) : 32;
    const int64_t copy = TextureDetail::BeginSurface(w, h, 0, 1);
    if (copy < 0) return -1;
    if (exists)
        draw_surface_ext(surface, 0, 0, scale, scale, 0, 16777215, 1);
    else
        TextureDetail::DrawMissing(32);
    surface_reset_target();
    return copy;
}

ArrType surface_get_alpha_array(int64_t surface) {
    ArrType columns;
    if (!surface_exists(surface)) return columns;
    const int64_t w = surface_get_width(surface), h = surface_get_height(surface);
    const int64_t buffer = buffer_create(w * h * 4, 0, 4);
    buffer_get_surface(buffer, surface, 0);
    for (int64_t x = 0; x < w; x++) {
        ArrType column;
        for (int64_t y = 0; y < h; y++)
            column.Push(VarType(buffer_peek(buffer, (y * w + x) * 4 + 3, BufferType::U8).ToReal() / 255));
        columns.Push(VarType(std::move(column)));
    }
    buffer_delete(buffer);
    return columns;
}

bool surface_save_lib(int64_t surface, const StringType& file) {
    if (!surface_exists(surface)) return false;
    const QString target = FileOps::ScriptPath(file);
    // A name of this save's own beside the target: no other save writes it,
    // and the rename over the target is atomic.
    const QString temporary = FileOps::SideName(target, "save") + QStringLiteral(".png");
    surface_save(surface, StringType::FromQString(temporary));
    if (QFileInfo(temporary).size() > 0 &&
        lib_file_rename(StringType::FromQString(temporary), StringType::FromQString(target)) != 0)
        return true;
    QFile::remove(temporary);
    LogWrite(QStringLiteral("Could not save the image: ") + target);
    return false;
}

int64_t sprite_add_lib(VarArgs args) {
    StringType file;
    args[0].ToStr(file);
    const int64_t x = args.Count() >= 2 ? args[1].ToInt() : 0;
    const int64_t y = args.Count() >= 3 ? args[2].ToInt() : 0;
    return sprite_add(file, 1, 0, 0, x, y);
}

bool sprite_save_lib(int64_t sprite, int64_t frame, const StringType& file) {
    const int64_t surface =
        TextureDetail::BeginSurface(sprite_get_width(sprite), sprite_get_height(sprite), 0, 0);
    if (surface < 0) return false;
    gpu_set_blend_mode_ext(FactorOne, FactorInverseSourceAlpha);
    draw_sprite(sprite, frame, 0, 0);
    gpu_set_blend_mode(0);
    surface_reset_target();
    const bool saved = surface_save_lib(surface, file);
    surface_free(surface);
    return saved;
}

ZB_SCRIPT(surface_require, true, false);
ZB_SCRIPT(surface_duplicate, 1.0);
ZB_SCRIPT(surface_get_alpha_array);
ZB_SCRIPT(surface_save_lib);
ZB_SCRIPT(sprite_add_lib);
ZB_SCRIPT(sprite_save_lib);

}  // namespace CppProject
