// The table of instance lists by object type number, registration, removal
// and compaction.
#include "runtime/core/instance_list.h"

#include "runtime/core/asset.h"
#include "runtime/core/object.h"

namespace CppProject {

namespace {

std::vector<InstanceList*>& Lists() {
    static auto* lists = new std::vector<InstanceList*>;  // lives for the whole run
    return *lists;
}

Object* InstanceAt(int64_t id) {
    // Every id in a list is an Object's, and an Object's Asset part is its start.
    return static_cast<Object*>(Asset::AtSerial(id - Asset::FirstId));
}

}  // namespace

InstanceList* InstanceList::Find(int64_t typeNumber, bool create) {
    if (typeNumber < 0 || typeNumber > MaxTypeNumber) return nullptr;
    std::vector<InstanceList*>& lists = Lists();
    if (size_t(typeNumber) >= lists.size()) {
        if (!create) return nullptr;
        lists.resize(size_t(typeNumber) + 1, nullptr);
    }
    InstanceList*& list = lists[size_t(typeNumber)];
    if (!list && create) list = new InstanceList;
    return list;
}

void InstanceList::Register(Object& instance) {
    InstanceList* list = GetOrCreate(instance.index);
    if (!list) return;  // a type number without a list
    instance.position = int64_t(list->ids.size());
    list->ids.push_back(instance.id);
    ++list->liveCount;
}

void InstanceList::Remove(Object& instance) {
    InstanceList* list = Find(instance.index, false);
    if (!list) return;
    const int64_t slot = instance.position;
    if (slot < 0 || slot >= int64_t(list->ids.size()) || list->ids[size_t(slot)] != instance.id) return;

    list->ids[size_t(slot)] = 0;
    --list->liveCount;
    while (!list->ids.empty() && list->ids.back() == 0) list->ids.pop_back();
    const int64_t slots = int64_t(list->ids.size());
    if (list->iterationDepth == 0 && slots > CompactMinSlots && slots > 2 * list->liveCount) list->Compact();

    if (Asset::IndexEntry(instance.index) == &instance)
        Asset::SetIndexEntry(instance.index, list->ids.empty() ? nullptr : InstanceAt(list->ids.back()));
}

void InstanceList::EndIteration() {
    --iterationDepth;
    const int64_t slots = int64_t(ids.size());
    if (iterationDepth == 0 && slots > CompactMinSlots && 2 * liveCount < slots) Compact();
}

void InstanceList::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        const int64_t id = ids[i];
        if (id == 0) continue;
        Object* instance = InstanceAt(id);
        if (!instance) continue;
        instance->position = int64_t(kept);
        ids[kept++] = id;
    }
    ids.resize(kept);
}

std::vector<int64_t> InstanceList::Ids(const InstanceList* list) {
    std::vector<int64_t> out;
    if (!list) return out;
    out.reserve(size_t(list->liveCount));
    for (size_t i = list->ids.size(); i-- > 0;)
        if (list->ids[i] != 0) out.push_back(list->ids[i]);
    return out;
}

}  // namespace CppProject
