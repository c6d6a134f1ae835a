// The Minecraft scripts' kit and the program-wide values of the asset set.
#include "scripts/minecraft/common/mc_kit.h"

#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "scripts/app/log/app_log.h"
#include "project/objects/frame_delta.h"
#include "scripts/minecraft/common/mc_assets_state.h"

#include <vector>

namespace CppProject {

int64_t minecraft_assets = -4;
int64_t scenery_builder = -4;
int64_t minecraft_resource = -4;

StringType assets_load_stage;
double assets_load_progress = 0;
double assets_block_next = 0;
int64_t assets_index = -4;
int64_t assets_block_load_map = -4;
VarType assets_current_set = VarType(ArrType());
StringType assets_index_file, assets_archive_file, assets_unzip_dir, block_files_dir;
int64_t block_state_file_cache = -4, block_model_file_cache = -4;
VarType block_sheet_buffers;
double& frame_step_count = current_step;

int64_t dye_swatch = -4;


VarType pattern_update_queue = VarType(int64_t(-4)), armor_update_queue = VarType(int64_t(-4));

namespace McKit {

app& App(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

void Log(std::initializer_list<VarType> values) {
    std::vector<VarType> line(values);
    log(VarArgs(line.data(), line.data() + line.size()));
}

QString Text(const VarType& v) { return v.ToStr().ToQString(); }
StringType Str(const QString& text) { return StringType::FromQString(text); }

bool IsMap(const VarType& id) { return id.IsPlainNumber() && ds_exists(id, 1); }
bool IsList(const VarType& id) { return id.IsPlainNumber() && ds_exists(id, 2); }

VarType MapGet(const VarType& map, const VarType& key) {
    Map* m = IsMap(map) ? DsFindMap(map) : nullptr;
    return m ? m->Find(key) : VarType();
}
VarType MapGet(const VarType& map, const char* key) { return MapGet(map, VarType(key)); }

int64_t ListSize(const VarType& list) {
    List* l = IsList(list) ? DsFindList(list) : nullptr;
    return l ? l->Size() : 0;
}

VarType ListAt(const VarType& list, int64_t position) {
    List* l = IsList(list) ? DsFindList(list) : nullptr;
    if (!l || position < 0 || position >= l->Size()) return VarType();
    return l->Get(position).value;
}

int64_t EnsureList(int64_t& id) {
    if (!IsList(VarType(id))) id = ds_list_create();
    return id;
}
int64_t EnsureMap(int64_t& id) {
    if (!IsMap(VarType(id))) id = ds_map_create();
    return id;
}

std::vector<VarType> MapKeys(const VarType& map) {
    std::vector<VarType> keys;
    Map* m = IsMap(map) ? DsFindMap(map) : nullptr;
    if (m) m->ForEachPair([&](const VarType& key, const DsEntry&) { keys.push_back(key); });
    return keys;
}

QString WithoutMinecraft(const QString& id) {
    QString text = id;
    const int at = int(text.indexOf(QStringLiteral("minecraft:")));
    if (at >= 0) text.remove(at, 10);
    return text;
}

VarType& Cell(VarType& table, int64_t i, int64_t d) {
    if (table.type != VarType::TArray) table = VarType(ArrType());
    VarType& row = table[i];
    if (row.type != VarType::TArray) row = VarType(ArrType());
    return row[d];
}

}  // namespace McKit

}  // namespace CppProject
