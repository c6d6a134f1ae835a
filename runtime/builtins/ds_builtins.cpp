// Lists, maps, stacks and priority queues as scripts see them: lookups by id
// and kind, the list search and sort, nesting marks and the array copy.
#include "runtime/builtins/ds_builtins.h"

#include "runtime/builtins/ds_stack.h"
#include "runtime/core/arr_scripts.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/list_priority.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"

#include <QString>
#include <algorithm>

namespace CppProject {

namespace {

List* FindList(int64_t id) { return static_cast<List*>(Asset::Find(id, AssetKey(AssetKind::List))); }
Map* FindMap(int64_t id) { return static_cast<Map*>(Asset::Find(id, AssetKey(AssetKind::Map))); }
Stack* FindStack(int64_t id) { return static_cast<Stack*>(Asset::Find(id, AssetKey(AssetKind::Stack))); }
Priority* FindQueue(int64_t id) { return static_cast<Priority*>(Asset::Find(id, AssetKey(AssetKind::Priority))); }

QString TextOf(const VarType& v) { return v.type == VarType::TString ? v.Str()->ToQString() : v.ToStr().ToQString(); }

// The sort's comparisons. A String on the left compares texts; anything
// else the value comparison (numbers numerically, strings by id).
bool SortsBefore(const VarType& l, const VarType& r) {
    if (l.type == VarType::TString) return TextOf(l) < TextOf(r);
    return l < r;
}
bool SortsAfter(const VarType& l, const VarType& r) {
    if (l.type == VarType::TString) return TextOf(r) < TextOf(l);
    return l > r;
}

// Marks the entry at position as owning the structure its value names.
int64_t MarkEntry(int64_t listId, int64_t position, bool asList) {
    List* list = FindList(listId);
    if (!list) return -1;
    DsEntry& entry = (*list)[position];
    const int64_t id = entry.value.ToInt();
    const bool exists = asList ? FindList(id) != nullptr : FindMap(id) != nullptr;
    if (!exists) return -1;
    entry.marker = asList ? DsMarker::NestedList : DsMarker::NestedMap;
    return id;
}

}  // namespace

// ---- Lists --------------------------------------------------------------

int64_t ds_list_create() { return (new List())->id; }

void ds_list_destroy(int64_t list) { delete FindList(list); }

void ds_list_insert(int64_t list, int64_t position, const VarType& value) {
    List* l = FindList(list);
    if (!l) return;
    const int64_t at = std::clamp<int64_t>(position, 0, l->Size());
    l->entries.insert(int(at), DsEntry(value));
}

void ds_list_delete(int64_t list, int64_t position) {
    List* l = FindList(list);
    if (!l || position < 0 || position >= l->Size()) return;
    l->entries.remove(int(position));
}

void ds_list_clear(int64_t list) {
    if (List* l = FindList(list)) l->Clear();
}

void ds_list_copy(int64_t destination, int64_t source) {
    List* to = FindList(destination);
    const List* from = FindList(source);
    if (to && from) to->CopyFrom(*from);
}

int64_t ds_list_size(int64_t list) {
    const List* l = FindList(list);
    return l ? l->Size() : 0;
}

bool ds_list_empty(int64_t list) {
    const List* l = FindList(list);
    return l && l->Size() == 0;
}

VarType ds_list_find_value(int64_t list, int64_t position) {
    const List* l = FindList(list);
    if (!l) return VarType();
    return l->Get(position).value;
}

int64_t ds_list_find_index(int64_t list, const VarType& value) {
    const List* l = FindList(list);
    if (!l) return -1;
    for (int64_t i = 0; i < l->Size(); ++i)
        if (l->Get(i).value == value) return i;
    return -1;
}

void ds_list_sort(int64_t list, bool ascending) {
    List* l = FindList(list);
    if (!l || l->Size() < 2) return;
    // A merge sort: its loops are bounded by the range whatever the
    // comparisons answer, which matters for lists mixing strings with
    // other kinds (no consistent order) and for NaN.
    if (ascending)
        std::stable_sort(l->entries.begin(), l->entries.end(),
                         [](const DsEntry& a, const DsEntry& b) { return SortsBefore(a.value, b.value); });
    else
        std::stable_sort(l->entries.begin(), l->entries.end(),
                         [](const DsEntry& a, const DsEntry& b) { return SortsAfter(a.value, b.value); });
}

int64_t ds_list_mark_as_list(int64_t list, int64_t position) { return MarkEntry(list, position, true); }

int64_t ds_list_mark_as_map(int64_t list, int64_t position) { return MarkEntry(list, position, false); }

ArrType ds_list_create_array_native(int64_t list) {
    ArrType out;
    const List* l = FindList(list);
    if (!l) return out;
    out.Reserve(l->Size());
    for (int64_t i = 0; i < l->Size(); ++i) {
        const VarType& v = l->Get(i).value;
        if (is_array(v))
            out.Push(array_copy_1d(v));
        else
            out.Push(v);
    }
    return out;
}
ZB_SCRIPT(ds_list_create_array_native);

// ---- Maps ---------------------------------------------------------------

void ds_map_destroy(int64_t map) { delete FindMap(map); }

bool ds_map_add(int64_t map, const VarType& key, const VarType& value) {
    Map* m = FindMap(map);
    if (m && !m->Exists(key)) m->Set(key, DsEntry(value));
    return false;
}

void ds_map_add_list(int64_t map, const VarType& key, int64_t list) {
    Map* m = FindMap(map);
    if (m && FindList(list)) m->Set(key, DsEntry(VarType(list), DsMarker::NestedList));
}

void ds_map_add_map(int64_t map, const VarType& key, int64_t map2) {
    Map* m = FindMap(map);
    if (m && FindMap(map2)) m->Set(key, DsEntry(VarType(map2), DsMarker::NestedMap));
}

void ds_map_delete(int64_t map, const VarType& key) {
    if (Map* m = FindMap(map)) m->Delete(key);
}

bool ds_map_exists(int64_t map, const VarType& key) {
    const Map* m = FindMap(map);
    return m && m->Exists(key);
}

VarType ds_map_find_value(int64_t map, const VarType& key) {
    const Map* m = FindMap(map);
    return m ? m->Find(key) : VarType();
}

VarType ds_map_find_first(int64_t map) {
    Map* m = FindMap(map);
    return m ? m->FindFirst() : VarType();
}

VarType ds_map_find_next(int64_t map, const VarType& key) {
    Map* m = FindMap(map);
    return m ? m->FindNext(key) : VarType();
}

int64_t ds_map_size(int64_t map) {
    const Map* m = FindMap(map);
    return m ? m->Size() : 0;
}

void ds_map_clear(int64_t map) {
    if (Map* m = FindMap(map)) m->Clear();
}

void ds_map_copy(int64_t destination, int64_t source) {
    Map* to = FindMap(destination);
    Map* from = FindMap(source);
    if (to && from) from->CopyTo(*to);
}

// ---- Stacks -------------------------------------------------------------

int64_t ds_stack_create() { return (new Stack())->id; }

void ds_stack_destroy(int64_t stack) { delete FindStack(stack); }

void ds_stack_push(const VarArgs& args) {
    Stack* s = static_cast<Stack*>(Asset::FindValue(args[0], AssetKey(AssetKind::Stack)));
    if (!s) return;
    for (int64_t i = 1; i < args.Count(); ++i) {
        // References are read through: the stack keeps values of its own.
        VarType value;
        value = args[i];
        s->values.push_back(std::move(value));
    }
}

VarType ds_stack_pop(int64_t stack) {
    Stack* s = FindStack(stack);
    if (!s || s->values.empty()) return VarType();
    VarType top = std::move(s->values.back());
    s->values.pop_back();
    return top;
}

VarType ds_stack_top(int64_t stack) {
    const Stack* s = FindStack(stack);
    if (!s || s->values.empty()) return VarType();
    return s->values.back();
}

bool ds_stack_empty(int64_t stack) {
    const Stack* s = FindStack(stack);
    return s && s->values.empty();
}

// ---- Priority queues ------------------------------------------------------

int64_t ds_priority_create() { return (new Priority())->id; }

void ds_priority_add(int64_t queue, const VarType& value, int64_t priority) {
    if (Priority* q = FindQueue(queue)) q->entries.append(DsEntry(value, priority));
}

VarType ds_priority_find_max(int64_t queue) {
    const Priority* q = FindQueue(queue);
    if (!q) return VarType();
    const int64_t at = q->MaxIndex();
    return at < 0 ? VarType() : q->entries.at(int(at)).value;
}

VarType ds_priority_delete_max(int64_t queue) {
    Priority* q = FindQueue(queue);
    if (!q) return VarType();
    const int64_t at = q->MaxIndex();
    if (at < 0) return VarType();
    VarType value = q->entries.at(int(at)).value;
    q->entries.remove(int(at));
    return value;
}

int64_t ds_priority_size(int64_t queue) {
    const Priority* q = FindQueue(queue);
    return q ? q->entries.size() : 0;
}

bool ds_exists(const VarType& id, int64_t kind) {
    int64_t assetKind = 0;
    switch (kind) {
        case 1: assetKind = AssetKind::Map; break;
        case 2: assetKind = AssetKind::List; break;
        case 3: assetKind = AssetKind::Stack; break;
        case 6: assetKind = AssetKind::Priority; break;
        default: return false;
    }
    return Asset::FindValue(id, AssetKey(assetKind)) != nullptr;
}

}  // namespace CppProject
