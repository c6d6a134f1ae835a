// The texture names that apply to a model part: a per-part override of the
// caller's name map, else the part's own texture, else that of the part or
// model file it inherits from.
#include "scripts/model/file/model_file.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file_kit.h"

namespace CppProject {

using namespace ModelKit;

namespace {

enum class Kind { Color, Material, Normal };

template <class T>
void Members(T& o, Kind kind, VarType& name, int64_t& owner) {
    name = kind == Kind::Color ? o.texture_name : kind == Kind::Material ? o.texture_material_name : o.texture_normal_name;
    owner = kind == Kind::Color      ? o.texture_inherit
            : kind == Kind::Material ? o.texture_material_inherit
                                     : o.texture_normal_inherit;
}

bool Empty(const VarType& v) { return v.type == VarType::TString ? v.ToStr().ToQString().isEmpty() : true; }

VarType Lookup(const VarType& part, const VarType& map, Kind kind) {
    const int64_t m = map.ToInt();
    if (part.IsPlainNumber() && part.ToReal() == -4) return ds_map_find_value(m, VarType(""));
    VarType id = part;
    // The owners lead up the tree; a walk longer than any tree is a cycle.
    for (int step = 0; step <= MaxDepth + 2; ++step) {
        VarType name;
        int64_t owner = -4;
        VarType key("");
        if (auto* p = Instance<obj_model_part>(id)) {
            key = p->name;
            Members(*p, kind, name, owner);
        } else if (auto* f = Instance<obj_model_file>(id)) {
            Members(*f, kind, name, owner);
        } else {
            return VarType("");
        }
        if (ds_map_exists(m, key)) return ds_map_find_value(m, key);
        if (!Empty(name)) return name;
        // An object that owns its own texture but names none ends the walk:
        // asking it again would never end.
        if (owner == id.ToInt()) return VarType("");
        id = VarType(owner);
    }
    return VarType("");
}

}  // namespace

VarType model_part_get_texture_name(const VarType& part, const VarType& map) { return Lookup(part, map, Kind::Color); }
VarType model_part_get_texture_material_name(const VarType& part, const VarType& map) {
    return Lookup(part, map, Kind::Material);
}
VarType model_part_get_tex_normal_name(const VarType& part, const VarType& map) {
    return Lookup(part, map, Kind::Normal);
}

ZB_SCRIPT(model_part_get_texture_name);
ZB_SCRIPT(model_part_get_texture_material_name);
ZB_SCRIPT(model_part_get_tex_normal_name);

}  // namespace CppProject
