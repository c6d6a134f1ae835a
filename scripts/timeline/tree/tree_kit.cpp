// The kit the tree scripts share: finding timelines, the parents' child
// lists, the render list and the log line.
#include "scripts/timeline/tree/tree.h"

#include "project/objects/app_instance.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/log/log.h"

#include <unordered_set>

namespace CppProject {

int64_t render_list = -4;
ArrType pattern_update_list;

namespace TimelineTree {

obj_timeline* Find(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    const int64_t n = id.ToInt();
    if (n < 0) return nullptr;
    auto* t = static_cast<obj_timeline*>(Asset::Find(n, AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
    return t && t->IsLive() ? t : nullptr;
}

obj_timeline& Self(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != obj_timeline::TypeNumber)
        FatalError(QStringLiteral("%1 runs on a timeline").arg(QLatin1String(script)));
    return *static_cast<obj_timeline*>(scope.self);
}

app& App(const char* script) { return AppFor(script); }

int64_t AppId() { return AppInstance ? AppInstance->id : -4; }

int64_t ChildList(const VarType& parent) {
    if (!parent.IsNumeric()) return -1;
    if (AppInstance && parent.ToInt() == AppInstance->id) return AppInstance->tree_list;
    obj_timeline* t = Find(parent);
    return t ? t->tree_list : -1;
}

namespace {

// The ids sorted into the render list by the tree scripts, which alone add
// to it; taken afresh from the list's entries whenever the list changes.
struct RenderIndex {
    int64_t list = -4;
    std::unordered_set<int64_t> in;
};
RenderIndex& Index() {
    static RenderIndex index;
    if (index.list != render_list) {
        index.list = render_list;
        index.in.clear();
        for (const VarType& v : ListValues(render_list))
            if (v.IsNumeric()) index.in.insert(v.ToInt());
    }
    return index;
}

}  // namespace

int64_t RenderList() {
    if (!DsFindList(VarType(render_list))) render_list = ds_list_create();
    return render_list;
}

bool RenderListHolds(int64_t id) { return Index().in.count(id) != 0; }
void RenderListNoteIn(int64_t id) { Index().in.insert(id); }
void RenderListNoteOut(int64_t id) { Index().in.erase(id); }

bool ListDeleteValue(int64_t list, const VarType& value) {
    if (!DsFindList(VarType(list))) return false;
    const int64_t at = ds_list_find_index(list, value);
    if (at < 0) return false;
    ds_list_delete(list, at);
    return true;
}

std::vector<VarType> ListValues(int64_t list) {
    std::vector<VarType> out;
    if (const List* l = DsFindList(VarType(list))) {
        out.reserve(size_t(l->Size()));
        for (int64_t i = 0; i < l->Size(); ++i) out.push_back(l->Get(i).value);
    }
    return out;
}

std::vector<obj_timeline*> AllTimelines() {
    std::vector<obj_timeline*> out;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_timeline::TypeNumber, false)))
        if (obj_timeline* t = Find(VarType(id))) out.push_back(t);
    return out;
}

size_t LiveCount() {
    const InstanceList* list = InstanceList::Find(obj_timeline::TypeNumber, false);
    return list ? size_t(list->liveCount) : 0;
}

int64_t OptionalMember(Object& instance, const char* name, int64_t fallback) {
    if (!MemberDeclared(instance, name)) return fallback;
    const VarType v = MemberGet(instance, name);
    return v.IsNumeric() ? v.ToInt() : fallback;
}

void Log(std::initializer_list<VarType> values, const char* script) { CallScriptNamed("log", values, script); }

}  // namespace TimelineTree

}  // namespace CppProject
