// The fixture of the tree tests.
#include "tree_fixture.h"

#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/objects/app_instance.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"

#include <QString>

namespace CppProject {

void TreeTest::SetUp() {
    standIns.Install();

    ASSERT_EQ(AppInstance, nullptr);
    theApp = TreeStandIns::MakeApp();
}

void TreeTest::TearDown() {
    for (int64_t type : {obj_keyframe::TypeNumber, obj_timeline::TypeNumber, obj_model_part::TypeNumber,
                         obj_template::TypeNumber})
        for (int64_t id : InstanceList::Ids(InstanceList::Find(type, false)))
            if (auto* o = static_cast<Object*>(Asset::Find(id, AssetKey(AssetKind::Object))); o && o->IsLive()) {
                if (type == obj_timeline::TypeNumber) static_cast<obj_timeline*>(o)->removing = true;
                Object::Destroy(o);
            }
    Object::Destroy(theApp);
    Object::FreeDestroyed();
    standIns.Remove();
}

obj_timeline* TreeTest::Timeline(int64_t parent) {
    auto* t = new obj_timeline();
    if (parent != -4) {
        const VarType p(parent == -1 ? theApp->id : parent);
        SetParent(*t, p);
    }
    return t;
}

obj_keyframe* TreeTest::Keyframe(obj_timeline& t, double position) {
    auto* k = new obj_keyframe();
    k->timeline = VarType(t.id);
    k->position = VarType(position);
    ArrType values;
    for (int64_t i = 0; i < 507; ++i) values.Push(VarType(double(i) + position));
    k->value = VarType(std::move(values));
    DsFindList(VarType(t.keyframe_list))->Append(VarType(k->id));
    return k;
}

std::vector<int64_t> TreeTest::Children(int64_t list) const {
    std::vector<int64_t> out;
    for (const VarType& v : TimelineTree::ListValues(list)) out.push_back(v.ToInt());
    return out;
}

std::vector<int64_t> TreeTest::RenderOrder() const { return Children(render_list); }

void TreeTest::SetParent(obj_timeline& t, const VarType& parent, const VarType* index) {
    VarType args[2] = {parent, index ? *index : VarType()};
    tl_set_parent(ScriptScope(&t, -4), VarArgs(args, args + (index ? 2 : 1)));
}

int64_t TreeTest::Calls(const std::string& name) const {
    const auto it = standIns.calls.find(name);
    return it == standIns.calls.end() ? 0 : it->second;
}

}  // namespace CppProject
