// The rows of the timeline's context menus: the keyframe area (graph,
// keyframe and marker rows), the tree of timelines, the colour tags, and the
// graph handle, keyframe action, keyframe selection, marker and bake range
// levels.
#include "scripts/ui/lists/context_menu_rows.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/lists/list_model.h"

#include <QRegularExpression>

#include <cmath>
#include <tuple>

namespace CppProject {

namespace {

constexpr const char* Caller = "list_init_context_menu";
constexpr int64_t SquareSprite = 81;

VarType Int(int64_t v) { return VarType(v); }
VarType None() { return VarType(StringType()); }
bool NoneValue(const VarType& v) { return v.IsNumeric() && v.ToReal() == -4; }

template <class T>
T* Live(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

obj_list_item& Add(const char* id, const VarType& value, const VarType& hint, int64_t icon, const char* script,
                   bool divider = false, int64_t iconRight = -4) {
    return AddContextRow({MenuText(id), value, hint, icon, script, divider, iconRight});
}

// A loop keyframes file named by the model's data: offered only when it
// exists and its path does not climb out of where it was found.
bool LoopFileUsable(const StringType& path) {
    const QString p = path.ToQString();
    if (p.isEmpty()) return false;
    for (const QString& part : p.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part == QLatin1String("..")) return false;
    return CallScriptNamed("file_exists_lib", {VarType(path)}, Caller).ToBool();
}

}  // namespace

void TimelineMenu() {
    const app& a = *AppInstance;
    if (a.timeline_graph_show > 0) {
        Add("timelinegraphinsert", Int(-4), MenuText("timelinegraphinsertkey"), 176, "tl_graph_menu_insert").inactive =
            a.tl_graph_menu_channel < 0;
        const VarType deleteHint(StringType::FromQString(string(KeybindHint(15)).ToQString() + QStringLiteral(", X")));
        Add("timelinegraphdeletekeys", Int(-4), deleteHint, 90, "tl_graph_menu_delete").inactive =
            !CallScriptNamed("tl_graph_menu_can_delete", {}, Caller).ToBool();
        obj_list_item& handles = Add("timelinegraphhandletype", Int(-4), VarType("V"), 107, nullptr, false, 52);
        handles.context_menu = VarType("timelinegraphhandles");
        const VarType targets = CallScriptNamed("tl_curve_targets", {}, Caller);
        handles.inactive = !(targets.type == VarType::TArray && targets.Arr()->length > 0);
    }
    const bool none = !a.keyframes_selected;
    obj_list_item& transition = Add("contextmenutlkeyframestransition", Int(-4), None(), 111, nullptr, true, 52);
    transition.inactive = none;
    transition.context_menu = VarType("timelinelkeyframetransitions");
    transition.context_menu_script = MenuScript("menu_transitions");
    transition.context_menu_width = 244;
    transition.context_menu_height = 438;
    Add("contextmenutlkeyframescut", Int(-4), KeybindHint(13), 85, "action_tl_keyframes_cut", true).inactive = none;
    Add("contextmenutlkeyframescopy", Int(-4), KeybindHint(12), 76, "tl_keyframes_copy").inactive = none;
    Add("contextmenutlkeyframespaste", a.keyframe_paste_position, KeybindHint(14), 237, "action_tl_keyframes_paste")
        .inactive = a.keyframe_clipboard_count == 0;
    obj_list_item& actions = Add("contextmenutlkeyframesactions", Int(-4), None(), 374, nullptr, false, 52);
    actions.inactive = none;
    actions.context_menu = VarType("timelinelkeyframesactions");
    Add("contextmenutlkeyframesstretch", Int(-4), KeybindHint(53), 298, "action_kf_stretch_show").inactive =
        CallScriptNamed("kf_stretch_count", {}, Caller).ToReal() == 0;
    Add("contextmenutlkeyframesdelete", Int(-4), KeybindHint(15), 90, "action_tl_keyframes_remove").inactive = none;
    Add("contextmenutlkeyframesexport", Int(-4), None(), 297, "keyframes_save").inactive = !a.keyframes_exportable;
    Add("contextmenutlkeyframesselect", Int(-4), None(), 304, nullptr, false, 52).context_menu =
        VarType("timelinelkeyframesselect");
    Add("contextmenutlkeyframeswalk", VarType(a.walk_loop_file), None(), 373, "action_tl_load_loop", true).inactive =
        !LoopFileUsable(a.walk_loop_file);
    Add("contextmenutlkeyframesrun", VarType(a.run_loop_file), None(), 294, "action_tl_load_loop").inactive =
        !LoopFileUsable(a.run_loop_file);

    obj_list_item& marker = Add("contextmenutlmarkeradd", Int(-4), None(), 207, "action_tl_marker_new", true);
    bool taken = false;
    if (a.setting_timeline_show_markers) {
        const double frame = std::round(a.timeline_marker.ToReal());
        const List* markers = DsFindList(VarType(a.marker_list));
        for (int64_t i = 0; markers && i < markers->Size() && !taken; ++i)
            if (const auto* m = Live<obj_marker>(markers->Get(i).value)) taken = m->pos.ToReal() == frame;
    }
    marker.inactive = !a.setting_timeline_show_markers || taken;
    CallScriptNamed("marker_menu_items", {}, Caller);
}

void TimelineListMenu() {
    const app& a = *AppInstance;
    const VarType target = a.context_menu_value;
    const obj_timeline* tl = Live<obj_timeline>(target);
    const bool none = NoneValue(target) || !tl;
    const bool bodyPart = tl && !NoneValue(tl->part_of);
    Add("contextmenutladdfolder", Int(-4), KeybindHint(10), 136, "action_tl_folder", true);
    Add("contextmenutlselectkeyframes", target, None(), 176, "action_tl_select_keyframes").inactive = none;
    if (a.setting_advanced_mode > 0) {
        obj_list_item& tags = Add("contextmenutlcolortag", Int(-4), None(), 337, nullptr, false, 52);
        tags.context_menu = VarType("colortag");
        tags.inactive = none;
    }
    Add("contextmenutlexpandchildren", Int(-4), None(), 208, "action_tl_extend_children").inactive = none;
    Add("contextmenutlcollapsechildren", Int(-4), None(), 212, "action_tl_collapse_children").inactive = none;
    Add("contextmenutlduplicate", Int(-4), KeybindHint(8), 100, "action_tl_duplicate", true).inactive = none || bodyPart;
    Add("contextmenutlscatter", target, None(), 275, "action_tl_scatter_show").inactive = none || bodyPart;
    Add("contextmenutlrandomize", target, None(), 275, "action_tl_randomize_show").inactive = none;
    if (!NoneValue(CallScriptNamed("text_letters_root", {target}, Caller)))
        Add("contextmenutltextletters", target, None(), 243, "action_tl_text_letters_edit_show");
    Add(tl && IsOn(tl->hide_preview) ? "contextmenutlshowpreview" : "contextmenutlhidepreview", target, None(), 156,
        "action_tl_hide_preview_menu")
        .inactive = none;
    Add(tl && IsOn(tl->hide_final) ? "contextmenutlshowfinal" : "contextmenutlhidefinal", target, None(), 39,
        "action_tl_hide_final_menu")
        .inactive = none;
    CallScriptNamed("volume_voxel_menu_items", {}, Caller);
    Add("contextmenutldelete", Int(-4), KeybindHint(7), 89, "action_tl_remove").inactive = none || bodyPart;
    Add("contextmenutlexport", Int(-4), None(), 13, "object_save").inactive =
        none || (!(tl->selected > 0) && bodyPart) || !a.selection_savable;
    Add("contextmenutlexportmodel", target, None(), 13, "action_model_export_show").inactive =
        NoneValue(CallScriptNamed("model_export_root_of", {target}, Caller));
    Add("contextmenutlapplyanimation", target, None(), 176, "action_animimport_browse").inactive =
        NoneValue(CallScriptNamed("scene_anim_target", {target}, Caller));
    Add("contextmenutlkeyframesfixrot", VarType(true), None(), 290, "action_tl_rot_euler_filter").inactive =
        none || !tl->value_type.Get(2).ToBool();
    Add("contextmenutlselectall", Int(-4), KeybindHint(9), 303, "action_tl_select_all", true);
    Add("contextmenutlexpandall", Int(-4), None(), 208, "action_tl_extend_all");
    Add("contextmenutlcollapseall", Int(-4), None(), 212, "action_tl_collapse_all");
}

void ColorTagMenu() {
    const app& a = *AppInstance;
    Add("contextmenucolornone", Int(-4), None(), 64, "action_tl_color_tag_remove", true);
    const auto* theme = Live<obj_theme>(VarType(a.theme));
    for (int64_t i = 0; i < 9; ++i) {
        const QByteArray id = QByteArrayLiteral("contextmenucolor") + QByteArray::number(qlonglong(i));
        ContextRow row{MenuText(id.constData()), Int(i), None(), -4, "action_tl_color_tag"};
        obj_list_item& r = AddContextRow(row);
        r.thumbnail = Int(SquareSprite);
        if (theme && theme->accents.length > i) r.thumbnail_blend = theme->accents.Get(i);
    }
}

void GraphHandlesMenu() {
    const std::tuple<const char*, int64_t> rows[] = {{"timelinegraphhandleauto", 111},
                                                     {"timelinegraphhandlealigned", 107},
                                                     {"timelinegraphhandlefree", 107},
                                                     {"timelinegraphhandlevector", 113}};
    int64_t code = 0;
    for (const auto& [id, icon] : rows) Add(id, Int(code++), None(), icon, "tl_curve_menu_type");
}

void KeyframeActionsMenu() {
    Add("contextmenutlkeyframesreverse", Int(-4), None(), 213, "action_tl_keyframes_reverse");
    Add("contextmenutlkeyframesrandomize", Int(-4), None(), 275, "action_tl_keyframes_randomize");
    Add("contextmenutlkeyframesfixrot", Int(-4), None(), 290, "action_tl_rot_euler_filter");
}

void KeyframeSelectMenu() {
    const app& a = *AppInstance;
    Add("contextmenutlkeyframesselectbefore", Int(-4), None(), -4, "action_tl_select_keyframes_before_marker");
    Add("contextmenutlkeyframesselectafter", Int(-4), None(), -4, "action_tl_select_keyframes_after_marker");
    Add("contextmenutlkeyframesselectfirst", Int(-4), None(), -4, "action_tl_select_keyframes_first");
    Add("contextmenutlkeyframesselectlast", Int(-4), None(), -4, "action_tl_select_keyframes_last");
    Add("contextmenutlkeyframesselectcurrent", Int(-4), None(), -4, "action_tl_select_keyframes_current_marker");
    Add("contextmenutlkeyframesselectregion", Int(-4), None(), -4, "action_tl_select_keyframes_region").inactive =
        NoneValue(a.timeline_region_start);
}

void MarkerMenu() {
    const app& a = *AppInstance;
    Add("contextmenutlmarkeredit", a.context_menu_value, None(), 243, "action_tl_marker_editor", true);
    Add("contextmenutlmarkerdelete", Int(-4), None(), 89, "action_tl_marker_delete");
    CallScriptNamed("marker_menu_items", {}, Caller);
}

void BakeRangeMenu() {
    const app& a = *AppInstance;
    Add("contextmenutlbakestarthere", a.context_menu_value, None(), 206, "action_project_phys_bake_start_here");
    Add("contextmenutlbakeendhere", a.context_menu_value, None(), 206, "action_project_phys_bake_end_here");
}

}  // namespace CppProject
