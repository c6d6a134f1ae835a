// Map: the script-visible key-to-value collection. The ordered Map keeps
// dynamic-value keys in a strict order; the hash flavours (map_hash.h) share
// its table of operations. Entries may own nested lists and maps.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map_walk.h"

#include <QMap>
#include <cstdint>
#include <functional>

namespace CppProject {

// The key order of ordered maps, a strict weak order over every value:
// numbers and booleans first, by value (all NaNs one key, after every other
// number; the Integer 1, the Real 1.0 and true are one key); then
// Undefined, vectors, matrices and arrays, ordered by type tag alone (all
// keys of one such kind are one key); then strings by resolved id, that is
// in the order their texts were first interned. Keys are never references
// (the map reads references through before comparing or storing).
bool MapKeyLessSlow(const VarType& a, const VarType& b);
inline bool MapKeyLess(const VarType& a, const VarType& b) {
    if (a.IsPlainNumber() && b.IsPlainNumber()) {
        const double x = a.PlainNumber(), y = b.PlainNumber();
        return x < y || (y != y && x == x);
    }
    if (a.storage == VarType::TString && b.storage == VarType::TString) return a.str.ResolvedId() < b.str.ResolvedId();
    return MapKeyLessSlow(a, b);
}

}  // namespace CppProject

// QMap orders its keys through this; VarType's own operator < is the script
// comparison, which is no strict order over all values.
template <>
inline bool qMapLessThanKey<CppProject::VarType>(const CppProject::VarType& a, const CppProject::VarType& b) {
    return CppProject::MapKeyLess(a, b);
}

namespace CppProject {

class Map : public Asset {
  public:
    // The flavours, by the value of KeyKind.
    enum KeyKindCode { KeyOrdered = 0, KeyInt = 1, KeyString = 2 };

    // An empty ordered map: an asset of kind Map, index 0, no name.
    Map();
    // Deletes the walks, destroys the nested collections the pairs mark
    // (always, audit or not), then deregisters.
    ~Map() override;

    // The entry stored under the key; an absent key is inserted first with
    // an Undefined plain entry. The reference points into the map's own
    // (unshared) storage and is valid until the map next changes.
    virtual DsEntry& GetEntryRef(const VarType& key);
    // Find with the text as a String key.
    virtual VarType FindCStr(const char* key) const;
    // Find with an Integer key.
    virtual VarType FindInt(int64_t key) const;
    // A copy of the value under the key; Undefined when absent.
    virtual VarType Find(const VarType& key) const;
    // The entry for the key takes the value (references read through) and
    // the marker. What the old value marked is not destroyed.
    virtual void Set(const VarType& key, DsEntry entry);
    // Removes the pair; what it marked is not destroyed.
    virtual void Delete(const VarType& key);
    virtual bool Exists(const VarType& key) const;
    // This map's pairs replace the destination's: the keys converted to the
    // destination's key kind (later pairs win on a clash); the same flavour
    // shares the storage. Nested collections are copied, so that the
    // destination owns copies, never the source's children. The dropped
    // pairs of the destination do not destroy what they marked. Copying a
    // map into itself changes nothing.
    void CopyTo(Map& destination);
    // As CopyTo, within a deep copy already under way.
    virtual void CopyTo(Map& destination, DsCopyContext& context);
    // Starts a walk: the first key, Undefined when empty. On OpenMP thread
    // number 0 the map's walk cursor is used (see MapWalk); elsewhere
    // nothing in the map changes.
    virtual VarType FindFirst();
    // The key after the given one (see FindFirst), Undefined at the end.
    virtual VarType FindNext(const VarType& key);
    virtual int64_t Size() const;
    // Destroys the nested collections the pairs mark, then removes every
    // pair. Walks under way go on over their snapshots.
    virtual void Clear();
    // One log line per pair: key " => " value and " [List]", " [Map]" or the
    // value's type name in brackets; nested collections one level deeper.
    virtual void Dump() const;
    // KeyOrdered, KeyInt or KeyString.
    virtual int KeyKind() const;

    // Every pair in the container's order, over a snapshot, with the key as
    // a walk hands it out (a copy, an Integer or a String).
    virtual void ForEachPair(const std::function<void(const VarType& key, const DsEntry& entry)>& visit) const;
    // An empty map of the same flavour (copies of nested maps).
    virtual Map* NewEmpty() const;

  protected:
    // A map of another flavour (index 11 or 12); its ordered part stays empty.
    explicit Map(int64_t flavourIndex);
    // Releases every pair without destroying what it marks.
    virtual void DropPairs();
    // Writes the dump line of one pair and the nested dump below it.
    void DumpPair(const VarType& key, const DsEntry& entry) const;
    // The copy into a map of another flavour: the destination's pairs are
    // dropped, then every pair of this map (in its order, over a snapshot)
    // is set with the key converted by the destination.
    void CopyConverted(Map& destination, DsCopyContext& context) const;

    bool busy_ = false;  // clearing or being destroyed
    mutable bool dumping_ = false;

  private:
    friend void DsDestroyNested(const DsEntry&);
    friend void DsDumpNested(const DsEntry&);

    using Pairs = QMap<VarType, DsEntry>;
    // The map's destruction clears through the class's own Clear.
    void ClearOrdered();

    Pairs pairs_;
    MapWalk<Pairs> walk_;
};

}  // namespace CppProject
