// The spawner settings of a particle template (or the creation bench's
// settings) at their defaults, with a new empty list of particle types.
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/object.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/vec_type.h"
#include "runtime/log/log.h"

namespace CppProject {

void temp_particles_init(ScriptScope scope) {
    if (!scope.self) FatalError(QStringLiteral("temp_particles_init runs on a template"));
    Object& t = *scope.self;
    auto set = [&](const char* name, VarType v) { MemberSet(t, name, v); };
    auto whole = [](int64_t v) { return VarType(v); };
    set("particles_spawn_constant", VarType(true));
    set("particles_spawn_amount", whole(100));
    set("particles_spawn_burst_count", whole(1));
    set("particles_spawn_region_use", whole(0));
    set("particles_spawn_region_type", VarType("sphere"));
    set("particles_spawn_region_path", whole(-4));
    set("particles_spawn_region_sphere_radius", whole(100));
    set("particles_spawn_region_cube_size", whole(200));
    set("particles_spawn_region_box_size", VarType(VecType(200, 200, 200)));
    set("particles_spawn_region_path_radius", whole(8));
    set("particles_bounding_box_type", VarType("none"));
    set("particles_bounding_box_ground_z", whole(0));
    set("particles_bounding_box_custom_start", VarType(VecType(-100, -100, -100)));
    set("particles_bounding_box_custom_end", VarType(VecType(100, 100, 100)));
    set("particles_bounding_box_relative", whole(0));
    set("particles_destroy_at_animation_finish", VarType(true));
    set("particles_destroy_at_amount", VarType(true));
    set("particles_destroy_at_amount_val", whole(200));
    set("particles_destroy_at_time", whole(0));
    set("particles_destroy_at_time_seconds", whole(5));
    set("particles_destroy_at_time_israndom", whole(0));
    set("particles_destroy_at_time_random_min", whole(5));
    set("particles_destroy_at_time_random_max", whole(10));
    set("particles_destroy_at_bounding_box", VarType(false));
    set("particles_types", whole(ds_list_create()));
}

ZB_SCRIPT(temp_particles_init);

}  // namespace CppProject
