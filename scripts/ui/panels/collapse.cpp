// The collapsible interface sections: their map and its start-up.
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tab/layout_cursor.h"

namespace CppProject {

int64_t collapse_depth = 0;

// Section name -> whether it is collapsed: collapse_map, beside the layout
// cursor that reads it.

void collapse_register(const VarType& name) {
    if (ds_map_exists(collapse_map, name)) ds_map_delete(collapse_map, name);
    ds_map_add(collapse_map, name, VarType(false));
}

void app_startup_collapse() {
    collapse_amount = VarType(int64_t(1));
    collapse_depth = 0;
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

// Opens a group below the current row: its shade (darker for each level)
// and the cursor indented by 16.
void tab_collapse_start() {
    app& a = AppFor("tab_collapse_start");
    collapse_depth += 1;
    draw_box(a.content_x.ToReal(), a.layout_y.ToReal(), a.content_width.ToReal(), a.content_height.ToReal(), false,
             VarType(ui_background_sunken), double(collapse_depth) * 0.5);
    a.layout_x = a.layout_x + VarType(int64_t(16));
    a.layout_width = a.layout_width - VarType(int64_t(16));
    a.layout_y = a.layout_y + collapse_amount * VarType(int64_t(8)) - VarType(int64_t(8));
    a.layout_y = a.layout_y + VarType(int64_t(8));
}

// Closes the innermost group: the plain background below it (the outer
// group's shade again when nested), the indent undone, and a divider.
void tab_collapse_end(bool divider) {
    app& a = AppFor("tab_collapse_end");
    collapse_amount = VarType(int64_t(1));
    collapse_depth -= 1;
    const double x = a.content_x.ToReal(), y = a.layout_y.ToReal(), w = a.content_width.ToReal(),
                 h = a.content_height.ToReal();
    draw_box(x, y, w, h, false, VarType(color_level_middle), 1);
    if (collapse_depth > 0) draw_box(x, y, w, h, false, VarType(ui_background_sunken), double(collapse_depth) * 0.5);
    a.layout_x = a.layout_x - VarType(int64_t(16));
    a.layout_width = a.layout_width + VarType(int64_t(16));
    if (!divider) return;
    const obj_tab* tab = LiveInstance<obj_tab>(a.tab_drawing);
    const obj_scrollbar* sb = tab ? LiveInstance<obj_scrollbar>(VarType(tab->scroll)) : nullptr;
    draw_divide(x, y, w - (sb && sb->shown ? 13 : 1));
    a.layout_y = a.layout_y + VarType(int64_t(8));
}

void collapse_event_create(ScriptScope scope) {
    if (!scope.self) return;
    MemberSet(*scope.self, "name", VarType(StringType()));
}

ZB_SCRIPT(collapse_register);
ZB_SCRIPT(tab_collapse_start);
ZB_SCRIPT(tab_collapse_end, true);
ZB_SCRIPT(collapse_event_create);
ZB_SCRIPT(app_startup_collapse);

}  // namespace CppProject
