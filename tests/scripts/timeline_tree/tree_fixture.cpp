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

#define TREE_SCRIPTS(X)                                                                                              \
    X(drawing_tl_init) X(volume_voxel_tl_init) X(tl_update_path) X(phys_settings_create) X(tl_update_modifier)      \
    X(tl_joint_free) X(tl_shape_cube_free) X(tl_shape_surface_free) X(tl_scene_free)                               \
    X(tl_update_parent_is_selected)
#define DECLARE(name) extern "C" const ScriptCallable zb_script_callable_##name;
TREE_SCRIPTS(DECLARE)
#undef DECLARE

TreeTest* TreeTest::current = nullptr;

namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

// Stand-ins: each counts its calls; a few answer as their subsystem would
// for a timeline that holds nothing of theirs.
template <int I>
VarType StandIn(int64_t, int64_t, const VarArgs& args);

struct StandInRow {
    const char* name;
    VarType (*answer)(const VarArgs&);
};

VarType Nothing(const VarArgs&) { return VarType(); }
VarType Third(const VarArgs& args) { return args[2]; }
VarType NoShape(const VarArgs&) { return VarType(int64_t(-4)); }
VarType Logged(const VarArgs&) { return VarType(int64_t(1)); }

constexpr StandInRow standIns[] = {
    {"tl_update_value_types", Nothing}, {"tl_update_rot_point", Nothing},   {"tl_update_type_name", Nothing},
    {"tl_update_display_name", Nothing}, {"tl_update_model_shape", Nothing}, {"particle_spawner_init", Nothing},
    {"tl_value_spawn", Nothing},         {"tl_channel_rows_add", Nothing},   {"tl_update_value_types_show", Nothing},
    {"tl_keyframe_save", Nothing},       {"tl_value_find_save_id", Third},   {"tl_update_scenery_part", Nothing},
    {"tl_update_values", Nothing},       {"drawing_tl_copy", Nothing},       {"volume_voxel_tl_copy", Nothing},
    {"volume_voxel_free", Nothing},      {"drawing_tl_free", Nothing},       {"tl_mesh_mod_free", Nothing},
    {"tl_skin_remove", Nothing},         {"block_vbuffer_destroy", Nothing}, {"phys_part_cloth_shape", NoShape},
    {"log", Logged},
};

template <int I>
VarType StandIn(int64_t, int64_t, const VarArgs& args) {
    ++TreeTest::current->calls[standIns[I].name];
    return standIns[I].answer(args);
}

// The sweep's own script, counted: one call per sweep of the project.
VarType RigValues(int64_t, int64_t, const VarArgs&) {
    ++TreeTest::current->calls["rig_obj_values"];
    return VarType(ArrType());
}

template <int... I>
void AddStandIns(std::vector<std::unique_ptr<Script>>& out, std::integer_sequence<int, I...>) {
    (out.push_back(std::make_unique<Script>(QString::fromLatin1(standIns[I].name), int64_t(9000 + I),
                                            ScriptCallable{&StandIn<I>, standIns[I].name})),
     ...);
}

}  // namespace

void TreeTest::SetUp() {
    current = this;
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        for (const char* event : {types[i].createEvent, types[i].destroyEvent})
            if (event && QLatin1String(event) != QLatin1String("tl_event_create") &&
                QLatin1String(event) != QLatin1String("tl_event_destroy"))
                ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoOp, nullptr});
    TimelineEventsBind();

    int64_t row = 9500;
#define REGISTER(name) \
    scripts.push_back(std::make_unique<Script>(QStringLiteral(#name), row++, zb_script_callable_##name));
    TREE_SCRIPTS(REGISTER)
#undef REGISTER
    scripts.push_back(std::make_unique<Script>(QStringLiteral("rig_obj_values"), row++, ScriptCallable{&RigValues, nullptr}));
    AddStandIns(scripts, std::make_integer_sequence<int, int(std::size(standIns))>());

    ASSERT_EQ(AppInstance, nullptr);
    theApp = new app();
    for (int64_t i = 0; i < 507; ++i) theApp->default_values.Push(VarType(double(i) * 0.5 + 1));
    theApp->tree_list = ds_list_create();
    theApp->project_rotation_quaternion = VarType(false);
    theApp->tl_edit_amount = VarType(int64_t(0));
    render_list = -4;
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
    scripts.clear();
    current = nullptr;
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
    const auto it = calls.find(name);
    return it == calls.end() ? 0 : it->second;
}

}  // namespace CppProject
