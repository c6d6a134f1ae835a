// List: the script-visible ordered collection of values addressed by a
// 0-based index; entries may own nested lists and maps.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/ds_entry.h"

#include <QVector>
#include <cstdint>

namespace CppProject {

class List : public Asset {
  public:
    // The elements in order. Implicitly shared: a copy of a list without
    // nested collections shares the storage until either list changes.
    QVector<DsEntry> entries;

    // An empty list: an asset of kind List, index 0, no name.
    List();
    // Clears (destroying the nested collections), then deregisters.
    ~List() override;

    int64_t Size() const { return entries.size(); }

    // The entry at index for reading or writing; appends Undefined entries up
    // to the index first (reading element 5 of a 2-element list leaves it
    // with 6). A negative index is the fatal error
    // "List: Attempting to access negative index " + index.
    DsEntry& operator[](int64_t index);
    // The entry at index, or the empty entry when index < 0 or >= size.
    // Never grows the list or unshares its storage.
    const DsEntry& Get(int64_t index) const {
        if (uint64_t(index) < uint64_t(entries.size())) return entries.constData()[index];
        return DsEntry::Empty();
    }
    // Appends one entry (the value's references read through).
    void Append(const VarType& value, int64_t marker = DsMarker::Plain);

    // Destroys the nested collections the entries mark (with the collection
    // audit on, nested maps are handed to the audit instead), then empties
    // the list; the capacity stays.
    void Clear();

    // This list's entries become the source's (the list copy). Without nested
    // collections the storage is shared; nested collections are copied so
    // that each list owns its own. The entries this list held are dropped
    // without destroying what they marked. Copying a list into itself
    // changes nothing.
    void CopyFrom(const List& source);
    // As CopyFrom, within a deep copy already under way.
    void CopyFrom(const List& source, DsCopyContext& context);

    // One log line per entry ("0: value [Real]"), nested collections one
    // indent level deeper below their entry.
    void Dump() const;

  private:
    friend void DsDestroyNested(const DsEntry&);
    friend void DsDumpNested(const DsEntry&);
    bool busy_ = false;         // clearing or being destroyed
    mutable bool dumping_ = false;
};

}  // namespace CppProject
