// The world tables, the NBT keys of world reading and the missing block
// registry.
#include "runtime/natives/world/world_tables.h"

#include "runtime/natives/world/world_keys.h"

#include <QSet>

namespace CppProject {

WorldTables& WorldBlockTables() {
    static WorldTables tables;
    return tables;
}

const WorldKeys& Keys() {
    static const WorldKeys keys = [] {
        auto k = [](const char* text) { return StringType::FromCStr(text); };
        WorldKeys w;
        w.Y = k("Y");
        w.DataVersion = k("DataVersion");
        w.xPos = k("xPos");
        w.zPos = k("zPos");
        w.SkyLight = k("SkyLight");
        w.BlockLight = k("BlockLight");
        w.Blocks = k("Blocks");
        w.Data = k("Data");
        w.Biomes = k("Biomes");
        w.Add = k("Add");
        w.Name = k("Name");
        w.Status = k("Status");
        w.sections = k("sections");
        w.Sections = k("Sections");
        w.palette = k("palette");
        w.Palette = k("Palette");
        w.Level = k("Level");
        w.Properties = k("Properties");
        w.block_states = k("block_states");
        w.block_entities = k("block_entities");
        w.TileEntities = k("TileEntities");
        w.biomes = k("biomes");
        w.data = k("data");
        w.BlockStates = k("BlockStates");
        w.waterlogged = k("waterlogged");
        w.id = k("id");
        w.Id = k("Id");
        w.x = k("x");
        w.y = k("y");
        w.z = k("z");
        w.Pos = k("Pos");
        w.keepPacked = k("keepPacked");
        return w;
    }();
    return keys;
}

namespace {

struct Registry {
    std::mutex lock;
    std::vector<QString> texts;
    QHash<QString, int32_t> numbers;
    BuilderState placeholder{0, 0, 0, -1};
};

Registry& Missing() {
    static Registry r;
    return r;
}

}  // namespace

BuilderState MissingBlocks::Register(const QString& text) {
    Registry& r = Missing();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.numbers.constFind(text);
    int32_t number;
    if (it != r.numbers.constEnd()) {
        number = *it;
    } else {
        number = int32_t(r.texts.size());
        r.texts.push_back(text);
        r.numbers.insert(text, number);
    }
    return {r.placeholder.block, r.placeholder.state, 0, number};
}

QString MissingBlocks::Text(int32_t number) {
    Registry& r = Missing();
    std::lock_guard<std::mutex> guard(r.lock);
    return number >= 0 && size_t(number) < r.texts.size() ? r.texts[size_t(number)] : QString();
}

std::vector<QString> MissingBlocks::All() {
    Registry& r = Missing();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.texts;
}

void MissingBlocks::Clear() {
    Registry& r = Missing();
    std::lock_guard<std::mutex> guard(r.lock);
    r.texts.clear();
    r.numbers.clear();
}

void MissingBlocks::SetPlaceholder(BuilderState placeholder) {
    Registry& r = Missing();
    std::lock_guard<std::mutex> guard(r.lock);
    r.placeholder = placeholder;
}

bool MissingBlocks::IsAirName(const QString& name) {
    static const QSet<QString> air = {"air",    "cave_air",     "void_air",    "structure_void",
                                      "moving_piston", "piston_head", "end_portal", "end_gateway"};
    return air.contains(name);
}

}  // namespace CppProject
