// The hash flavours of Map: IntHashMap (64-bit integer keys) and
// StringHashMap (interned-text keys). They enumerate in no fixed order.
#pragma once

#include "runtime/core/map.h"

#include <QHash>
#include <cstdint>
#include <type_traits>

namespace CppProject {

// Hash storage over converted keys. K is int64_t (a key is the value through
// VarType::ToInt) or StringType (a key is the value's text, so the Integer 3,
// the Real 3.0 and the String "3" are one key).
template <class K>
class HashMap : public Map {
  public:
    DsEntry& GetEntryRef(const VarType& key) override;
    VarType Find(const VarType& key) const override;
    void Set(const VarType& key, DsEntry entry) override;
    void Delete(const VarType& key) override;
    bool Exists(const VarType& key) const override;
    using Map::CopyTo;
    void CopyTo(Map& destination, DsCopyContext& context) override;
    VarType FindFirst() override;
    VarType FindNext(const VarType& key) override;
    int64_t Size() const override { return hashPairs_.size(); }
    void Clear() override;
    void Dump() const override;
    void ForEachPair(const std::function<void(const VarType& key, const DsEntry& entry)>& visit) const override;

    // The key a value stands for in this map.
    static K ConvertKey(const VarType& key) {
        if constexpr (std::is_same_v<K, StringType>)
            return key.ToStr();
        else
            return key.ToInt();
    }
    // The key as walks hand it out (an Integer or a String).
    static VarType KeyValue(const K& key) { return VarType(key); }

  protected:
    explicit HashMap(int64_t flavourIndex) : Map(flavourIndex) {}
    // Destroys (audit off) or hands to the collection audit (audit on) the
    // nested collections, then releases the pairs.
    ~HashMap() override;
    void DropPairs() override;

    using Pairs = QHash<K, DsEntry>;
    Pairs hashPairs_;

  private:
    MapWalk<Pairs> hashWalk_;
};

class IntHashMap : public HashMap<int64_t> {
  public:
    // An empty map: an asset of kind Map, index 11, no name.
    IntHashMap();
    int KeyKind() const override { return KeyInt; }
    // Looks the integer up directly.
    VarType FindInt(int64_t key) const override;
    Map* NewEmpty() const override { return new IntHashMap(); }
};

class StringHashMap : public HashMap<StringType> {
  public:
    // An empty map: an asset of kind Map, index 12, no name.
    StringHashMap();
    int KeyKind() const override { return KeyString; }
    // Interns the text and looks it up directly (an empty map answers first).
    VarType FindCStr(const char* key) const override;
    Map* NewEmpty() const override { return new StringHashMap(); }
};

extern template class HashMap<int64_t>;
extern template class HashMap<StringType>;

}  // namespace CppProject
