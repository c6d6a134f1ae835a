// IntHashMap and StringHashMap: pair operations over converted keys, walks,
// copies, clearing, the dump and the destruction that the collection audit
// can take over.
#include "runtime/core/map_hash.h"

#include "runtime/log/log.h"
#include "runtime/core/collection_audit.h"

#include <omp.h>

namespace CppProject {
namespace {

QString KeyText(int64_t key) { return QString::number(key); }
QString KeyText(const StringType& key) { return key.ToQString(); }

// Whether a key given back to FindNext is the stored key a walk handed out.
// Only the kinds a walk hands out are compared, so nothing converts or warns.
bool WalkKeyMatches(const VarType& given, int64_t stored) {
    const VarType* g = &given;
    while (g->storage == VarType::TVariantRef) g = g->varRef;
    if (g->storage == VarType::TInteger) return g->integer == stored;
    if (g->storage == VarType::TReal) return g->real == double(stored);
    if (g->storage == VarType::TRealRef) return *g->realRef == double(stored);
    return false;
}
bool WalkKeyMatches(const VarType& given, const StringType& stored) {
    const VarType* g = &given;
    while (g->storage == VarType::TVariantRef) g = g->varRef;
    return g->storage == VarType::TString && g->str == stored;
}

}  // namespace

template <class K>
HashMap<K>::~HashMap() {
    busy_ = true;  // a marker cycle that reaches this map again passes it over
    hashWalk_.Reset();
    const Pairs snapshot = hashPairs_;
    if (!DsAudit::Enabled()) {
        for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) DsDestroyNested(it.value());
    } else {
        // The nested collections stay alive for the audit, marked with where
        // they were nested.
        QString description = QStringLiteral("(hash map ") + RealToQString(double(id), 8) + QStringLiteral(" of ") +
                              RealToQString(double(snapshot.size()), 8) + QStringLiteral(": ");
        int shown = 0;
        for (auto it = snapshot.constBegin(); it != snapshot.constEnd() && shown < 4; ++it, ++shown) {
            if (shown > 0) description += QStringLiteral(", ");
            description += KeyText(it.key()).left(30);
        }
        description += QStringLiteral(")");
        for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
            if (!it.value().MarksCollection()) continue;
            DsAudit::MarkChild(it.value().value, it.value().marker,
                               QStringLiteral("key ") + KeyText(it.key()).left(40) + QStringLiteral(" of ") + description);
        }
    }
    hashPairs_ = Pairs();
}

template <class K>
DsEntry& HashMap<K>::GetEntryRef(const VarType& key) {
    const K k = ConvertKey(key);
    if (hashWalk_.Active()) {
        if (hashPairs_.constFind(k) != hashPairs_.constEnd())
            hashWalk_.BeforeWrite(hashPairs_);
        else
            hashWalk_.BeforeChange(hashPairs_);
    }
    return hashPairs_[k];  // unshares: walks and copies keep their pairs
}

template <class K>
VarType HashMap<K>::Find(const VarType& key) const {
    auto it = hashPairs_.constFind(ConvertKey(key));
    return it == hashPairs_.constEnd() ? VarType() : it.value().value;
}

template <class K>
void HashMap<K>::Set(const VarType& key, DsEntry entry) {
    DsEntry& target = GetEntryRef(key);
    target.value = entry.value;
    target.marker = entry.marker;
}

template <class K>
void HashMap<K>::Delete(const VarType& key) {
    const K k = ConvertKey(key);
    const auto at = hashPairs_.constFind(k);
    if (at == hashPairs_.constEnd()) return;
    // A hash has no order to tell a pair not yet reached by; erase keeps the
    // other pairs in place (remove may shrink and rehash the table).
    hashWalk_.BeforeErase(hashPairs_, at, [](typename Pairs::const_iterator) { return true; });
    hashPairs_.erase(hashPairs_.find(k));
    // A table emptied by deletes is made smaller, as removing by key would:
    // the first key of a walk is found by scanning the buckets from the
    // start, so a map drained by taking its first key again and again stays
    // linear. The tables shrink by halves or more, so the copies add up to
    // the map's size.
    if (hashPairs_.capacity() > 64 && hashPairs_.size() * 8 < hashPairs_.capacity()) {
        hashWalk_.BeforeChange(hashPairs_);
        hashPairs_.squeeze();
    }
}

template <class K>
bool HashMap<K>::Exists(const VarType& key) const {
    return hashPairs_.constFind(ConvertKey(key)) != hashPairs_.constEnd();
}

template <class K>
void HashMap<K>::CopyTo(Map& destination, DsCopyContext& context) {
    if (&destination == this) return;
    if (destination.index != index) return CopyConverted(destination, context);
    HashMap<K>& same = static_cast<HashMap<K>&>(destination);
    const Pairs snapshot = hashPairs_;
    if (!DsAnyMarked(snapshot)) {
        if (!same.hashPairs_.isSharedWith(snapshot)) {
            same.hashWalk_.BeforeChange(same.hashPairs_);
            same.hashPairs_ = snapshot;
        }
        return;
    }
    Pairs copy;
    copy.reserve(snapshot.size());
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it)
        copy.insert(it.key(), context.CopyEntry(it.value()));
    same.hashWalk_.BeforeChange(same.hashPairs_);
    same.hashPairs_ = std::move(copy);
}

template <class K>
VarType HashMap<K>::FindFirst() {
    if (omp_get_thread_num() == 0) return hashWalk_.First(hashPairs_, KeyValue);
    const Pairs snapshot = hashPairs_;
    return snapshot.isEmpty() ? VarType() : KeyValue(snapshot.constBegin().key());
}

template <class K>
VarType HashMap<K>::FindNext(const VarType& key) {
    if (omp_get_thread_num() == 0)
        return hashWalk_.Next(key, KeyValue, [](const VarType& given, const K& stored) { return WalkKeyMatches(given, stored); });
    const Pairs snapshot = hashPairs_;
    auto it = snapshot.constFind(ConvertKey(key));
    if (it == snapshot.constEnd() || ++it == snapshot.constEnd()) return VarType();
    return KeyValue(it.key());
}

template <class K>
void HashMap<K>::Clear() {
    {
        DsBusyScope busy(busy_);
        const Pairs snapshot = hashPairs_;
        for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) DsDestroyNested(it.value());
    }
    hashWalk_.BeforeChange(hashPairs_);
    hashPairs_ = Pairs();
}

template <class K>
void HashMap<K>::DropPairs() {
    hashWalk_.BeforeChange(hashPairs_);
    hashPairs_ = Pairs();
}

template <class K>
void HashMap<K>::Dump() const {
    DsBusyScope dumping(dumping_);
    const Pairs snapshot = hashPairs_;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        auto live = hashPairs_.constFind(it.key());
        DumpPair(KeyValue(it.key()), live == hashPairs_.constEnd() ? DsEntry::Empty() : live.value());
    }
}

template <class K>
void HashMap<K>::ForEachPair(const std::function<void(const VarType& key, const DsEntry& entry)>& visit) const {
    const Pairs snapshot = hashPairs_;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) visit(KeyValue(it.key()), it.value());
}

template class HashMap<int64_t>;
template class HashMap<StringType>;

IntHashMap::IntHashMap() : HashMap<int64_t>(AssetKind::MapIndexInt) {}

VarType IntHashMap::FindInt(int64_t key) const {
    auto it = hashPairs_.constFind(key);
    return it == hashPairs_.constEnd() ? VarType() : it.value().value;
}

StringHashMap::StringHashMap() : HashMap<StringType>(AssetKind::MapIndexString) {}

VarType StringHashMap::FindCStr(const char* key) const {
    if (hashPairs_.isEmpty()) return VarType();
    auto it = hashPairs_.constFind(StringType::FromCStr(key));
    return it == hashPairs_.constEnd() ? VarType() : it.value().value;
}

}  // namespace CppProject
