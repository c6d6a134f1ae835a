// The mod block packs' start-up, scan and file lookup, and the load stages'
// pack step in its first form.
#include "scripts/minecraft/mods/mod_blocks.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/assets/assets.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/content/content.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace CppProject {

using namespace McKit;

StringType mod_blocks_dir;
VarType mod_block_packs = VarType(ArrType());
int64_t mod_block_namespaces = -4, mod_blocks_loaded = -4, mod_blocks_removed = -4;
bool mod_blocks_changed = false;
VarType mod_blocks_pending = VarType(ArrType());
double mod_blocks_load_time = 0, mod_blocks_load_memory = 0;

void mod_blocks_startup() {
    QString folder = mc_assets_user_dir().ToQString() + QStringLiteral("mods/");
    const QString given = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZB_MOD_BLOCKS_DIR"));
    if (!given.isEmpty()) folder = given;
    mod_blocks_dir = Str(folder);
    mod_block_packs = VarType(ArrType());
    mod_block_namespaces = ds_map_create();
    mod_block_names = ds_map_create();
    mod_blocks_loaded = ds_map_create();
    mod_blocks_removed = ds_map_create();
    mod_blocks_changed = false;
    mod_blocks_pending = VarType(ArrType());
    mod_blocks_load_time = mod_blocks_load_memory = 0;
    mod_blocks_scan();
}

void mod_blocks_scan() {
    ArrType packs;
    const QString root = mod_blocks_dir.ToQString();
    if (!root.isEmpty() && QFileInfo(root).isDir()) {
        const ArrType names = minecraft_assets_dirs(mod_blocks_dir);
        for (int64_t i = 0; i < names.length; ++i) {
            const QString name = Text(names.Get(i));
            const QString folder = root + name + QLatin1Char('/');
            if (!QFileInfo::exists(folder + QStringLiteral("mod.json"))) continue;
            const int64_t json = json_load(Str(folder + QStringLiteral("mod.json")), VarType());
            if (!IsMap(VarType(json))) {
                if (IsList(VarType(json))) ds_list_destroy(json);
                continue;
            }
            const VarType format = MapGet(VarType(json), "format");
            if (!(format.IsPlainNumber() || format.type == VarType::TBoolean) || format.ToReal() != 1) {
                ds_map_destroy(json);
                continue;
            }
            ArrType unsupported;
            const VarType list = MapGet(VarType(json), "unsupported");
            for (int64_t k = 0; k < ListSize(list); ++k) {
                const VarType e = ListAt(list, k);
                if (ListSize(e) < 2) continue;
                ArrType pair;
                pair.Push(VarType(ListAt(e, 0).ToStr()));
                pair.Push(VarType(ListAt(e, 1).ToStr()));
                unsupported.Push(VarType(pair));
            }
            const VarType shown = MapGet(VarType(json), "name");
            ArrType record;
            record.Push(VarType(Str(name)));
            record.Push(shown.type == VarType::TString ? shown : VarType(Str(name)));
            record.Push(VarType(Str(folder)));
            record.Push(VarType(ListSize(MapGet(VarType(json), "blocks"))));
            record.Push(VarType(unsupported));
            record.Push(VarType(ds_map_exists(mod_blocks_loaded, VarType(Str(name)))));
            record.Push(VarType(ListSize(MapGet(VarType(json), "block_textures")) +
                                ListSize(MapGet(VarType(json), "block_textures_animated"))));
            packs.Push(VarType(record));
            ds_map_destroy(json);
        }
    }
    mod_block_packs = VarType(packs);
}

VarType mod_blocks_pack_find(const VarType& id) {
    const int64_t n = mod_block_packs.type == VarType::TArray ? mod_block_packs.Arr()->length : 0;
    for (int64_t i = 0; i < n; ++i)
        if (mod_block_packs.Value(i).Value(0) == id) return mod_block_packs.Value(i);
    return VarType(int64_t(-4));
}

StringType mod_blocks_file(const VarType& id, const StringType& kind, const StringType& extension) {
    const QString text = Text(id);
    const int colon = int(text.indexOf(QLatin1Char(':')));
    const QString base = block_files_dir.ToQString() + QStringLiteral("assets/minecraft/") + kind.ToQString() + QLatin1Char('/');
    if (colon < 0) return Str(base + text + extension.ToQString());
    const QString ns = text.left(colon), path = text.mid(colon + 1);
    if (ns == QLatin1String("minecraft")) return Str(base + path + extension.ToQString());
    const VarType folder = MapGet(VarType(mod_block_namespaces), VarType(Str(ns)));
    if (folder.type != VarType::TString) return StringType();
    return Str(Text(folder) + QStringLiteral("assets/") + ns + QLatin1Char('/') + kind.ToQString() + QLatin1Char('/') +
               path + extension.ToQString());
}

double mod_blocks_is_mod_file(const StringType& path) {
    const QString root = mod_blocks_dir.ToQString();
    return !root.isEmpty() && path.ToQString().startsWith(root) ? 1 : 0;
}

// The packs' textures and blocks do not join the asset set yet: the packs
// found stay pending and the log says so, once per stage.
void mod_blocks_load_textures() {
    mod_blocks_scan();
    const int64_t n = mod_block_packs.type == VarType::TArray ? mod_block_packs.Arr()->length : 0;
    if (n > 0) Log({VarType("Mod block packs not loaded, not supported yet"), VarType(n)});
}

void mod_blocks_load_blocks() {
    const int64_t n = mod_blocks_pending.type == VarType::TArray ? mod_blocks_pending.Arr()->length : 0;
    if (n > 0) Log({VarType("Mod block packs' blocks not loaded, not supported yet"), VarType(n)});
    mod_blocks_pending = VarType(ArrType());
}

ZB_SCRIPT(mod_blocks_startup);
ZB_SCRIPT(mod_blocks_scan);
ZB_SCRIPT(mod_blocks_pack_find);
ZB_SCRIPT(mod_blocks_file);
ZB_SCRIPT(mod_blocks_is_mod_file);
ZB_SCRIPT(mod_blocks_load_textures);
ZB_SCRIPT(mod_blocks_load_blocks);

}  // namespace CppProject
