// The shared empty entry and the nested-collection helpers of lists and
// maps: lookup, destruction, dump and deep copy.
#include "runtime/core/ds_entry.h"

#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"

namespace CppProject {

const DsEntry& DsEntry::Empty() {
    static const DsEntry empty;
    return empty;
}

List* DsFindList(const VarType& idValue) {
    return static_cast<List*>(Asset::FindValue(idValue, AssetKey(AssetKind::List)));
}

Map* DsFindMap(const VarType& idValue) {
    return static_cast<Map*>(Asset::FindValue(idValue, AssetKey(AssetKind::Map)));
}

void DsDestroyNested(const DsEntry& entry) {
    if (entry.MarksList()) {
        List* list = DsFindList(entry.value);
        if (list && !list->busy_) delete list;
    } else if (entry.MarksMap()) {
        Map* map = DsFindMap(entry.value);
        if (map && !map->busy_) delete map;
    }
}

void DsDumpNested(const DsEntry& entry) {
    if (entry.MarksList()) {
        const List* list = DsFindList(entry.value);
        if (list && !list->dumping_) list->Dump();
    } else if (entry.MarksMap()) {
        const Map* map = DsFindMap(entry.value);
        if (map && !map->dumping_) map->Dump();
    }
}

DsEntry DsCopyContext::CopyEntry(const DsEntry& entry) {
    if (!entry.MarksCollection()) return entry;
    const int64_t sourceId = entry.value.ToInt();
    auto done = copies_.constFind(sourceId);
    if (entry.MarksList()) {
        const List* source = DsFindList(entry.value);
        if (!source) return DsEntry(entry.value, DsMarker::Plain);
        if (done != copies_.constEnd()) return DsEntry(VarType(done.value()), DsMarker::NestedList);
        List* copy = new List();
        Record(sourceId, copy->id);
        copy->CopyFrom(*source, *this);
        return DsEntry(VarType(copy->id), DsMarker::NestedList);
    }
    Map* source = DsFindMap(entry.value);
    if (!source) return DsEntry(entry.value, DsMarker::Plain);
    if (done != copies_.constEnd()) return DsEntry(VarType(done.value()), DsMarker::NestedMap);
    Map* copy = source->NewEmpty();
    Record(sourceId, copy->id);
    source->CopyTo(*copy, *this);
    return DsEntry(VarType(copy->id), DsMarker::NestedMap);
}

}  // namespace CppProject
