// Object constructors shared by many areas: timelines, the Minecraft text
// font and the texture of a Minecraft map item.
#include "generated/project/objects/object_types.h"
#include "runtime/app/font_fallback.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/zip.h"
#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/buffer.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/startup/startup_kit.h"

#include <QFile>
#include <algorithm>

namespace CppProject {

namespace {

using StartupKit::Log;

// A map item's picture is 128 x 128 colour indexes.
constexpr int64_t MapSide = 128;
constexpr int64_t MapBytes = MapSide * MapSide;

int64_t MapError(const char* reason) {
    Log({VarType("Minecraft map error"), VarType(reason)});
    return 0;
}

}  // namespace

int64_t new_tl(const VarType& type) {
    auto* tl = new obj_timeline();
    tl->type = type;
    for (const char* script : {"tl_update", "tl_set_parent_root", "tl_value_spawn"})
        CallScriptNamedOn(script, tl->id, {}, "new_tl");
    if (type.IsNumeric() && type.ToInt() == 24) CallScriptNamedOn("drawing_tl_spawn", tl->id, {}, "new_tl");
    return tl->id;
}

// The picture of a map item file (gzip of an NBT compound whose "data" holds
// "colors", 128 x 128 indexes into the asset set's map colours). The colour
// array must have its full size and lie inside the file; an index beyond the
// colour table draws nothing. The file's buffer is freed before returning.
int64_t new_minecraft_map(const StringType& file) {
    const StringType unpacked = StringType::FromQString(temporary_directory.ToQString() + QStringLiteral("tmp.file"));
    QFile::remove(unpacked.ToQString());
    // The unpacker leaves an empty file behind when the source is unreadable.
    if (!Gzip::Decompress(file.ToQString(), unpacked.ToQString()) || !QFile::exists(unpacked.ToQString())) {
        Log({VarType("GZunzip error"), VarType("gzunzip")});
        return 0;
    }
    const int64_t buffer = buffer_load(unpacked);
    struct Release {
        int64_t buffer, map = -1;
        ~Release() {
            if (map >= 0) ds_map_destroy(map);
            buffer_delete(buffer);
        }
    } release{buffer};
    const VarType root = CallScriptNamed("nbt_read_tag_compound", {VarType(buffer)}, "new_minecraft_map");
    if (!DsFindMap(root)) return MapError("Not a map file");
    release.map = root.ToInt();
    const VarType data = ds_map_find_value(root.ToInt(), VarType("data"));
    if (!DsFindMap(data)) return MapError("Data not available");
    const VarType colors = ds_map_find_value(data.ToInt(), VarType("colors"));
    if (!colors.IsNumeric()) return MapError("Colors not found");

    // The byte array's length stands, big-endian, in the four bytes before it.
    const int64_t at = colors.ToInt(), size = buffer_get_size(buffer);
    int64_t length = -1;
    if (at >= 4 && at <= size) {
        length = 0;
        for (int64_t i = at - 4; i < at; ++i) length = length << 8 | buffer_peek(buffer, i, BufferType::U8).ToInt();
    }
    if (length != MapBytes || at + MapBytes > size) return MapError("Colors not found");

    ArrType shades;
    if (map_color_shades.type == VarType::TArray) map_color_shades.ToArr(shades);
    const int64_t surface = surface_create(MapSide, MapSide);
    surface_set_target(surface);
    draw_clear_alpha(0, 0);
    for (int64_t x = 0; x < MapSide; ++x)
        for (int64_t y = 0; y < MapSide; ++y) {
            const int64_t index = buffer_peek(buffer, at + y * MapSide + x, BufferType::U8).ToInt();
            if (index > 3 && index < shades.length) draw_point_color(x, y, shades.Get(index).ToInt());
        }
    surface_reset_target();
    const int64_t texture = sprite_create_from_surface(surface, 0, 0, MapSide, MapSide, 0, 0, 0, 0);
    surface_free(surface);
    return texture;
}

// The Minecraft text font from the sprite spr_font (161 glyphs), with the
// CJK fallback fonts behind it; detail above 0 renders the fallback glyphs
// that much finer (1 to 16). -1 when the sprite is missing.
int64_t new_minecraft_font(double detail, bool smooth) {
    CallScriptNamed("font_fallback_cjk", {VarType("Regular"), VarType(true)}, "new_minecraft_font");
    if (detail > 0) FontFallbackScripts::font_fallback_detail(std::clamp<int64_t>(int64_t(detail), 1, 16), 8, smooth);
    QString glyphs;
    for (char16_t c = 0x20; c <= 0x7E; ++c) glyphs += QChar(c);
    glyphs += QChar(0xBF);
    for (char16_t c = 0xC0; c <= 0xFF; ++c) glyphs += QChar(c);
    glyphs += QChar(0x1EF3);
    const int64_t sprite = Asset::IndexByName(QStringLiteral("spr_font"));
    const int64_t font =
        sprite > 0 && sprite_exists(sprite) ? font_add_sprite(sprite, StringType::FromQString(glyphs), true, 1) : -1;
    if (detail > 0) FontFallbackScripts::font_fallback_detail(1, 0, true);
    FontFallbackScripts::font_fallback_set(StringType(), false);
    return font;
}

ZB_SCRIPT(new_tl);
ZB_SCRIPT(new_minecraft_font);
ZB_SCRIPT(new_minecraft_map);

}  // namespace CppProject
