// The timeline panel's start-up state on the app: playback stopped at frame
// 0, onion skinning and recording off, the default zoom and intervals, no
// play region, every colour tag shown, and new empty timeline, tree and
// marker lists. Timelines that already exist get their tree lists rebuilt.
#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"

namespace CppProject {

void app_startup_interface_timeline() {
    if (!AppInstance) FatalError(QStringLiteral("app_startup_interface_timeline: the app object does not exist"));
    app& a = *AppInstance;
    auto set = [&](const char* name, VarType v) { MemberSet(a, name, v); };
    auto whole = [](int64_t v) { return VarType(v); };

    // Playback, onion skinning, intervals and the panel's view.
    set("timeline_playing", VarType(0.0));
    set("timeline_play_start", whole(0));
    set("timeline_play_start_time", VarType(0.0));
    set("timeline_play_stop_marker", whole(0));
    set("timeline_play_stop_scroll", whole(0));
    for (const char* m : {"timeline_repeat", "timeline_seamless_repeat", "timeline_intervals_show", "timeline_onion_skin",
                          "timeline_onion_keyframes", "timeline_record_keyframes"})
        set(m, VarType(false));
    for (const char* m : {"timeline_onion_before", "timeline_onion_after", "timeline_onion_step"}) set(m, whole(2));
    set("timeline_interval_size", whole(24));
    set("timeline_interval_offset", whole(0));
    set("timeline_marker", whole(0));
    set("timeline_length", whole(0));
    for (const char* m : {"timeline_zoom", "timeline_zoom_goal", "timeline_zoom_previous"}) set(m, whole(16));
    set("timeline_region_start", whole(-4));
    set("timeline_region_end", whole(-4));
    ArrType hidden;
    for (int tag = 0; tag < 9; ++tag) hidden.Push(VarType(false));
    set("timeline_hide_color_tag", VarType(std::move(hidden)));
    set("timeline_record_first", VarType(true));
    set("timeline_record_marker", whole(0));
    set("timeline_search", VarType(StringType()));
    set("tl_move_holder", whole(-4));

    // Nothing is selected yet.
    set("tl_selection_has_object", VarType(false));
    set("tl_loop_timeline", whole(-4));
    set("keyframes_selected", VarType(false));
    set("keyframes_savable", VarType(false));

    // The graph editor's view.
    set("graph_zoom_x", whole(8));
    set("graph_scroll_x", whole(0));
    set("graph_list_width", VarType(180.0));
    set("keyframes_move_graph", whole(0));
    set("keyframes_move_frame", whole(-4));

    // The lists live for the whole run.
    set("tl_list", whole(ds_list_create()));
    set("tree_list", whole(ds_list_create()));
    set("marker_list", whole(ds_list_create()));
    set("marker_edit", whole(-4));

    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_timeline::TypeNumber, false)))
        CallScriptNamedOn("tl_update_list", id, {}, "app_startup_interface_timeline");
}

ZB_SCRIPT(app_startup_interface_timeline);

}  // namespace CppProject
