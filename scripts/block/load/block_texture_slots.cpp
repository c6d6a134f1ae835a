// Texture slots of the block sheets: the name -> slot look-up with its two
// checking switches, the frame of the animated sheet, and the biome colour
// of a texture.
#include "scripts/block/load/block_load.h"

#include "project/objects/app_instance.h"
#include "project/objects/frame_delta.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <memory>
#include <mutex>

namespace CppProject {

using namespace McKit;

namespace {

// The switches read from the environment on the first look-up of the run.
struct SlotChecks {
    bool read = false;
    bool listOnly = false;
    std::unique_ptr<QFile> dump;
    std::mutex lock;  // guards the first read and the dump's lines
};

SlotChecks& Checks() {
    static SlotChecks checks;
    return checks;
}

void ReadChecks(SlotChecks& checks) {
    checks.read = true;
    checks.listOnly = qgetenv("ZB_BLOCK_SLOT_LIST") == "1";
    checks.dump.reset();
    const QString path = QString::fromLocal8Bit(qgetenv("ZB_BLOCK_SLOT_DUMP"));
    if (path.isEmpty()) return;
    // Only a new or a regular file is written, never through a link.
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile())) return;
    auto file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::WriteOnly | QIODevice::Truncate)) checks.dump = std::move(file);
}

}  // namespace

void BlockSlotChecksReread() {
    SlotChecks& checks = Checks();
    const std::lock_guard<std::mutex> hold(checks.lock);
    ReadChecks(checks);
}

double block_texture_slot_find(const VarType& list, int64_t map, const VarType& name) {
    SlotChecks& checks = Checks();
    {
        const std::lock_guard<std::mutex> hold(checks.lock);
        if (!checks.read) ReadChecks(checks);
    }
    const int64_t listId = list.IsPlainNumber() ? list.ToInt() : -1;
    auto search = [&] { return IsList(list) ? ds_list_find_index(listId, name) : int64_t(-1); };
    int64_t slot;
    const bool mapped = map >= 0 && !checks.listOnly && IsMap(VarType(map));
    if (mapped) {
        const VarType v = MapGet(VarType(map), name);
        slot = v.IsPlainNumber() ? v.ToInt() : -1;
    } else {
        slot = search();
    }
    if (checks.dump) {
        const int64_t found = mapped ? search() : slot;
        QByteArray line = QByteArray::number(qlonglong(listId)) + '\t' + Text(name).toUtf8() + '\t' +
                          QByteArray::number(qlonglong(slot)) + '\t' + QByteArray::number(qlonglong(found));
        if (found != slot) line += "\tDIFFERENT";
        line += '\n';
        const std::lock_guard<std::mutex> hold(checks.lock);
        checks.dump->write(line);
        checks.dump->flush();
    }
    return double(slot);
}

double block_texture_get_frame(const VarType& realtime) {
    app& a = App("block_texture_get_frame");
    const double speed = a.background_texture_animation_speed.ToReal();
    if (speed == 0) return 0;
    const bool now = realtime.type == VarType::TString || (realtime.IsNumeric() && realtime.ToReal() > 0);
    if (now) a.animated_texture_drawn = VarType(true);
    const double frames = block_animated_sheet_size.Value(2).ToReal();
    const double time = now ? current_step : a.background_time;
    const double position = mod_fix(speed / 60 * time, frames);
    double f = std::floor(snap(VarType(position), std::abs(speed) * 0.001).ToReal());
    if (f >= std::round(frames)) f = std::round(f) - 0.0001;
    return f;
}

double block_texture_get_blend(const VarType& name, const VarType& res) {
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set) FatalError(QStringLiteral("block_texture_get_blend: no Minecraft asset set is loaded"));
    const VarType kind = MapGet(set->block_texture_color_map, name);
    if (kind.type == VarType::TUndefined) return 0xFFFFFF;
    auto* r = InstanceOf<obj_resource>(res);
    if (!r || !(CallScriptNamed("res_is_ready", {res}, "block_texture_get_blend").ToReal() > 0))
        r = InstanceOf<obj_resource>(VarType(minecraft_resource));
    if (kind.IsPlainNumber()) return kind.ToReal();
    if (!r) FatalError(QStringLiteral("block_texture_get_blend: the Minecraft resource does not exist"));
    const struct {
        const char* kind;
        VarType obj_resource::*color;
    } colours[] = {{"water", &obj_resource::color_water},
                   {"grass", &obj_resource::color_grass},
                   {"foliage", &obj_resource::color_foliage},
                   {"dry_foliage", &obj_resource::color_dry_foliage},
                   {"oak_leaves", &obj_resource::color_leaves_oak},
                   {"spruce_leaves", &obj_resource::color_leaves_spruce},
                   {"birch_leaves", &obj_resource::color_leaves_birch},
                   {"jungle_leaves", &obj_resource::color_leaves_jungle},
                   {"acacia_leaves", &obj_resource::color_leaves_acacia},
                   {"dark_oak_leaves", &obj_resource::color_leaves_dark_oak},
                   {"mangrove_leaves", &obj_resource::color_leaves_mangrove}};
    for (const auto& c : colours)
        if (Text(kind) == QLatin1String(c.kind)) return (r->*c.color).ToReal();
    return 0xFFFFFF;
}

ZB_SCRIPT(block_texture_slot_find);
ZB_SCRIPT(block_texture_get_frame, false);
ZB_SCRIPT(block_texture_get_blend);

}  // namespace CppProject
