// Asset: the base of every runtime resource that scripts refer to by number,
// and the registry that hands out ids and finds assets by id, index and kind.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>

namespace CppProject {

// Kind codes. The two hash-map flavours are kind Map and are told apart by
// their index (MapIndexInt, MapIndexString); 11 and 12 are never kinds.
namespace AssetKind {
constexpr int64_t None = 0;  // a retired asset (see Asset::Retire)
constexpr int64_t Script = 1;
constexpr int64_t Sprite = 2;
constexpr int64_t Shader = 3;
constexpr int64_t Font = 4;
constexpr int64_t Surface = 5;
constexpr int64_t Buffer = 6;
constexpr int64_t TextFile = 7;
constexpr int64_t VertexBuffer = 8;
constexpr int64_t List = 9;
constexpr int64_t Map = 10;
constexpr int64_t Stack = 13;
constexpr int64_t Priority = 14;
constexpr int64_t Object = 15;
constexpr int64_t Sound = 16;
constexpr int64_t SoundInstance = 17;
// Live counts are kept for kinds 1 to Last.
constexpr int64_t Last = 17;

// The index of a map asset names its flavour.
constexpr int64_t MapIndexOrdered = 0;
constexpr int64_t MapIndexInt = 11;
constexpr int64_t MapIndexString = 12;
}  // namespace AssetKind

// A lookup key: index << 8 | kind << 1 | report. Index 0 accepts any index;
// report asks for a fatal error instead of null.
constexpr uint32_t AssetKey(int64_t kind, int64_t index = 0, bool report = false) {
    return (uint32_t(index) << 8) | (uint32_t(kind & 127) << 1) | (report ? 1u : 0u);
}

class Asset;

namespace AssetDetail {
// Registry state read by the inline fast paths; written only by asset.cpp.
// serials[s] is the asset with id 10000 + s (null once destroyed);
// kindRecords[s] is (low 32 bits of its index) << 8 | (kind & 255), or 0 once
// destroyed, retired or marked freed by the collection audit.
extern Asset** serials;
extern uint64_t* kindRecords;
extern int64_t serialCount;
// The newest asset of each index below 10000 (null when none).
extern Asset* smallIndex[10000];
}  // namespace AssetDetail

class Asset {
  public:
    static constexpr int64_t FirstId = 10000;

    int64_t id;     // 10000 + creation serial; never reused
    int64_t kind;   // AssetKind code
    int64_t index;  // fixed table index, object type number or map flavour; 0 when made at run time

    // Registers the new asset: next serial, kind record, live count, and for
    // index > 0 and kind != Map the index table (the newest asset of an index
    // wins) and, with a non-empty name, the name table (name -> index).
    Asset(int64_t kind, int64_t index, const QString& name = QString());
    // Deregisters: the serial slot and kind record are cleared (the id stays
    // dead), the live count lowered, the index-table entry removed when it
    // names this asset. The name table is never touched.
    virtual ~Asset();

    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The asset with this id (or, for 0 <= id < 10000, the newest asset of
    // that index) when it has the key's kind (and the key's index when that
    // is non-zero). Otherwise null, or with the key's report bit a fatal
    // error: "Invalid id " + id when nothing is there (or id < 0),
    // "Unexpected type for id " + id when the kind or index differ.
    // Safe from several threads while no asset is created or destroyed.
    static Asset* Find(int64_t id, uint32_t key) {
        const uint64_t s = uint64_t(id) - uint64_t(FirstId);
        if (s < uint64_t(AssetDetail::serialCount)) {
            const uint64_t record = AssetDetail::kindRecords[s];
            const uint64_t k = (key >> 1) & 127;
            const uint64_t wantIndex = key >> 8;
            if (wantIndex == 0 ? (record & 255) == k : record == ((wantIndex << 8) | k))
                return AssetDetail::serials[s];
        } else if (uint64_t(id) < uint64_t(FirstId)) {
            // An index (script calls by index, newest instances of a type).
            Asset* entry = AssetDetail::smallIndex[id];
            if (entry && uint64_t(entry->kind) == ((key >> 1) & 127) &&
                ((key >> 8) == 0 || uint64_t(entry->index) == (key >> 8)))
                return entry;
        }
        return FindSlow(id, key);
    }
    // The complete lookup behind Find (indexes, failures, audited ids).
    static Asset* FindSlow(int64_t id, uint32_t key);
    static Asset* FindOfKind(int64_t id, int64_t kind, int64_t index = 0, bool report = false) {
        return Find(id, AssetKey(kind, index, report));
    }
    // A script value as an id (Integer as is, Real truncated toward zero,
    // anything else through VarType::ToIntSlow), then Find.
    static Asset* FindValue(const VarType& idValue, uint32_t key);

    // Index registered for exactly this name (case-sensitive), or -1.
    static int64_t IndexByName(const QString& name);
    // The name registered for an index (the first the name table gave it),
    // or an empty text.
    static QString NameOfIndex(int64_t index);

    // Live assets of a kind (1 to 17; 0 for other codes).
    static int64_t LiveCount(int64_t kind);
    // The lower-case kind name the diagnostics print ("script", "map",
    // "sound_instance"); empty for codes that are not kinds.
    static QString KindName(int64_t kind);

    // Number of serials handed out; the next asset gets id 10000 + this.
    static int64_t SerialCount() { return AssetDetail::serialCount; }
    // The asset in serial slot s (null when destroyed or out of range).
    static Asset* AtSerial(int64_t serial);
    // The kind record of a serial (0 when out of range).
    static uint64_t KindRecordAt(int64_t serial);

    // The newest asset registered under an index (null when none). Object
    // destructors re-point the entry to the newest remaining instance of
    // their type (or clear it with null) before the Asset part goes.
    static Asset* IndexEntry(int64_t index);
    static void SetIndexEntry(int64_t index, Asset* asset);

    // Retires a live asset that must stay allocated for a while (freed
    // surfaces): kind becomes 0, its kind record 0 and its kind's live count
    // goes down; every lookup with a kind then fails for it, and the
    // destructor later lowers no count.
    void Retire();
    // The collection audit's mark: the kind record becomes 0, so every lookup
    // of the id leaves the fast path and reaches FindSlow, which reports it
    // through the audit hook; the asset stays findable by its kind field.
    void ClearKindRecord();

    // The collection audit's use report, called by FindSlow for a live asset
    // with id >= 10000 whose kind record is 0. Null (the default) when the
    // audit is off.
    using AuditUseHook = void (*)(int64_t id);
    static void SetAuditUseHook(AuditUseHook hook);
};

// The script built-in: the index registered for the name, or Integer -1.
// Takes the name over and releases it.
VarType asset_index_by_name(StringType name);

}  // namespace CppProject
