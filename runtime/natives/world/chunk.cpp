// Chunk parsing: the format generation, the sections, legacy column biomes
// and the block entities an import builds.
#include "runtime/natives/world/chunk.h"

#include "runtime/core/asset.h"
#include "runtime/log/log.h"
#include "runtime/natives/world/nbt.h"
#include "runtime/natives/world/region.h"
#include "runtime/natives/world/section.h"
#include "runtime/natives/world/world_keys.h"
#include "runtime/natives/world/world_tables.h"

namespace CppProject {

namespace {

const NbtKeyFilter& ChunkFilter() {
    static const NbtKeyFilter filter = [] {
        const WorldKeys& k = Keys();
        NbtKeyFilter f;
        f[NbtIdByte] = {k.Y};
        f[NbtIdInt] = {k.DataVersion, k.xPos, k.zPos};
        f[NbtIdByteArray] = {k.SkyLight, k.BlockLight, k.Blocks, k.Data, k.Biomes, k.Add};
        f[NbtIdString] = {k.Name, k.Status};
        f[NbtIdList] = {k.sections, k.Sections, k.palette, k.Palette};
        f[NbtIdCompound] = {k.Level, k.Properties, k.block_states, k.block_entities, k.TileEntities, k.biomes};
        f[NbtIdLongArray] = {k.data, k.BlockStates};
        return f;
    }();
    return filter;
}

int32_t IntOf(const NbtCompound& c, const StringType& key) { return *c.GetInt(key); }

}  // namespace

void PrepareChunkParsing() {
    Keys();
    ChunkFilter();
}

Chunk::Chunk(Region* owner, const QByteArray& bytes, const BlockBox& box) : region(owner) {
    const WorldKeys& k = Keys();
    const bool builder = box.set;
    try {
        Nbt reader(bytes);
        reader.ReadRoot(ChunkFilter());
        NbtCompound root(reader);
        // A cut stream reads as far as it goes; the chunk still counts as damaged.
        if (reader.truncated()) throw NbtError{QStringLiteral("The chunk's data is cut short")};
        format = region && region->anvil ? FormatAnvil : FormatMcRegion;
        if (const NbtTag* v = root.Find(k.DataVersion)) {
            const int32_t version = static_cast<const NbtInt*>(v)->value;
            if (version >= 2838) format = Format2838;
            else if (version >= 2529) format = Format2529;
            else if (version >= 1451) format = Format1451;
        }
        const NbtTag* levelTag = root.Find(k.Level);
        const NbtCompound& level = levelTag ? *static_cast<const NbtCompound*>(levelTag) : root;
        x = IntOf(level, k.xPos) & 31;
        z = IntOf(level, k.zPos) & 31;
        index = x + 32 * z;
        origin = {16 * x, -64, 16 * z};
        atWestEdge = x == 0;
        atEastEdge = x == 31;
        atNorthEdge = z == 0;
        atSouthEdge = z == 31;
        const BlockPos corner = (region ? region->origin : BlockPos{}) + origin;

        // Legacy column biomes.
        const BlockBox column{true, corner, corner + BlockPos{16, 384, 16}};
        if (!builder || column.Intersects(box)) {
            if (const NbtTag* b = level.Find(k.Biomes)) {
                const Heap<int8_t>& bytesOf = static_cast<const NbtByteArray*>(b)->values;
                const WorldTables& w = WorldBlockTables();
                biomes.Alloc(256, true);
                for (int64_t i = 0; i < std::min<int64_t>(256, bytesOf.size); ++i) {
                    const StringType name = w.legacyBiomes.value(int64_t(bytesOf[i]));
                    biomes[i] = name.ToQString().isEmpty() ? 0 : w.biomeIndex.value(name, 0);
                }
            }
        }

        auto make = [&](int64_t y, const NbtCompound& compound) {
            auto* s = new Section(this, y, box);
            const bool ok = s->Load(compound, format);
            if (s->mode != Section::Builder) sections[size_t(y + 4)] = s;
            if (!ok) failed = true;
            return ok;
        };
        if (format == FormatMcRegion) {
            for (int64_t y = 0; y < 8; ++y)
                if (!make(y, level)) break;
        } else {
            bool parse = true;
            if (const NbtTag* st = level.Find(k.Status)) {
                const QString status =
                    static_cast<const NbtString*>(st)->value.ToQString().remove(QStringLiteral("minecraft:"));
                if (status != QLatin1String("full") && status != QLatin1String("fullchunk") &&
                    status != QLatin1String("postprocessed")) {
                    incomplete = true;
                    parse = false;
                }
            }
            const StringType& listKey = format == Format2838 ? k.sections : k.Sections;
            if (parse && level.Contains(listKey)) {
                for (NbtTag* e : level.GetCompoundList(listKey)) {
                    const auto* section = static_cast<const NbtCompound*>(e);
                    const NbtTag* yTag = section->Find(k.Y);
                    if (!yTag || yTag->type != NbtIdByte)
                        throw NbtError{QStringLiteral("Key Y not found in compound")};
                    const int64_t y = static_cast<const NbtByte*>(yTag)->value;
                    if (uint8_t(y + 4) >= 25) continue;
                    if (!make(y, *section)) break;
                }
            }
        }
        if (!builder && !incomplete) {
            for (int64_t s = 0; s < 25; ++s)
                if (!sections[size_t(s)]) sections[size_t(s)] = new Section(this, s - 4, box);
        } else if (!failed && !incomplete) {
            const StringType& listKey = level.Contains(k.TileEntities) ? k.TileEntities : k.block_entities;
            auto* list = static_cast<NbtList*>(level.Find(listKey));
            const std::vector<NbtTag*> entities = level.GetCompoundList(listKey);
            for (size_t i = 0; i < entities.size(); ++i) {
                auto* entity = static_cast<NbtCompound*>(entities[i]);
                QString kind;
                BlockPos p;
                if (entity->Contains(k.id)) {
                    kind = entity->GetString(k.id)->ToQString();
                    p = {IntOf(*entity, k.x), IntOf(*entity, k.y), IntOf(*entity, k.z)};
                } else {
                    kind = entity->GetString(k.Id)->ToQString();
                    const std::vector<NbtTag*> pos = entity->GetIntList(k.Pos);
                    if (pos.size() < 3) throw NbtError{QStringLiteral("Key Pos holds fewer than three values")};
                    p = {static_cast<NbtInt*>(pos[0])->value, static_cast<NbtInt*>(pos[1])->value,
                         static_cast<NbtInt*>(pos[2])->value};
                }
                kind = kind.remove(QStringLiteral("minecraft:")).toLower();
                const int64_t script = Asset::IndexByName(QStringLiteral("block_tile_entity_") + kind);
                if (script < 0 || !box.Contains(p)) continue;
                BlockEntityRecord record;
                record.position = p - box.min;
                record.script = script;
                record.tag = entity;
                blockEntities.push_back(std::move(record));
                list->elements[int64_t(i)] = nullptr;  // the compound outlives the tree
            }
        }
    } catch (const NbtError& e) {
        LogWarningAt(QStringLiteral("Error reading chunk at ") + QString::number(x) + QStringLiteral(", ") +
                         QString::number(z) + QStringLiteral(": ") + e.message,
                     "CppProject::Chunk::Chunk", 195);
        failed = true;
    }
}

Chunk::~Chunk() {
    for (Section* s : sections) delete s;
    for (BlockEntityRecord& r : blockEntities) delete r.tag;
}

}  // namespace CppProject
