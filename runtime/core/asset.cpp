// The asset registry: serial and kind-record tables, live counts per kind,
// the index table (newest asset of an index) and the name table.
#include "runtime/core/asset.h"

#include "runtime/log/log.h"
#include "runtime/core/heap.h"

#include <QHash>
#include <unordered_map>

namespace CppProject {

namespace AssetDetail {
Asset** serials = nullptr;
uint64_t* kindRecords = nullptr;
int64_t serialCount = 0;
Asset* smallIndex[Asset::FirstId] = {};
}  // namespace AssetDetail

namespace {

// The registry's own state. Heaps grow by the containers' growth rule; the
// published pointers of AssetDetail follow every reallocation.
struct Registry {
    Heap<Asset*> serials;
    Heap<uint64_t> kindRecords;
    int64_t recordCount = 0;
    int64_t liveCounts[AssetKind::Last + 1] = {};

    // Indexes below 10000 (the ones lookups ask for) sit in the flat table
    // AssetDetail::smallIndex. Larger indexes (never looked up by Find) go to a hash.
    std::unordered_map<int64_t, Asset*> largeIndex;

    QHash<QString, int64_t> names;
    // The first name registered for each index, for NameOfIndex.
    QHash<int64_t, QString> firstNameOfIndex;

    Asset::AuditUseHook auditHook = nullptr;
};

Registry& R() {
    static Registry* registry = new Registry;  // lives for the whole run
    return *registry;
}

Asset*& IndexSlot(int64_t index) {
    if (index >= 0 && index < Asset::FirstId) return AssetDetail::smallIndex[index];
    return R().largeIndex[index];
}

Asset* IndexLookup(int64_t index) {
    if (index >= 0 && index < Asset::FirstId) return AssetDetail::smallIndex[index];
    Registry& r = R();
    auto it = r.largeIndex.find(index);
    return it == r.largeIndex.end() ? nullptr : it->second;
}

uint64_t MakeRecord(int64_t kind, int64_t index) {
    return (uint64_t(uint32_t(index)) << 8) | uint64_t(kind & 255);
}

QString IdText(int64_t id) { return RealToQString(double(id), 8); }

}  // namespace

Asset::Asset(int64_t kind_, int64_t index_, const QString& name) : kind(kind_), index(index_) {
    Registry& r = R();
    const int64_t serial = AssetDetail::serialCount;
    if (serial >= r.serials.size) r.serials.Alloc(HeapGrowSize(r.serials.size), true);
    if (r.recordCount >= r.kindRecords.size) r.kindRecords.Alloc(HeapGrowSize(r.kindRecords.size), true);
    r.serials[serial] = this;
    r.kindRecords[r.recordCount] = MakeRecord(kind, index);
    ++r.recordCount;
    AssetDetail::serials = r.serials.data;
    AssetDetail::kindRecords = r.kindRecords.data;
    id = FirstId + serial;
    AssetDetail::serialCount = serial + 1;

    if (kind >= 1 && kind <= AssetKind::Last) ++r.liveCounts[kind];
    if (index <= 0 || kind == AssetKind::Map) return;
    IndexSlot(index) = this;
    if (!name.isEmpty()) {
        r.names.insert(name, index);
        if (!r.firstNameOfIndex.contains(index)) r.firstNameOfIndex.insert(index, name);
    }
}

Asset::~Asset() {
    Registry& r = R();
    const int64_t serial = id - FirstId;
    if (serial >= 0 && serial < AssetDetail::serialCount) {
        r.serials[serial] = nullptr;
        r.kindRecords[serial] = 0;
    }
    if (kind >= 1 && kind <= AssetKind::Last) --r.liveCounts[kind];
    if (index <= 0 || kind == AssetKind::Map) return;
    if (IndexLookup(index) == this) SetIndexEntry(index, nullptr);
}

Asset* Asset::FindSlow(int64_t id, uint32_t key) {
    static const char* const where = "CppProject::Asset::FindSlow";
    // Indexes (calls of scripts by index, newest instances of object types)
    // take the flat table first; everything that fails goes the long way.
    if (uint64_t(id) < uint64_t(FirstId)) {
        Asset* entry = AssetDetail::smallIndex[id];
        const uint64_t wantIndex = key >> 8;
        if (entry && entry->kind == int64_t((key >> 1) & 127) && (wantIndex == 0 || uint64_t(entry->index) == wantIndex))
            return entry;
    }
    const bool report = (key & 1) != 0;
    if (id < 0) {
        if (report) FatalErrorAt(QStringLiteral("Invalid id ") + IdText(id), where, 85);
        return nullptr;
    }
    Asset* candidate = nullptr;
    if (id >= FirstId) {
        const int64_t serial = id - FirstId;
        if (serial < AssetDetail::serialCount) candidate = AssetDetail::serials[serial];
    } else {
        candidate = IndexLookup(id);
    }
    if (!candidate) {
        if (report) FatalErrorAt(QStringLiteral("Invalid id ") + IdText(id), where, 100);
        return nullptr;
    }
    Registry& r = R();
    if (r.auditHook && id >= FirstId && AssetDetail::kindRecords[id - FirstId] == 0) r.auditHook(id);
    const int64_t wantKind = (key >> 1) & 127;
    const int64_t wantIndex = key >> 8;
    if (candidate->kind == wantKind && (wantIndex == 0 || candidate->index == wantIndex)) return candidate;
    if (report) FatalErrorAt(QStringLiteral("Unexpected type for id ") + IdText(id), where, 112);
    return nullptr;
}

Asset* Asset::FindValue(const VarType& idValue, uint32_t key) { return Find(idValue.ToInt(), key); }

int64_t Asset::IndexByName(const QString& name) {
    const Registry& r = R();
    auto it = r.names.constFind(name);
    return it == r.names.constEnd() ? -1 : it.value();
}

QString Asset::NameOfIndex(int64_t index) {
    const Registry& r = R();
    auto first = r.firstNameOfIndex.constFind(index);
    // The first name may since have been given to another index.
    if (first != r.firstNameOfIndex.constEnd() && r.names.value(first.value(), -1) == index) return first.value();
    for (auto it = r.names.constBegin(); it != r.names.constEnd(); ++it)
        if (it.value() == index) return it.key();
    return QString();
}

int64_t Asset::LiveCount(int64_t kind) {
    if (kind < 1 || kind > AssetKind::Last) return 0;
    return R().liveCounts[kind];
}

QString Asset::KindName(int64_t kind) {
    switch (kind) {
        case AssetKind::Script: return QStringLiteral("script");
        case AssetKind::Sprite: return QStringLiteral("sprite");
        case AssetKind::Shader: return QStringLiteral("shader");
        case AssetKind::Font: return QStringLiteral("font");
        case AssetKind::Surface: return QStringLiteral("surface");
        case AssetKind::Buffer: return QStringLiteral("buffer");
        case AssetKind::TextFile: return QStringLiteral("text_file");
        case AssetKind::VertexBuffer: return QStringLiteral("vertex_buffer");
        case AssetKind::List: return QStringLiteral("list");
        case AssetKind::Map: return QStringLiteral("map");
        case AssetKind::Stack: return QStringLiteral("stack");
        case AssetKind::Priority: return QStringLiteral("priority");
        case AssetKind::Object: return QStringLiteral("object");
        case AssetKind::Sound: return QStringLiteral("sound");
        case AssetKind::SoundInstance: return QStringLiteral("sound_instance");
        default: return QString();
    }
}

Asset* Asset::AtSerial(int64_t serial) {
    if (serial < 0 || serial >= AssetDetail::serialCount) return nullptr;
    return AssetDetail::serials[serial];
}

uint64_t Asset::KindRecordAt(int64_t serial) {
    if (serial < 0 || serial >= AssetDetail::serialCount) return 0;
    return AssetDetail::kindRecords[serial];
}

Asset* Asset::IndexEntry(int64_t index) { return IndexLookup(index); }

void Asset::SetIndexEntry(int64_t index, Asset* asset) {
    Registry& r = R();
    if (asset) {
        IndexSlot(index) = asset;
    } else if (index >= 0 && index < FirstId) {
        AssetDetail::smallIndex[index] = nullptr;
    } else {
        r.largeIndex.erase(index);
    }
}

void Asset::Retire() {
    Registry& r = R();
    if (kind >= 1 && kind <= AssetKind::Last) --r.liveCounts[kind];
    kind = AssetKind::None;
    ClearKindRecord();
}

void Asset::ClearKindRecord() {
    const int64_t serial = id - FirstId;
    if (serial >= 0 && serial < AssetDetail::serialCount) AssetDetail::kindRecords[serial] = 0;
}

void Asset::SetAuditUseHook(AuditUseHook hook) { R().auditHook = hook; }

VarType asset_index_by_name(StringType name) {
    const int64_t index = Asset::IndexByName(*name.QStrPtr());
    name.Clear();
    return VarType(index);
}

}  // namespace CppProject
