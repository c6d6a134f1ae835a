// Sections: construction in their two roles, parsing of every chunk format,
// block palettes and the packing of builder indices.
#include "runtime/natives/world/section.h"

#include "runtime/log/log.h"
#include "runtime/natives/world/chunk.h"
#include "runtime/natives/world/nbt.h"
#include "runtime/natives/world/region.h"
#include "runtime/natives/world/world_keys.h"

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace CppProject {

namespace {

int64_t FloorMod16(int64_t v) { return ((v % 16) + 16) % 16; }

uint8_t Nibble(const Heap<int8_t>& a, int64_t d) {
    const uint8_t b = uint8_t(a[d / 2]);
    return (d & 1) ? b >> 4 : b & 15;
}

// A legacy array must hold the positions read.
const Heap<int8_t>& Sized(const NbtCompound& c, const StringType& key, int64_t bytes) {
    const Heap<int8_t>* a = c.GetByteArray(key);
    if (a->size < bytes)
        throw NbtError{QStringLiteral("Array ") + key.ToQString() + QStringLiteral(" holds ") + QString::number(a->size) +
                       QStringLiteral(" bytes of ") + QString::number(bytes)};
    return *a;
}

// "key=value" of every string-valued property, sorted and joined with ",".
QString PropertyText(const NbtCompound& properties, int* count = nullptr) {
    QStringList parts;
    for (auto it = properties.entries.constBegin(); it != properties.entries.constEnd(); ++it)
        if (it.value() && it.value()->type == NbtIdString)
            parts.append(it.key().ToQString() + QLatin1Char('=') +
                         static_cast<const NbtString*>(it.value())->value.ToQString());
    std::sort(parts.begin(), parts.end());
    if (count) *count = parts.size();
    return parts.join(QLatin1Char(','));
}

struct CachedState {
    BuilderState state;
    bool timeline = false;
};

std::mutex cacheMutex;
QHash<QString, CachedState> stateCache;

}  // namespace

void ClearBuilderStateCache() {
    std::lock_guard<std::mutex> lock(cacheMutex);
    stateCache.clear();
}

// ---------------------------------------------------------------- unpacking

void UnpackPaletteIndices(const Heap<int64_t>& longs, uint16_t* out, int64_t count, int32_t format, int minimum) {
    int bits = minimum;
    if (count > 1) bits = std::max(minimum, int(std::ceil(std::log2(float(count)))));
    if (bits < 1 || bits > 32) return;
    const uint64_t mask = bits == 64 ? ~0ull : ((uint64_t(1) << bits) - 1);
    auto put = [&](int64_t slot, uint64_t value) { out[slot] = value < uint64_t(count) ? uint16_t(value) : 0; };
    if (format == Format1451) {
        const int64_t totalBits = longs.size * 64;
        for (int64_t slot = 0; slot < 4096 && (slot + 1) * bits <= totalBits; ++slot) {
            const int64_t bit = slot * bits, word = bit / 64, shift = bit % 64;
            uint64_t value = uint64_t(longs[word]) >> shift;
            if (shift + bits > 64) value |= uint64_t(longs[word + 1]) << (64 - shift);
            put(slot, value & mask);
        }
        return;
    }
    const int64_t perLong = 64 / bits;
    const int64_t words = std::min<int64_t>(longs.size, (4096 + perLong - 1) / perLong);
    int64_t slot = 0;
    for (int64_t w = 0; w < words; ++w) {
        uint64_t word = uint64_t(longs[w]);
        const int64_t take = std::min<int64_t>(perLong, 4096 - slot);
        for (int64_t k = 0; k < take; ++k, word >>= bits) put(slot++, word & mask);
    }
}

// ---------------------------------------------------------------- sections

Section::Section(Chunk* owner, int64_t y, const BlockBox& box) : index(y + 4), chunk(owner), region(owner->region) {
    if (box.set) {
        BlockPos o = owner->origin + BlockPos{0, index * 16, 0};
        if (region) o = o + region->origin;
        const BlockBox mine{true, o, o + 16};
        if (!mine.Intersects(box)) return;
        const BlockPos lo = box.min - o, cut = o + 16 - box.max;
        const int64_t s[3] = {std::max<int64_t>(0, lo.x), std::max<int64_t>(0, lo.y), std::max<int64_t>(0, lo.z)};
        const int64_t c[3] = {std::max<int64_t>(0, cut.x), std::max<int64_t>(0, cut.y), std::max<int64_t>(0, cut.z)};
        for (int a = 0; a < 3; ++a) {
            start[a] = s[a];
            end[a] = 16 - c[a];
        }
        BuilderSectionGrid& grid = BuilderGrid();
        const BlockPos cell = o - box.min + grid.offset;
        const int64_t at = cell.x / 16 + (cell.z / 16) * grid.cellsPerRow + (cell.y / 16) * grid.cellsPerLayer;
        if (at < 0 || at >= int64_t(grid.cells.size()) || grid.cells[size_t(at)]) return;  // no cell for it: kept outside
        origin = o;
        InitBuilder(o, BlockPos{end[0] - start[0], end[1] - start[1], end[2] - start[2]});
        grid.cells[size_t(at)] = this;
        return;
    }
    mode = Preview;
    origin = {owner->x * 16, 16 * y, owner->z * 16};
    skipBedrock = y <= 0 || (region && region->dimension == QLatin1String("the_nether") && y == 7);
    if (region && index >= 0 && index < 25) region->sections[size_t(owner->x + 32 * owner->z + 1024 * index)] = this;
}

Section::~Section() { delete[] blockRenderModels; }

void Section::InitBuilder(BlockPos o, BlockPos size) {
    mode = Builder;
    builderOrigin[0] = o.x;
    builderOrigin[1] = o.z;
    builderOrigin[2] = o.y;
    builderSize[0] = size.x;
    builderSize[1] = size.z;
    builderSize[2] = size.y;
    layerSize = size.x * size.z;
    blockCount = layerSize * size.y;
}

void Section::AddTimelineBlock() {
    if (chunk) ++chunk->markedBlocks;
}

bool Section::Load(const NbtCompound& compound, int32_t format) {
    if (mode == Outside) return true;
    const WorldKeys& k = Keys();
    try {
        if (format == FormatMcRegion || format == FormatAnvil) {
            LoadLegacy(compound, format, index - 4);
        } else {
            if (mode == Preview) {
                states.Alloc(4096, true);
                // Each byte of a light array lights two cells: the low nibble
                // the even one. Sky and block light add up (limited to 15
                // when the state byte is made).
                auto lightOf = [&](const StringType& key) -> const Heap<int8_t>* {
                    const NbtTag* t = compound.Find(key);
                    return t && t->type == NbtIdByteArray ? &static_cast<const NbtByteArray*>(t)->values : nullptr;
                };
                const Heap<int8_t>* sky = lightOf(k.SkyLight);
                const Heap<int8_t>* blockLight = lightOf(k.BlockLight);
                hasLight = sky || blockLight;
                const int64_t ns = sky ? std::min<int64_t>(sky->size, 2048) : 0;
                const int64_t nb = blockLight ? std::min<int64_t>(blockLight->size, 2048) : 0;
                uint8_t* out = states.data;
                for (int64_t i = 0; i < 2048; ++i) {
                    const uint8_t a = i < ns ? uint8_t(sky->data[i]) : 0, b = i < nb ? uint8_t(blockLight->data[i]) : 0;
                    out[2 * i] = uint8_t((a & 15) + (b & 15));
                    out[2 * i + 1] = uint8_t((a >> 4) + (b >> 4));
                }
            }
            const NbtCompound* blocks = &compound;
            const StringType* paletteKey = &k.Palette;
            const StringType* dataKey = &k.BlockStates;
            if (format >= Format2838) {
                const NbtTag* t = compound.Find(k.block_states);
                if (!t) return true;
                blocks = compound.GetCompound(k.block_states);
                paletteKey = &k.palette;
                dataKey = &k.data;
            }
            if (mode == Builder) {
                ParseBlockPaletteBuilder(*blocks, *paletteKey, *dataKey, format);
            } else {
                ParseBlockPalettePreview(*blocks, *paletteKey, *dataKey, format);
                ParseBiomes(compound, format);
            }
        }
        if (mode == Builder && packed.size == 0 && indexBits == 0) FinishPalette();
        return true;
    } catch (const NbtError& e) {
        LogWarningAt(QStringLiteral("Error reading section at ") + QString::number(chunk ? chunk->x : 0) +
                         QStringLiteral(", ") + QString::number(chunk ? chunk->z : 0) + QStringLiteral(" [") +
                         QString::number(index) + QStringLiteral("]: ") + e.message,
                     "CppProject::Section::Load", 260);
        return false;
    }
}

void Section::LoadLegacy(const NbtCompound& compound, int32_t format, int64_t sectionY) {
    const WorldKeys& k = Keys();
    const int64_t column = format == FormatMcRegion ? 32768 : 4096;
    const Heap<int8_t>& ids = Sized(compound, k.Blocks, column);
    const Heap<int8_t>& meta = Sized(compound, k.Data, column / 2);
    const Heap<int8_t>& sky = Sized(compound, k.SkyLight, column / 2);
    const Heap<int8_t>& blockLight = Sized(compound, k.BlockLight, column / 2);
    const WorldTables& w = WorldBlockTables();
    uint16_t slots[4096] = {};
    if (mode == Preview) {
        styles.Alloc(4096, true);
        states.Alloc(4096, true);
        hasLight = true;
        if (chunk && chunk->biomes.size == 256) {
            biomes.Alloc(4096, true);
            for (int y = 0; y < 16; ++y)
                for (int z = 0; z < 16; ++z)
                    for (int x = 0; x < 16; ++x) biomes[x + 16 * z + 256 * y] = chunk->biomes[z * 16 + x];
        } else {
            uniformBiome = uint8_t(w.biomeIndex.value(StringType::FromCStr("plains"), 0));
        }
    }
    for (int64_t x = start[0]; x < end[0]; ++x)
        for (int64_t y = start[1]; y < end[1]; ++y)
            for (int64_t z = start[2]; z < end[2]; ++z) {
                const int64_t d =
                    format == FormatMcRegion ? x * 2048 + z * 128 + y + 16 * sectionY : x + 16 * z + 256 * y;
                const int id = uint8_t(ids[d]);
                const int data = Nibble(meta, d);
                if (mode == Preview) {
                    const int64_t p = x + 16 * z + 256 * y;
                    const uint16_t s = w.legacyStyles[size_t(id * 16 + data)];
                    const PreviewState light = PreviewState(std::min(15, Nibble(sky, d) + Nibble(blockLight, d)));
                    if (s != 0) {
                        styles[p] = s;
                        const uint8_t f = s < w.styleFlags.size() ? w.styleFlags[s] : 0;
                        if (!(f & 0x20)) seeThrough = true;
                        states[p] = PreviewState(light | (f & 0x40) | (f & 0x20) | 0x10);
                        hasBlocks = true;
                    } else {
                        states[p] = light;
                    }
                    continue;
                }
                const int64_t b = (x - start[0]) + (z - start[2]) * builderSize[0] + (y - start[1]) * layerSize;
                if (id != 0 && w.legacyIdSupported[size_t(id)]) {
                    const WorldBlock& def = w.legacyBlocks[size_t(id * 16 + data)];
                    if (def.object != -4) {
                        if (def.timeline) AddTimelineBlock();
                        const uint16_t state = uint16_t(w.legacyStates[size_t(id)][size_t(data)]);
                        slots[b] = uint16_t(AddBlock({def.index, state, 0, -1}));
                    }
                } else {
                    slots[b] = uint16_t(AddBlock(kAirState));
                }
            }
    if (mode == Builder) {
        if (palette.size == 0) AddBlock(kAirState);
        PackIndices(slots);
    }
}

void Section::ParseBiomes(const NbtCompound& compound, int32_t format) {
    if (mode != Preview) return;
    const WorldKeys& k = Keys();
    const WorldTables& w = WorldBlockTables();
    const NbtTag* t = compound.Find(k.biomes);
    if (t && t->type == NbtIdCompound) {
        const auto* b = static_cast<const NbtCompound*>(t);
        std::vector<uint16_t> names;
        for (NbtTag* e : b->GetStringList(k.palette))
            names.push_back(w.biomeIndex.value(static_cast<NbtString*>(e)->value, 0));
        const NbtTag* data = b->Find(k.data);
        if (!data) {
            if (!names.empty()) uniformBiome = uint8_t(names[0]);
            return;
        }
        uint16_t cells[4096] = {};
        UnpackPaletteIndices(*b->GetLongArray(k.data), cells, int64_t(names.size()), format, 1);
        biomes.Alloc(4096, true);
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 16; ++x) {
                    const uint16_t cell = cells[(x >> 2) + 4 * (z >> 2) + 16 * (y >> 2)];
                    biomes[x + 16 * z + 256 * y] = cell < names.size() ? names[cell] : (names.empty() ? 0 : names[0]);
                }
        return;
    }
    if (chunk && chunk->biomes.size == 256) {
        biomes.Alloc(4096, true);
        for (int64_t y = start[1]; y < end[1]; ++y)
            for (int64_t z = start[2]; z < end[2]; ++z)
                for (int64_t x = start[0]; x < end[0]; ++x) biomes[x + 16 * z + 256 * y] = chunk->biomes[z * 16 + x];
    }
}

void Section::ParseBlockPalettePreview(const NbtCompound& compound, const StringType& paletteKey,
                                       const StringType& dataKey, int32_t format) {
    const WorldKeys& k = Keys();
    const WorldTables& w = WorldBlockTables();
    struct Entry {
        uint16_t style;
        uint8_t waterlogged;
    };
    std::vector<Entry> entries;
    if (compound.Contains(paletteKey)) {
        for (NbtTag* e : compound.GetCompoundList(paletteKey)) {
            const auto* entry = static_cast<const NbtCompound*>(e);
            const StringType& name = *entry->GetString(k.Name);
            if (name.ToQString() == QLatin1String("air")) {
                entries.push_back({0, 0});
                continue;
            }
            hasBlocks = true;
            bool wl = false;
            const NbtTag* props = entry->Find(k.Properties);
            if (props && props->type == NbtIdCompound && !w.waterHidden) {
                const NbtTag* v = static_cast<const NbtCompound*>(props)->Find(k.waterlogged);
                if (v && v->type == NbtIdString)
                    wl = static_cast<const NbtString*>(v)->value.ToQString() == QLatin1String("true");
            }
            const uint16_t style = w.effectiveStyles.value(name, 0);
            if (!wl) wl = w.effectiveWaterlogged.value(name, false);
            entries.push_back({style, uint8_t(wl)});
        }
    }
    auto flags = [&](uint16_t style) { return style < w.styleFlags.size() ? w.styleFlags[style] : uint8_t(0); };
    if (!compound.Contains(dataKey)) {
        if (entries.size() == 1) {
            const Entry e = entries[0];
            const uint8_t f = flags(e.style);
            const int light = states.size ? states[0] : 0;
            uniformStyle = e.style;
            uniformState = PreviewState((e.waterlogged << 6) | (f & 0x20) | (f & 0x10) | std::min(15, (f & 15) + light));
            seeThrough = !(f & 0x20) || (e.waterlogged && !(f & 0x10));
            states.Alloc(0);
        } else if (entries.size() > 1) {
            LogWarningAt(QStringLiteral("Invalid section: No block array with multiple Palette entries"),
                         "CppProject::Section::ParseBlockPalettePreview", 363);
        }
        return;
    }
    const Heap<int64_t>& longs = *compound.GetLongArray(dataKey);
    styles.Alloc(4096, true);
    if (states.size != 4096) states.Alloc(4096, true);
    if (entries.empty()) {  // indices that name no entry: air
        for (int64_t c = 0; c < 4096; ++c) states[c] = PreviewState(std::min<int>(15, states[c]));
        return;
    }
    UnpackPaletteIndices(longs, styles.data, int64_t(entries.size()), format, 4);
    // What each entry gives a cell besides its light, worked out once.
    const size_t n = entries.size();
    std::vector<uint16_t> styleOf(n);
    std::vector<uint8_t> bitsOf(n), clearOf(n), used(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Entry e = entries[i];
        styleOf[i] = e.style;
        if (e.style == 0) {
            bitsOf[i] = uint8_t(e.waterlogged << 6);
            clearOf[i] = e.waterlogged;
        } else {
            const uint8_t f = flags(e.style);
            bitsOf[i] = uint8_t((e.waterlogged << 6) | (f & 0x20) | 0x10);
            clearOf[i] = !(f & 0x20) || (e.waterlogged && !(f & 0x10));
        }
    }
    uint16_t* st = styles.data;
    uint8_t* out = states.data;
    for (int64_t c = 0; c < 4096; ++c) {
        const uint16_t i = st[c];  // below n: unpacking bounds it
        used[i] = 1;
        st[c] = styleOf[i];
        out[c] = uint8_t(std::min<uint8_t>(15, out[c]) | bitsOf[i]);
    }
    for (size_t i = 0; i < n; ++i) seeThrough = seeThrough || (used[i] && clearOf[i]);
}

void Section::ParseBlockPaletteBuilder(const NbtCompound& compound, const StringType& paletteKey,
                                       const StringType& dataKey, int32_t format) {
    const WorldKeys& k = Keys();
    const WorldTables& w = WorldBlockTables();
    std::vector<uint8_t> timeline;
    if (compound.Contains(paletteKey)) {
        const std::vector<NbtTag*> list = compound.GetCompoundList(paletteKey);
        ReservePalette(palette.size + int64_t(list.size()));
        timeline.reserve(list.size());
        for (NbtTag* e : list) {
            const auto* entry = static_cast<const NbtCompound*>(e);
            const StringType& name = *entry->GetString(k.Name);
            const QString text = name.ToQString();
            const NbtTag* propsTag = entry->Find(k.Properties);
            const NbtCompound* props =
                propsTag && propsTag->type == NbtIdCompound ? static_cast<const NbtCompound*>(propsTag) : nullptr;
            if (text == QLatin1String("air")) {
                AppendEntry(kAirState);
                timeline.push_back(0);
                continue;
            }
            const WorldBlock def = w.effectiveBlocks.value(name, WorldBlock{});
            if (def.object != -4) {
                QString key = text;
                if (props) key += QLatin1Char('[') + PropertyText(*props) + QLatin1Char(']');
                std::lock_guard<std::mutex> lock(cacheMutex);
                auto cached = stateCache.constFind(key);
                if (cached != stateCache.constEnd()) {
                    AppendEntry(cached->state);
                    timeline.push_back(cached->timeline);
                    continue;
                }
                bool wl = w.waterlogged.value(name, false);
                QVector<StringType> pairs = w.aliases.value(name);
                if (props) {
                    for (auto it = props->entries.constBegin(); it != props->entries.constEnd(); ++it) {
                        if (!it.value() || it.value()->type != NbtIdString) continue;
                        const StringType& value = static_cast<const NbtString*>(it.value())->value;
                        bool found = false;
                        for (int i = 0; i + 1 < pairs.size(); i += 2)
                            if (pairs[i] == it.key()) {
                                pairs[i + 1] = value;
                                found = true;
                                break;
                            }
                        if (!found) {
                            pairs.append(it.key());
                            pairs.append(value);
                        }
                        if (it.key() == k.waterlogged && !w.waterHidden) wl = value.ToQString() == QLatin1String("true");
                    }
                }
                const uint16_t state =
                    pairs.isEmpty() || !w.stateId ? 0 : uint16_t(int64_t(w.stateId(def.object, pairs)));
                const CachedState made{{def.index, state, uint8_t(wl), -1}, def.timeline};
                stateCache.insert(key, made);
                AppendEntry(made.state);
                timeline.push_back(made.timeline);
                continue;
            }
            if (w.blocks.contains(name) || MissingBlocks::IsAirName(text)) {
                AppendEntry(kAirState);
                timeline.push_back(0);
                continue;
            }
            QString missing = text.contains(QLatin1Char(':')) ? text : QStringLiteral("minecraft:") + text;
            int count = 0;
            const QString properties = props ? PropertyText(*props, &count) : QString();
            if (count > 0) missing += QLatin1Char('[') + properties + QLatin1Char(']');
            AppendEntry(MissingBlocks::Register(missing));
            timeline.push_back(0);
        }
    }
    if (compound.Contains(dataKey)) {
        uint16_t temp[4096] = {};
        UnpackPaletteIndices(*compound.GetLongArray(dataKey), temp, palette.size, format, 4);
        auto count = [&](uint16_t v) {
            if (v < timeline.size() && timeline[v]) AddTimelineBlock();
        };
        if (PaletteIsFull()) {
            for (uint16_t v : temp) count(v);
            if (palette.size == 0) AppendEntry(kAirState);
            PackIndices(temp);
        } else {
            uint16_t indices[4096] = {};
            int64_t n = 0;
            for (int64_t y = start[1]; y < end[1]; ++y)
                for (int64_t z = start[2]; z < end[2]; ++z)
                    for (int64_t x = start[0]; x < end[0]; ++x) {
                        const uint16_t v = temp[x + 16 * z + 256 * y];
                        count(v);
                        indices[n++] = v;
                    }
            if (palette.size == 0) AppendEntry(kAirState);
            PackIndices(indices);
        }
    } else if (palette.size > 1) {
        LogWarningAt(QStringLiteral("Invalid section: No block array with multiple Palette entries"),
                     "CppProject::Section::ParseBlockPaletteBuilder", 573);
    }
}

// ---------------------------------------------------------------- palette

void Section::ReservePalette(int64_t n) {
    if (palette.capacity >= n) return;
    const int64_t keep = palette.size;
    palette.Alloc(n);  // size and capacity become n; the length stays the entries in use
    palette.size = keep;
}

void Section::AppendEntry(const BuilderState& s) {
    if (palette.size >= palette.capacity)
        ReservePalette(std::max<int64_t>(1, int64_t(std::ceil(double(palette.capacity) * 1.25))));
    palette.data[palette.size++] = s;
}

int64_t Section::AddBlock(const BuilderState& s) {
    for (int64_t i = palette.size - 1; i >= 0; --i)
        if (palette[i] == s) return i;
    AppendEntry(s);
    return palette.size - 1;
}

void Section::PackIndices(const uint16_t* values) {
    if (palette.size == 0) AppendEntry(kAirState);
    const int64_t n = palette.size;
    std::vector<uint8_t> used(size_t(n), 0);
    auto bounded = [&](uint16_t v) { return v < n ? v : uint16_t(0); };
    for (int64_t i = 0; i < blockCount; ++i) used[bounded(values[i])] = 1;
    std::vector<uint16_t> renumber(size_t(n), 0);
    int64_t j = 0;
    for (int64_t e = 0; e < n; ++e) {
        if (!used[size_t(e)]) continue;
        palette.data[j] = palette.data[e];
        renumber[size_t(e)] = uint16_t(j++);
    }
    palette.size = j;
    indexBits = j <= 1 ? 0 : j <= 16 ? 4 : j <= 256 ? 8 : 16;
    packed.Alloc(0);
    if (indexBits == 4) packed.Alloc((blockCount + 1) / 2, true);
    else if (indexBits == 8) packed.Alloc(blockCount);
    else if (indexBits == 16) packed.Alloc(blockCount * 2);
    for (int64_t i = 0; i < blockCount && indexBits; ++i) {
        const uint16_t v = renumber[bounded(values[i])];
        if (indexBits == 4) packed[i / 2] = uint8_t(packed[i / 2] | (i & 1 ? v << 4 : v));
        else if (indexBits == 8) packed[i] = uint8_t(v);
        else {
            packed[2 * i] = uint8_t(v);
            packed[2 * i + 1] = uint8_t(v >> 8);
        }
    }
    FinishPalette();
}

void Section::FinishPalette() {
    if (palette.size == 0) AppendEntry(kAirState);
    palette.Alloc(palette.size);  // capacity trimmed to the length
    entryRenderModels.Alloc(palette.size, true);
}

uint16_t Section::PaletteIndexAt(int64_t i) const {
    switch (indexBits) {
    case 4: return uint8_t(packed[i / 2]) >> ((i & 1) * 4) & 15;
    case 8: return packed[i];
    case 16: return uint16_t(packed[2 * i] | packed[2 * i + 1] << 8);
    default: return 0;
    }
}

int64_t Section::IndexAt(BlockPos p) const {
    const BlockPos o = BuilderGrid().offset;  // Minecraft axes
    const int64_t lx = p.x + o.x, ly = p.y + o.z, lz = p.z + o.y;
    return ((lz & 15) - start[1]) * layerSize + ((ly & 15) - start[2]) * builderSize[0] + ((lx & 15) - start[0]);
}

BuilderState& Section::BlockAt(BlockPos p) {
    if (palette.size > 1) return palette[PaletteIndexAt(IndexAt(p))];
    if (palette.size == 1) return palette[0];
    thread_local BuilderState air;
    air = kAirState;
    return air;
}

PreviewState Section::PreviewStateAt(BlockPos q, bool follow) const {
    if (q.x >= 0 && q.x <= 15 && q.y >= 0 && q.y <= 15 && q.z >= 0 && q.z <= 15)
        return styles.size ? states[q.x + 16 * q.z + 256 * q.y] : uniformState;
    return region ? region->GetPreviewState(origin + q, follow) : PreviewState(48);
}

int64_t Section::MemoryBytes() const {
    return 400 + packed.size + 4 * (3 * palette.size + entryRenderModels.size) + (blockRenderModels ? 4 * blockCount : 0);
}

// ---------------------------------------------------------------- grid

void BuilderSectionGrid::Free() {
    for (Section* s : cells) delete s;
    cells.clear();
    cellsPerRow = cellsPerLayer = layers = 0;
    offset = {};
    box = {};
}

void BuilderSectionGrid::Make(const BlockBox& b) {
    Free();
    box = b;
    offset = {FloorMod16(b.min.x), FloorMod16(b.min.y), FloorMod16(b.min.z)};
    const BlockPos size = b.max - b.min + offset;  // Minecraft axes, from the first cell's corner
    const int64_t nx = (size.x + 15) / 16, nz = (size.z + 15) / 16, ny = (size.y + 15) / 16;
    cellsPerRow = nx;
    cellsPerLayer = nx * nz;
    layers = ny;
    cells.assign(size_t(nx * nz * ny), nullptr);
}

Section* BuilderSectionGrid::CellOf(BlockPos p) const {
    // Builder axes: x east, y = Minecraft z, z = Minecraft y.
    const int64_t at = ((p.z + offset.y) / 16) * cellsPerLayer + ((p.y + offset.z) / 16) * cellsPerRow + (p.x + offset.x) / 16;
    return at >= 0 && at < int64_t(cells.size()) ? cells[size_t(at)] : nullptr;
}

BuilderSectionGrid& BuilderGrid() {
    static BuilderSectionGrid grid;
    return grid;
}

}  // namespace CppProject
