// The scripts the tree scripts reach by name, registered without the asset
// table: the tree's own hooks, and counting stand-ins for the scripts of
// neighbouring subsystems (answering as they would for a timeline that
// holds nothing of theirs). Shared by the tree tests and the benchmark.
#include "tree_standins.h"

#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "scripts/timeline/tree/tree.h"

#include <QString>

namespace CppProject {

TreeStandIns* TreeStandIns::current = nullptr;

#define TREE_SCRIPTS(X)                                                                                              \
    X(drawing_tl_init) X(volume_voxel_tl_init) X(tl_update_path) X(phys_settings_create) X(tl_update_modifier)      \
    X(tl_joint_free) X(tl_shape_cube_free) X(tl_shape_surface_free) X(tl_scene_free)                               \
    X(tl_update_parent_is_selected) X(tl_update_display_name)
#define DECLARE(name) extern "C" const ScriptCallable zb_script_callable_##name;
TREE_SCRIPTS(DECLARE)
#undef DECLARE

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
// Every keyframe's sound plays 100 frames.
VarType SoundFrames(const VarArgs&) { return VarType(100.0); }
VarType NewBuffer(const VarArgs&) { return VarType(vertex_create_buffer()); }
// The corners of a box of the given size centred on the origin (the taper
// is left out: the tests only need the bounding box).
VarType BoxCorners(const VarArgs& args) {
    VecType size;
    args[0].ToVec(size);
    ArrType corners;
    for (int i = 0; i < 8; ++i)
        corners.Push(VarType(VecType((i & 1 ? 0.5 : -0.5) * size.v[0], (i & 2 ? 0.5 : -0.5) * size.v[1],
                                     (i & 4 ? 0.5 : -0.5) * size.v[2])));
    return VarType(std::move(corners));
}
// "<kind>:<name>", so a test sees which asset name was asked for.
VarType AssetName(const VarArgs& args) {
    return VarType(StringType::FromQString(args[0].ToStr().ToQString() + u':' + args[1].ToStr().ToQString()));
}

constexpr StandInRow standIns[] = {
    {"tl_update_value_types", Nothing}, {"tl_update_rot_point", Nothing},   {"tl_update_type_name", Nothing},
    {"minecraft_asset_get_name", AssetName}, {"tl_update_model_shape", Nothing}, {"particle_spawner_init", Nothing},
    {"tl_value_spawn", Nothing},         {"tl_channel_rows_add", Nothing},   {"tl_update_value_types_show", Nothing},
    {"tl_keyframe_save", Nothing},       {"tl_value_find_save_id", Third},   {"tl_update_scenery_part", Nothing},
    {"tl_update_values", Nothing},       {"drawing_tl_copy", Nothing},       {"volume_voxel_tl_copy", Nothing},
    {"volume_voxel_free", Nothing},      {"drawing_tl_free", Nothing},       {"tl_mesh_mod_free", Nothing},
    {"tl_skin_remove", Nothing},         {"block_vbuffer_destroy", Nothing}, {"phys_part_cloth_shape", NoShape},
    {"log", Logged},                     {"vbuffer_create_cube_taper", NewBuffer},
    {"shape_cube_corners", BoxCorners},  {"tl_keyframe_length", SoundFrames},
};

template <int I>
VarType StandIn(int64_t, int64_t, const VarArgs& args) {
    ++TreeStandIns::current->calls[standIns[I].name];
    return standIns[I].answer(args);
}

// The sweep's own script, counted: one call per sweep of the project.
VarType RigValues(int64_t, int64_t, const VarArgs&) {
    ++TreeStandIns::current->calls["rig_obj_values"];
    return VarType(ArrType());
}

template <int... I>
void AddStandIns(std::vector<std::unique_ptr<Script>>& out, std::integer_sequence<int, I...>) {
    (out.push_back(std::make_unique<Script>(QString::fromLatin1(standIns[I].name), int64_t(9000 + I),
                                            ScriptCallable{&StandIn<I>, standIns[I].name})),
     ...);
}

}  // namespace

void TreeStandIns::Install() {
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
}

app* TreeStandIns::MakeApp() {
    auto* a = new app();
    for (int64_t i = 0; i < 507; ++i) a->default_values.Push(VarType(double(i) * 0.5 + 1));
    a->tree_list = ds_list_create();
    a->project_rotation_quaternion = VarType(false);
    a->tl_edit_amount = VarType(int64_t(0));
    render_list = -4;
    return a;
}

void TreeStandIns::Remove() {
    scripts.clear();
    current = nullptr;
}

}  // namespace CppProject
