// The ordered Map: key order, pair operations, copies, walks, clearing and
// the log dump; the flavour-independent parts shared with the hash maps.
#include "runtime/core/map.h"

#include "runtime/log/log.h"
#include "runtime/core/list.h"

#include <omp.h>

#include <cmath>
#include <utility>
#include <vector>

namespace CppProject {
namespace {

bool IsReferenceStorage(uint8_t storage) {
    return storage == VarType::TRealRef || storage == VarType::TMatrixRef || storage == VarType::TArrayRef ||
           storage == VarType::TVariantRef;
}

// A key argument with references read through: keys are compared and
// stored as the values they refer to.
class KeyArg {
  public:
    explicit KeyArg(const VarType& key) : key_(&key) {
        if (IsReferenceStorage(key.storage)) {
            copy_ = key;
            key_ = &copy_;
        }
    }
    operator const VarType&() const { return *key_; }
    const VarType& Get() const { return *key_; }

  private:
    VarType copy_;
    const VarType* key_;
};

// Numbers and booleans, then the other kinds by type tag, then strings.
int KeyRank(const VarType& v) {
    switch (v.storage) {
        case VarType::TReal:
        case VarType::TInteger:
        case VarType::TBoolean:
            return 0;
        case VarType::TUndefined:
            return 1;
        case VarType::TVector:
            return 2;
        case VarType::TMatrix:
            return 3;
        case VarType::TArray:
            return 4;
        case VarType::TString:
            return 6;
        default:
            return 5;  // never stored: references are read through first
    }
}

double KeyNumber(const VarType& v) {
    if (v.storage == VarType::TBoolean) return v.boolean ? 1.0 : 0.0;
    return v.PlainNumber();
}

VarType SameKey(const VarType& stored) { return stored; }

}  // namespace

bool MapKeyLessSlow(const VarType& a, const VarType& b) {
    const int ra = KeyRank(a), rb = KeyRank(b);
    if (ra != rb) return ra < rb;
    if (ra == 0) {
        const double x = KeyNumber(a), y = KeyNumber(b);
        return x < y || (y != y && x == x);
    }
    if (ra == 6) return a.str.ResolvedId() < b.str.ResolvedId();
    return false;
}

Map::Map() : Asset(AssetKind::Map, AssetKind::MapIndexOrdered) {}

Map::Map(int64_t flavourIndex) : Asset(AssetKind::Map, flavourIndex) {}

Map::~Map() {
    busy_ = true;  // a marker cycle that reaches this map again passes it over
    walk_.Reset();
    ClearOrdered();
}

DsEntry& Map::GetEntryRef(const VarType& key) {
    const KeyArg k(key);
    if (walk_.Active()) {
        if (pairs_.constFind(k) != pairs_.constEnd())
            walk_.BeforeWrite(pairs_);
        else
            walk_.BeforeChange(pairs_);
    }
    auto it = pairs_.find(k);  // unshares: walks and copies keep their pairs
    if (it == pairs_.end()) it = pairs_.insert(k, DsEntry());
    return it.value();
}

VarType Map::FindCStr(const char* key) const { return Find(VarType(StringType::FromCStr(key))); }

VarType Map::FindInt(int64_t key) const { return Find(VarType(key)); }

VarType Map::Find(const VarType& key) const {
    const KeyArg k(key);
    auto it = pairs_.constFind(k);
    return it == pairs_.constEnd() ? VarType() : it.value().value;
}

void Map::Set(const VarType& key, DsEntry entry) {
    DsEntry& target = GetEntryRef(key);
    target.value = entry.value;
    target.marker = entry.marker;
}

void Map::Delete(const VarType& key) {
    const KeyArg k(key);
    const auto at = pairs_.constFind(k);
    if (at == pairs_.constEnd()) return;
    walk_.BeforeErase(pairs_, at, [&](Pairs::const_iterator next) { return !MapKeyLess(at.key(), next.key()); });
    pairs_.erase(pairs_.find(k));
}

bool Map::Exists(const VarType& key) const {
    const KeyArg k(key);
    return pairs_.constFind(k) != pairs_.constEnd();
}

void Map::CopyTo(Map& destination) {
    if (&destination == this) return;
    DsCopyContext context;
    context.Record(id, destination.id);
    CopyTo(destination, context);
}

void Map::CopyTo(Map& destination, DsCopyContext& context) {
    if (&destination == this) return;
    if (destination.index != index) return CopyConverted(destination, context);
    const Pairs snapshot = pairs_;
    if (!DsAnyMarked(snapshot)) {
        if (!destination.pairs_.isSharedWith(snapshot)) {
            destination.walk_.BeforeChange(destination.pairs_);
            destination.pairs_ = snapshot;
        }
        return;
    }
    Pairs copy;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it)
        copy.insert(it.key(), context.CopyEntry(it.value()));
    destination.walk_.BeforeChange(destination.pairs_);
    destination.pairs_ = std::move(copy);
}

void Map::CopyConverted(Map& destination, DsCopyContext& context) const {
    // The copies of nested collections are made before the destination
    // changes, so a destination nested in this map is copied as it was.
    std::vector<std::pair<VarType, DsEntry>> items;
    items.reserve(size_t(Size()));
    ForEachPair([&](const VarType& key, const DsEntry& entry) { items.emplace_back(key, context.CopyEntry(entry)); });
    destination.DropPairs();
    for (auto& item : items) destination.Set(item.first, std::move(item.second));
}

VarType Map::FindFirst() {
    if (omp_get_thread_num() == 0) return walk_.First(pairs_, SameKey);
    const Pairs snapshot = pairs_;
    return snapshot.isEmpty() ? VarType() : snapshot.constBegin().key();
}

VarType Map::FindNext(const VarType& key) {
    if (omp_get_thread_num() == 0) {
        return walk_.Next(key, SameKey, [](const VarType& given, const VarType& stored) {
            const KeyArg g(given);
            return !MapKeyLess(g, stored) && !MapKeyLess(stored, g);
        });
    }
    const Pairs snapshot = pairs_;
    auto it = snapshot.constFind(KeyArg(key));
    if (it == snapshot.constEnd() || ++it == snapshot.constEnd()) return VarType();
    return it.key();
}

int64_t Map::Size() const { return pairs_.size(); }

void Map::Clear() { ClearOrdered(); }

void Map::ClearOrdered() {
    {
        DsBusyScope busy(busy_);
        const Pairs snapshot = pairs_;
        for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) DsDestroyNested(it.value());
    }
    walk_.BeforeChange(pairs_);
    pairs_ = Pairs();
}

void Map::DropPairs() {
    walk_.BeforeChange(pairs_);
    pairs_ = Pairs();
}

void Map::Dump() const {
    DsBusyScope dumping(dumping_);
    const Pairs snapshot = pairs_;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        auto live = pairs_.constFind(it.key());
        DumpPair(it.key(), live == pairs_.constEnd() ? DsEntry::Empty() : live.value());
    }
}

void Map::DumpPair(const VarType& key, const DsEntry& entry) const {
    const QString text = key.ToStr().ToQString() + QStringLiteral(" => ") + entry.value.ToStr().ToQString();
    if (entry.MarksCollection()) {
        LogWrite(text + (entry.MarksList() ? QStringLiteral(" [List]") : QStringLiteral(" [Map]")));
        ++LogNestingLevel;
        DsDumpNested(entry);
        --LogNestingLevel;
    } else {
        LogWrite(text + QStringLiteral(" [") + VarType::TypeName(entry.value.type) + QStringLiteral("]"));
    }
}

int Map::KeyKind() const { return KeyOrdered; }

void Map::ForEachPair(const std::function<void(const VarType& key, const DsEntry& entry)>& visit) const {
    const Pairs snapshot = pairs_;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) visit(it.key(), it.value());
}

Map* Map::NewEmpty() const { return new Map(); }

}  // namespace CppProject
