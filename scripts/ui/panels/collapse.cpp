// The collapsible interface sections: their map and its start-up.
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/tab/layout_cursor.h"

namespace CppProject {

// Section name -> whether it is collapsed: collapse_map, beside the layout
// cursor that reads it.

void collapse_register(const VarType& name) {
    if (ds_map_exists(collapse_map, name)) ds_map_delete(collapse_map, name);
    ds_map_add(collapse_map, name, VarType(false));
}

void app_startup_collapse() {
    collapse_map = ds_map_create();
    for (const char* name :
         {"backup", "watermark", "soundstartup", "sounddone", "file", "edit", "tools", "viewport", "controlsmeshedit",
          "timeline", "camera", "texfilter", "perfmode", "ssao", "shadows", "subsurface", "indirect", "indirectdenoiser",
          "reflections", "glow", "glow_falloff", "aa", "smaa", "light_management", "models_scenery", "glint",
          "extrasettings", "motionblur", "skyocclusion", "volumetric", "glow_advanced", "sunlight", "godray", "sky",
          "clouds", "ground", "fog", "wind", "follow_path", "rotatepoint", "ik", "bendik", "copyconstraint", "copyrot",
          "lookat", "childof", "copypos", "copyscale", "hold", "rigdriver", "rigik", "riglimit", "modifier",
          "modifiershake", "modifierframeskip", "light_management_cam", "aperture", "camshake", "dof", "dof_fringe",
          "bloom", "lensdirt", "lightgobo", "clrcor", "grain", "vignette", "ca", "distort", "outline", "black_lines",
          "vertex_snap", "heat_distortion", "vhs", "camfog", "itemslot", "material_color", "material_surface",
          "material_subsurface", "textoutline", "tl_glint", "tl_physics_scene", "previewrender", "previewexport"})
        collapse_register(VarType(name));
}

ZB_SCRIPT(collapse_register);
ZB_SCRIPT(app_startup_collapse);

}  // namespace CppProject
