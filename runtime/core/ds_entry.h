// DsEntry: the element of lists, maps and priority queues (a value and its
// nesting marker), and the helpers that find, destroy, copy and dump the
// collections an entry marks as nested in its owner.
#pragma once

#include "runtime/core/var_type.h"

#include <QHash>
#include <QTypeInfo>
#include <cstdint>

namespace CppProject {

class Asset;
class List;
class Map;

// The nesting marker of list and map entries. Any other number is plain.
namespace DsMarker {
constexpr int64_t Plain = 0;
constexpr int64_t NestedMap = 1;
constexpr int64_t NestedList = 2;
}  // namespace DsMarker

struct DsEntry {
    VarType value;
    // Lists and maps: the nesting marker (DsMarker). Priority queues: the
    // entry's priority.
    int64_t marker = DsMarker::Plain;

    DsEntry() = default;
    explicit DsEntry(const VarType& v, int64_t m = DsMarker::Plain) : marker(m) { value = v; }
    // Vector, matrix and array payloads are taken over; the source becomes Undefined.
    DsEntry(VarType&& v, int64_t m) : value(std::move(v)), marker(m) {}
    DsEntry(const DsEntry& o) = default;
    DsEntry(DsEntry&& o) = default;
    DsEntry& operator=(const DsEntry& o) = default;
    DsEntry& operator=(DsEntry&& o) = default;

    bool MarksList() const { return marker == DsMarker::NestedList; }
    bool MarksMap() const { return marker == DsMarker::NestedMap; }
    bool MarksCollection() const { return MarksList() || MarksMap(); }

    // The Undefined entry that reads outside a list answer with.
    static const DsEntry& Empty();
};

// The live list or map an entry's value names (the value as an id: Integer
// as is, Real truncated, anything else through the lenient conversion).
List* DsFindList(const VarType& idValue);
Map* DsFindMap(const VarType& idValue);

// Destroys the collection that an entry with marker 1 or 2 names, when it is
// a live collection of the marked kind and is not already being cleared or
// destroyed further up the call chain (a marker cycle reaches its start
// again; it is skipped there instead of destroyed twice).
void DsDestroyNested(const DsEntry& entry);

// Writes the log lines of a nested collection below its entry's line (the
// caller has written that line and raised the indent level). A collection
// already being dumped further up (a marker cycle) is not entered again.
void DsDumpNested(const DsEntry& entry);

// Marks a collection as busy while it clears or destroys itself: nested
// destruction reaching it through a cycle passes it over, and a dump that
// reaches it again stops there.
class DsBusyScope {
  public:
    explicit DsBusyScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~DsBusyScope() { flag_ = was_; }
    DsBusyScope(const DsBusyScope&) = delete;
    DsBusyScope& operator=(const DsBusyScope&) = delete;

  private:
    bool& flag_;
    bool was_;
};

// Copying a list or map copies the collections its entries mark as well, so
// that no two collections own one child: the copy owns copies. Ids of the
// source collections already copied during one copy map to their copies, so
// shared children stay shared within the copy and marker cycles end.
class DsCopyContext {
  public:
    // Records that the collection `sourceId` is copied into `copyId`.
    void Record(int64_t sourceId, int64_t copyId) { copies_.insert(sourceId, copyId); }
    // The entry for the copy: a plain entry as it is; a marked entry naming a
    // live collection of its kind gets the id of that collection's copy
    // (made now, or earlier in this copy); a marked entry naming nothing
    // live becomes a plain entry (the copy owns nothing through it).
    DsEntry CopyEntry(const DsEntry& entry);

  private:
    QHash<int64_t, int64_t> copies_;
};

// True when any entry of the range marks a nested collection.
template <class Range>
bool DsAnyMarked(const Range& range) {
    for (const DsEntry& e : range)
        if (e.MarksCollection()) return true;
    return false;
}

}  // namespace CppProject

// Entries move by their bytes when a vector grows: a value holds no pointer
// to itself, and nothing outside points into a list's storage across a change.
Q_DECLARE_TYPEINFO(CppProject::DsEntry, Q_MOVABLE_TYPE);
