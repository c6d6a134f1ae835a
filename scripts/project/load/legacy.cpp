// legacy_startup: the id tables for reading older files, loaded once from
// the program's "Data/legacy.zbdata".
#include "scripts/project/load/legacy.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/biomes/legacy_biomes.h"

#include <QFile>

namespace CppProject {

LegacyTables legacyTables;

namespace {

void Log(std::initializer_list<VarType> values) { CallScriptNamed("log", values, "legacy_startup"); }

enum class Shape { Map, List };

// The table under key as loaded; an empty one of its shape when the file
// lacks it or holds something else there, so no reader meets a missing table.
int64_t Table(int64_t file, const char* key, Shape shape) {
    const VarType value = ds_map_find_value(file, VarType(key));
    if (shape == Shape::Map && DsFindMap(value)) return value.ToInt();
    if (shape == Shape::List && DsFindList(value)) return value.ToInt();
    return shape == Shape::Map ? ds_map_create() : ds_list_create();
}

// Every pair of source written into target, replacing an entry of the same key.
void Merge(int64_t target, int64_t source) {
    Map* from = DsFindMap(VarType(source));
    Map* into = DsFindMap(VarType(target));
    if (!from || !into) return;
    from->ForEachPair([&](const VarType& key, const DsEntry& entry) { into->Set(key, entry); });
}

bool TopLevelIsObject(const StringType& path) {
    QFile f(path.ToQString());
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray start = f.read(4096);
    for (int i = 0; i < start.size(); ++i) {
        const char c = start[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (i == 0 && start.startsWith("\xEF\xBB\xBF")) {
            i += 2;
            continue;
        }
        return c == '{';
    }
    return false;
}

}  // namespace

bool legacy_startup() {
    const StringType path = StringType::FromQString(ProgramFolder() + QStringLiteral("Data/legacy.zbdata"));
    // The tables are one JSON object; a file holding any other value is as
    // unreadable as a missing one.
    const int64_t file = TopLevelIsObject(path) ? json_load(path, VarType()) : -1;
    if (!DsFindMap(VarType(file))) {
        Log({VarType("Error loading legacy.zbdata")});
        return false;
    }
    Log({VarType("Loading legacy file"), VarType(path)});

    LegacyTables& t = legacyTables;
    t.model_id_05 = Table(file, "legacy_model_id_05", Shape::Map);
    t.model_id_06 = Table(file, "legacy_model_id_06", Shape::Map);
    t.model_id_100_demo = Table(file, "legacy_model_id_100_demo", Shape::Map);
    const int64_t common = Table(file, "legacy_model_id", Shape::Map);
    for (int64_t table : {t.model_id_05, t.model_id_06, t.model_id_100_demo}) Merge(table, common);
    t.model_part = Table(file, "legacy_model_part", Shape::Map);
    t.model_name = Table(file, "legacy_model_name", Shape::Map);

    legacy_block_table = Table(file, "legacy_block_id", Shape::Map);
    t.block_texture_name = Table(file, "legacy_block_texture_name", Shape::Map);
    t.block_05_textures = Table(file, "legacy_block_05_textures", Shape::List);
    t.block_07_demo_textures = Table(file, "legacy_block_07_demo_textures", Shape::List);
    t.block_100_textures = Table(file, "legacy_block_100_textures", Shape::List);
    ArrType seen, names, blocks, vars, ids;
    for (int id = 0; id < 256; ++id) {
        seen.Push(VarType(false));
        ArrType name, block, var, stateId;
        for (int data = 0; data < 16; ++data) {
            name.Push(VarType(StringType()));
            block.Push(VarType(int64_t(-4)));
            var.Push(VarType(int64_t(-4)));
            stateId.Push(VarType(int64_t(0)));
        }
        names.Push(VarType(std::move(name)));
        blocks.Push(VarType(std::move(block)));
        vars.Push(VarType(std::move(var)));
        ids.Push(VarType(std::move(stateId)));
    }
    legacy_block_ids_seen = VarType(std::move(seen));
    legacy_block_names = VarType(std::move(names));
    legacy_blocks = VarType(std::move(blocks));
    legacy_block_state_vars = VarType(std::move(vars));
    legacy_block_state_ids = VarType(std::move(ids));

    t.item_texture_name = Table(file, "legacy_item_texture_name", Shape::Map);
    legacy_biomes = Table(file, "legacy_biomes", Shape::Map);
    t.biome_id_map = ds_int_map_create();
    if (Map* ids = DsFindMap(ds_map_find_value(file, VarType("legacy_biome_ids")))) {
        Map* into = DsFindMap(VarType(t.biome_id_map));
        ids->ForEachPair([&](const VarType& key, const DsEntry& entry) {
            bool whole = false;
            const int64_t number = key.ToStr().ToQString().toLongLong(&whole);
            if (whole) into->Set(VarType(number), DsEntry{entry.value, 0});
        });
    }

    t.model_names = Table(file, "legacy_model_names", Shape::Map);
    t.model_states = Table(file, "legacy_model_states", Shape::Map);
    t.model_state_values = Table(file, "legacy_model_state_values", Shape::Map);
    t.block_names = Table(file, "legacy_block_names", Shape::Map);
    t.block_states = Table(file, "legacy_block_states", Shape::Map);
    t.block_state_values = Table(file, "legacy_block_state_values", Shape::Map);
    t.particles = Table(file, "legacy_particles", Shape::Map);
    return true;
}

ZB_SCRIPT(legacy_startup);

}  // namespace CppProject
