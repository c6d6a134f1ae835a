// Finding a biome by name (after the legacy renames), a video quality preset
// by bit rate and a video template by size: the newest live instance that
// matches (instances made during the walk are not visited).
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/minecraft/biomes/legacy_biomes.h"

namespace CppProject {

namespace {

// The id of the newest live instance of T that matches, else `none`.
template <class T, class Match>
int64_t FindNewest(Match match, int64_t none) {
    for (int64_t id : InstanceList::Ids(InstanceList::Find(T::TypeNumber, false))) {
        auto* instance = static_cast<T*>(Asset::Find(id, AssetKey(AssetKind::Object, T::TypeNumber)));
        if (instance && match(*instance)) return id;
    }
    return none;
}

}  // namespace

int64_t find_biome(const VarType& name) {
    VarType wanted = name;
    // Chains of renames are followed for at most five steps.
    for (int step = 0; step < 5 && ds_map_exists(legacy_biomes, wanted); ++step)
        wanted = ds_map_find_value(legacy_biomes, wanted);
    return FindNewest<obj_biome>([&](const obj_biome& b) { return b.name == wanted; }, -4);
}

int64_t find_videoquality(const VarType& bitrate) {
    return FindNewest<obj_videoquality>([&](const obj_videoquality& q) { return q.bit_rate == bitrate; }, -4);
}

int64_t find_videotemplate(const VarType& width, const VarType& height) {
    return FindNewest<obj_videotemplate>(
        [&](const obj_videotemplate& t) { return t.width == width && t.height == height; }, 0);
}

ZB_SCRIPT(find_biome);
ZB_SCRIPT(find_videoquality);
ZB_SCRIPT(find_videotemplate);

}  // namespace CppProject
