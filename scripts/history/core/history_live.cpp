// Which recorded actions leave the live physics simulation valid: edits of
// the selection, of names and looks, of render settings and of the
// background other than its wind.
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/history/core/history.h"

#include <QLatin1String>
#include <QSet>
#include <QString>

namespace CppProject {

namespace {

const QSet<QString>& SelectionOnly() {
    static const QSet<QString> names = {
        "action_tl_select", "action_tl_select_single", "action_tl_select_all", "action_tl_select_area",
        "action_tl_deselect", "action_tl_deselect_all", "action_ik_edit_select", "action_tl_keyframe_select",
        "action_tl_keyframe_select_single", "action_tl_keyframe_deselect", "action_tl_keyframes_select_area",
        "action_tl_select_keyframes", "action_tl_select_keyframes_after_marker",
        "action_tl_select_keyframes_before_marker", "action_tl_select_keyframes_current_marker",
        "action_tl_select_keyframes_first", "action_tl_select_keyframes_last", "action_tl_select_keyframes_region",
        "action_tl_extend", "action_tl_extend_all", "action_tl_extend_children", "action_tl_marker_new",
        "action_tl_marker_edit", "action_tl_marker_pos", "action_tl_marker_delete"};
    return names;
}

const QSet<QString>& KeepsLive() {
    static const QSet<QString> names = {
        "action_project_phys", "action_painter_edit", "action_mesh_uv", "action_drawing_stroke",
        "action_drawing_layers", "action_tl_name", "action_tl_name_single", "action_tl_color_tag",
        "action_tl_search", "action_tl_lock", "action_tl_lock_select", "action_tl_ghost", "action_tl_ghost_select",
        "action_tl_collapse_all", "action_tl_collapse_children", "action_tl_hide", "action_tl_hide_select",
        "action_tl_lq_hiding", "action_tl_hq_hiding", "action_tl_inherit_visibility", "action_tl_hide_preview",
        "action_tl_hide_final", "action_tl_cut_hole", "action_tl_inherit_alpha", "action_tl_inherit_color",
        "action_tl_inherit_glow_color", "action_tl_inherit_surface", "action_tl_inherit_subsurface",
        "action_tl_alpha_mode", "action_tl_blend_mode", "action_tl_backfaces", "action_tl_depth",
        "action_tl_depth_ignore", "action_tl_fog", "action_tl_glint_mode", "action_tl_glint_scale",
        "action_tl_glint_speed", "action_tl_glint_strength", "action_tl_glint_tex", "action_tl_glow",
        "action_tl_glow_texture", "action_tl_only_render_glow", "action_tl_outline", "action_tl_shadows",
        "action_tl_ssao", "action_tl_texture_blur", "action_tl_texture_filtering", "action_tl_object_tag",
        "action_bench_light_type", "action_bench_shape_type", "action_lib_name"};
    return names;
}

QString NameOf(const VarType& script) { return script_get_name(script).ToQString(); }

bool IsScript(const VarType& script, const char* name) { return NameOf(script) == QLatin1String(name); }

}  // namespace

bool history_script_selection_only(const VarType& script) { return SelectionOnly().contains(NameOf(script)); }

bool history_script_keeps_live(const VarType& script) {
    const QString name = NameOf(script);
    if (SelectionOnly().contains(name) || KeepsLive().contains(name)) return true;
    if (name.startsWith(QLatin1String("action_project_render_")) || name.startsWith(QLatin1String("action_lib_pc_")))
        return true;
    return name.startsWith(QLatin1String("action_background_")) &&
           !name.startsWith(QLatin1String("action_background_wind"));
}

bool history_keeps_live(const VarType& entry) {
    obj_history* e = HistoryEntry(entry);
    if (!e) return false;
    if (IsScript(e->script, "action_project_phys"))
        return !CallScriptNamed("phys_project_setting_simulates", {VarType(e->phys_setting)}, "history_keeps_live")
                    .ToBool();
    if (IsScript(e->script, "tl_value_set"))
        return !CallScriptNamed("tl_value_set_history_simulates", {VarType(e->id)}, "history_keeps_live").ToBool();
    return history_script_keeps_live(e->script);
}

ZB_SCRIPT(history_script_selection_only);
ZB_SCRIPT(history_script_keeps_live);
ZB_SCRIPT(history_keeps_live);

}  // namespace CppProject
