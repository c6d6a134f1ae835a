// The rows of every context-menu level, built by the level's name when it
// opens: value and category menus, the text box and keybind menus, the
// toolbar menus and the tab category menu; the levels of other areas are
// handed to their own builders. Rows name their actions by script index, so
// a level opens and draws whether or not its actions are part of the program.
#include "scripts/ui/lists/context_menu_rows.h"
#include "scripts/ui/lists/list_model.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"

#include <QHash>

#include <functional>

namespace CppProject {

extern VarType list_edit;
extern VarType list_item_last;
extern int64_t tl_edit __attribute__((weak));
extern VarType keybinds __attribute__((weak));

namespace {

constexpr const char* Caller = "list_init_context_menu";

VarType Int(int64_t v) { return VarType(v); }
QString Str(const VarType& v) { return string(v).ToQString(); }
VarType Text(const char* id) { return MenuText(id); }
int64_t ScriptIndex(const char* name) { return MenuScript(name); }
bool IsNone(const VarType& v) { return v.IsNumeric() && v.ToReal() == -4; }

template <class T>
T* Live(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

using Row = ContextRow;
obj_list_item& Add(const Row& r) { return AddContextRow(r); }

VarType ControlHint(const char* letter) {
    const VarType keys = CallScriptNamed("keybind_new", {VarType(letter), VarType(true), VarType(false)}, Caller);
    return CallScriptNamed("text_control_name", {keys}, Caller);
}

int64_t Edited() { return &tl_edit ? tl_edit : -4; }

// ---- Value and category menus ------------------------------------------------

VarType PasteHint(const app& a) {
    switch (a.copy_value_type.ToInt()) {
        case 1:
            return VarType(string(a.copy_value));
        case 4:
            return CallScriptNamed("color_to_hex", {a.copy_value}, Caller);
        case 2:
            return a.copy_value;
        case 5:
            return CallScriptNamed("rotation_get_time", {a.copy_value}, Caller);
        default:
            return VarType(StringType());
    }
}

void ValueMenu(const QString& name) {
    const app& a = *AppInstance;
    const int64_t group = a.context_menu_group;
    if (group == 3 && a.setting_advanced_mode > 0) {
        bool combined = false;
        if (Object* tab = static_cast<Object*>(Asset::Find(a.frame_editor_tab, AssetKey(AssetKind::Object, obj_tab::TypeNumber))))
            if (const auto* c = Live<obj_category>(*tab->GetVarRef(StringType::LiteralId("scale_category"))))
                combined = c->scale_combine > 0;
        Add({Text(combined ? "contextmenuscaleseparate" : "contextmenuscalecombine"), Int(-4), VarType(StringType()), 298,
             "action_group_combine_scale", true});
    }
    if (name == QLatin1String("contextmenuvalue")) {
        Add({Text("contextmenuvaluecut"), Int(-4), VarType(StringType()), 83, "action_value_cut", true});
        Add({Text("contextmenuvaluecopy"), Int(-4), VarType(StringType()), 74, "action_value_copy"});
        obj_list_item& paste = Add({Text("contextmenuvaluepaste"), Int(-4), PasteHint(a), 234, "action_value_paste"});
        paste.inactive = (a.context_menu_value_type.ToReal() == 0 || a.copy_value_type != a.context_menu_value_type) ? 1 : 0;
        Add({Text("contextmenuvaluereset"), Int(-4), VarType(StringType()), 286, "action_value_reset"});
    }
    if (group != -4) {
        Add({Text("contextmenugroupcopy"), Int(-4), VarType(StringType()), 75, "action_group_copy", true});
        obj_list_item& paste = Add({Text("contextmenugrouppaste"), Int(-4), VarType(StringType()), 235, "action_group_paste"});
        paste.inactive = IsNone(ds_list_find_value(a.copy_groups, group)) ? 1 : 0;
        Add({Text("contextmenugroupreset"), Int(-4), VarType(StringType()), 287, "action_group_reset"});
        if (group == 1) {
            Add({Text("contextmenugroupcopyglobalposition"), Int(-4), VarType(StringType()), 75, "action_group_copy_global", true});
            Add({Text("contextmenugrouprandomizeposition"), Int(-4), VarType(StringType()), 275,
                 "action_randomize_transformation", true});
        }
        if (group == 2)
            Add({Text("contextmenugrouprandomizerotation"), Int(-4), VarType(StringType()), 275,
                 "action_randomize_transformation", true});
        if (group == 3)
            Add({Text("contextmenugrouprandomizescale"), Int(-4), VarType(StringType()), 275,
                 "action_randomize_transformation", true});
        if (group == 1 || group == 2 || group == 3 || group == 6)
            Add({Text("contextmenugrouprandomizeall"), Int(group), VarType(StringType()), 275,
                 "action_tl_randomize_show_group", group == 6});
    }
    if (a.context_menu_value_type.IsNumeric() && a.context_menu_value_type.ToReal() == 4) {
        const int64_t swatches = ScriptIndex("menu_swatches_draw");
        for (const auto& [id, icon, divider, level] :
             {std::tuple{"contextmenusetcolor", 228, true, "contextmenuswatchset"},
              std::tuple{"contextmenumixcolor", 267, false, "contextmenuswatchmix"}}) {
            obj_list_item& r = Add({Text(id), Int(-4), VarType(StringType()), icon, nullptr, divider, 52});
            r.context_menu = VarType(level);
            r.context_menu_script = swatches;
            r.context_menu_width = 204;
            r.context_menu_height = 0;
        }
    }
}

void TextboxMenu() {
    const app& a = *AppInstance;
    const bool none = a.textbox_select_start == a.textbox_select_end;
    Add({Text("contextmenutextboxcut"), Int(-4), ControlHint("X"), 83, "action_textbox_cut", true}).inactive = none;
    Add({Text("contextmenutextboxcopy"), Int(-4), ControlHint("C"), 74, "action_textbox_copy"}).inactive = none;
    const bool empty = clipboard_get_text().Length() == 0 || !clipboard_has_text();
    Add({Text("contextmenutextboxpaste"), Int(-4), ControlHint("V"), 234, "action_textbox_paste"}).inactive = empty;
    Add({Text("contextmenutextboxselectall"), Int(-4), ControlHint("A"), 303, "action_textbox_select_all"});
}

void KeybindMenu() {
    const app& a = *AppInstance;
    Add({Text("contextmenurestorekeybind"), a.context_menu_value, VarType(StringType()), 286, "keybind_restore"});
    obj_list_item& clear = Add({Text("contextmenuclearkeybind"), a.context_menu_value, VarType(StringType()), 64,
                                "action_keybind_clear"});
    const obj_keybind* k = &keybinds && keybinds.type == VarType::TArray
                               ? Live<obj_keybind>(keybinds.Arr()->Get(a.context_menu_value.ToInt()))
                               : nullptr;
    clear.inactive = !k || CallScriptNamed("keybind_is_none", {k->keybind}, Caller).ToBool();
}

// ---- Toolbar menus -----------------------------------------------------------

// The project's last backup: the file named after the project folder with
// ".backup1", inside that folder. A folder given with a trailing separator
// names the same folder.
QString LastBackupPath(QString folder) {
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
    return folder + "/" + filename_name(StringType::FromQString(folder)).ToQString() + ".backup1";
}

void FileMenu() {
    const app& a = *AppInstance;
    const VarType u;  // the File rows pass no value
    const bool noProject = a.project_folder.Length() == 0;
    Add({Text("toolbarfilenew"), u, KeybindHint(0), 125, "action_toolbar_new"});
    Add({Text("toolbarfilenewmodel"), u, VarType(StringType()), 216, "action_model_new"}).inactive = noProject;
    Add({Text("toolbarfilenewhumanoid"), u, VarType(StringType()), 43, "action_model_new_humanoid"}).inactive = noProject;
    Add({Text("toolbarfilemodelassets"), u, VarType(StringType()), 16, "action_model_assets_show"});
    Add({Text("toolbarfileopen"), u, KeybindHint(1), 136, "action_toolbar_open"});
    Add({Text("toolbarfilerecent"), u, VarType(StringType()), 141, nullptr, false, 52}).context_menu =
        VarType("toolbarfilerecent");
    Add({Text("toolbarfilelastbackup"), u, VarType(StringType()), 276, "action_toolbar_open_last_backup"}).inactive =
        noProject || !file_exists(StringType::FromQString(LastBackupPath(a.project_folder.ToQString())));
    Add({Text("toolbarfilesave"), u, KeybindHint(2), 295, "action_toolbar_save", true});
    Add({Text("toolbarfilesaveas"), u, KeybindHint(3), 296, "action_toolbar_save_as"});
    if (a.current_screen.Length() == 0) {
        Add({Text("toolbarfileimport"), u, KeybindHint(4), 14, "action_toolbar_import_asset", true});
        Add({Text("toolbarfileimportmodel"), u, VarType(StringType()), 129, "action_model_import_obj"}).inactive = noProject;
        Add({Text("toolbarfileapplyanimation"), u, VarType(StringType()), 176, "action_animimport_browse"}).inactive =
            IsNone(CallScriptNamed("scene_anim_target", {Int(Edited())}, Caller));
        Add({Text("toolbarfileminecraft"), u, VarType(StringType()), 299, nullptr, false, 52}).context_menu =
            VarType("toolbarfileminecraft");
    }
    obj_list_item& model = Add({Text("toolbarfileexportmodel"), u, VarType(StringType()), 13, "action_model_export_show", true});
    model.inactive = !a.model_edit_mode && IsNone(CallScriptNamed("model_export_root_of", {Int(Edited())}, Caller));
    Add({Text("toolbarfileexportscene"), u, VarType(StringType()), 13, "action_scene_export_show"}).inactive =
        a.model_edit_mode;
}

void RecentMenu() {
    const app& a = *AppInstance;
    const int64_t open = ScriptIndex("action_toolbar_open");
    for (int64_t i = 0; i < std::min<int64_t>(ds_list_size(a.recent_list), 10); ++i) {
        const auto* r = Live<obj_recent>(ds_list_find_value(a.recent_list, i));
        if (!r) continue;
        VarType args[9] = {r->name, r->filename, VarType(StringType()), Int(-4), Int(-4), Int(-4), Int(open),
                           VarType(false), VarType(true)};
        list_item_add(VarArgs(args, args + 9));
    }
}

void EditMenu() {
    const app& a = *AppInstance;
    const bool noEdit = Edited() == -4 || a.model_edit_mode;
    Add({Text("toolbareditundo"), Int(-4), KeybindHint(5), 359, "action_toolbar_undo"}).inactive =
        a.history_position == a.history_amount;
    Add({Text("toolbareditredo"), Int(-4), KeybindHint(6), 278, "action_toolbar_redo"}).inactive = a.history_position == 0;
    Add({Text("toolbareditselectall"), Int(-4), KeybindHint(9), 303, "action_tl_select_all", true}).inactive =
        ds_list_size(a.timeline_list) == 0 || a.model_edit_mode;
    Add({Text("toolbareditduplicate"), Int(-4), KeybindHint(8), 100, "action_tl_duplicate", true}).inactive = noEdit;
    Add({Text("toolbareditdelete"), Int(-4), KeybindHint(7), 89, "action_tl_remove"}).inactive = noEdit;
    Add({Text("toolbaredithide"), VarType(true), KeybindHint(16), 156, "action_tl_hide_select", true}).inactive = noEdit;
    Add({Text("toolbareditshowhidden"), VarType(false), KeybindHint(17), 368, "action_tl_hide_select"}).inactive = noEdit;
    const auto* settings = Live<obj_tab>(VarType(a.settings_tab));
    const bool shown = settings && settings->show > 0;
    Add({Text("toolbareditpreferences"), VarType(a.settings_tab), VarType(StringType()), 306, shown ? "tab_close" : "tab_show",
         true})
        .ticked = VarType(settings ? settings->show : 0.0);
}

void RenderMenu() {
    Add({Text("toolbarrenderimage"), Int(-4), VarType(StringType()), 165, "action_toolbar_export_image"});
    Add({Text("toolbarrenderanimation"), Int(-4), VarType(StringType()), 220, "action_toolbar_export_movie"}).divider = true;
    Add({Text("toolbarrenderencoder"), Int(-4), VarType(StringType()), 334, "action_encoder_open"});
}

void ViewMenu() {
    const app& a = *AppInstance;
    if (a.current_screen.Length() == 0) {
        Add({Text("toolbarviewreset"), Int(-4), VarType(StringType()), 38, "camera_work_reset"});
        const auto* second = Live<obj_view>(VarType(a.view_second));
        Add({Text("toolbarviewsecondaryview"), Int(-4), KeybindHint(27), 367, "action_setting_secondary_view"}).ticked =
            VarType(second ? second->show : 0.0);
        obj_list_item& markers = Add({Text("toolbarviewtimelineshowmarkers"), Int(-4), VarType(StringType()), 206,
                                      "action_setting_timeline_show_markers"});
        markers.divider = true;
        markers.ticked = VarType(a.setting_timeline_show_markers);
        Add({Text("toolbarviewgraph"), Int(-4), VarType(StringType()), 107, "action_tl_graph"}).ticked =
            VarType(a.timeline_graph_show);
        const auto* graph = Live<obj_tab>(VarType(a.graph_editor_tab));
        Add({Text("toolbarviewgraphpanel"), Int(-4), VarType(StringType()), 124, "action_tl_graph_panel"}).ticked =
            VarType(graph ? graph->show : 0.0);
        Add({Text("toolbarviewtimelineplayback"), Int(-4), VarType(StringType()), 63, nullptr, false, 52}).context_menu =
            VarType("toolbarviewtimelineplayback");
    }
    Add({Text("toolbarviewshortcutsbar"), Int(-4), VarType(StringType()), 174, "action_setting_shortcuts_bar", true})
        .ticked = VarType(a.setting_show_shortcuts_bar);
    Add({Text("toolbarviewhome"), Int(-4), VarType(StringType()), 162, "action_setting_home_screen", true});
}

void PlaybackMenu() {
    const app& a = *AppInstance;
    obj_list_item& seconds = Add({Text("toolbarviewtimelineplaybacktimeseconds"), Int(-4), VarType(StringType()), -4,
                                  "action_setting_timeline_display_time"});
    seconds.divider = true;
    seconds.ticked = VarType(!(a.timeline_show_frames > 0));
    Add({Text("toolbarviewtimelineplaybacktimeframes"), Int(-4), VarType(StringType()), -4,
         "action_setting_timeline_display_frames"})
        .ticked = VarType(a.timeline_show_frames);
}

// Addresses the Help menu opens in the browser.
constexpr const char* DonateAddress = "https://zbstudio.app/donate";
constexpr const char* CommunityAddress = "https://zbstudio.app/community";

void HelpMenu() {
    const app& a = *AppInstance;
    Add({Text("toolbarhelpwelcome"), VarType(a.popup_welcome), VarType(StringType()), 332, "popup_show"});
    Add({Text("toolbarhelpabout"), VarType(a.popup_about), VarType(StringType()), 166, "popup_show"});
    Add({Text("toolbarhelpdonate"), VarType(DonateAddress), VarType(StringType()), 93, "popup_open_url"});
    Add({Text("toolbarhelpreport"), VarType(StringType()), VarType(StringType()), 36, "report_bug_mail", true});
    Add({Text("toolbarhelpdiscord"), VarType(CommunityAddress), VarType(StringType()), 92, "popup_open_url"});
}

void TabCategoryMenu() {
    const app& a = *AppInstance;
    const VarType category = Int(a.context_menu_value.ToInt());
    const auto* c = Live<obj_category>(category);
    const VarType tab = c ? VarType(c->category_tab) : Int(-4);
    auto canMove = [&](double amount) {
        return c && CallScriptNamed("tab_category_move", {tab, category, VarType(amount), VarType(false)}, Caller).ToBool();
    };
    const std::tuple<const char*, int64_t, int64_t, bool> moves[] = {
        {"contextmenucategorymoveup", -1, 10, false},
        {"contextmenucategorymovedown", 1, 7, false},
        {"contextmenucategorymovetop", -100000000, 316, true},
        {"contextmenucategorymovebottom", 100000000, 315, false}};
    for (const auto& [id, amount, icon, divider] : moves)
        Add({Text(id), Int(amount), VarType(StringType()), icon, "action_tab_category_move", divider}).inactive =
            !canMove(double(amount));
    Add({Text("contextmenucategoryresetorder"), tab, VarType(StringType()), 286, "action_tab_category_reset", true});
}

using Level = std::function<void(const VarType&)>;

const QHash<QString, Level>& Levels() {
    static const QHash<QString, Level> table = [] {
        QHash<QString, Level> t;
        auto on = [&t](std::initializer_list<const char*> names, Level l) {
            for (const char* n : names) t.insert(QLatin1String(n), l);
        };
        auto handOn = [](const char* script) {
            return [script](const VarType& name) { CallScriptNamed(script, {name}, Caller); };
        };
        on({"viewport", "viewportgrab"}, handOn("hold_menu_items"));
        on({"meshadd", "meshmerge", "meshdelete", "meshnormals", "meshedge", "meshface"},
           handOn("mesh_edit_ui_menu_items"));
        on({"meshseparate", "meshjoin", "meshbisect", "meshfalloff", "meshsimilar"},
           handOn("mesh_edit_ui_tools_menu_items"));
        on({"meshuv"}, [](const VarType&) { CallScriptNamed("mesh_uv_menu_items", {}, Caller); });
        on({"contextmenuvalue", "contextmenucategory"}, [](const VarType& n) { ValueMenu(Str(n)); });
        on({"contextmenutextbox"}, [](const VarType&) { TextboxMenu(); });
        on({"keybind"}, [](const VarType&) { KeybindMenu(); });
        on({"toolbarfile"}, [](const VarType&) { FileMenu(); });
        on({"toolbarfileminecraft"}, [](const VarType&) {
            Add({Text("toolbarfileworldimport"), VarType(), VarType(StringType()), 299, "world_import_begin"});
        });
        on({"toolbarfilerecent"}, [](const VarType&) { RecentMenu(); });
        on({"toolbaredit"}, [](const VarType&) { EditMenu(); });
        on({"toolbarrender"}, [](const VarType&) { RenderMenu(); });
        on({"toolbarview"}, [](const VarType&) { ViewMenu(); });
        on({"toolbarviewtimelineplayback"}, [](const VarType&) { PlaybackMenu(); });
        on({"toolbarhelp"}, [](const VarType&) { HelpMenu(); });
        on({"tabcategory"}, [](const VarType&) { TabCategoryMenu(); });
        on({"timeline"}, [](const VarType&) { TimelineMenu(); });
        on({"timelinelist"}, [](const VarType&) { TimelineListMenu(); });
        on({"colortag"}, [](const VarType&) { ColorTagMenu(); });
        on({"timelinegraphhandles"}, [](const VarType&) { GraphHandlesMenu(); });
        on({"timelinelkeyframesactions"}, [](const VarType&) { KeyframeActionsMenu(); });
        on({"timelinelkeyframesselect"}, [](const VarType&) { KeyframeSelectMenu(); });
        on({"timelinemarker"}, [](const VarType&) { MarkerMenu(); });
        on({"timelinebakerange"}, [](const VarType&) { BakeRangeMenu(); });
        return t;
    }();
    return table;
}

}  // namespace

VarType MenuText(const char* id) { return TextOf(VarType(id)); }
int64_t MenuScript(const char* name) { return ScriptNamed(name, Caller).index; }

obj_list_item& AddContextRow(const ContextRow& r) {
    VarType args[9] = {r.name,     r.value,        r.hint,       Int(-4), Int(r.icon), Int(r.iconRight),
                       Int(r.script ? MenuScript(r.script) : -4), VarType(r.divider), VarType(true)};
    list_item_add(VarArgs(args, args + 9));
    return *Live<obj_list_item>(list_item_last);
}

VarType KeybindHint(int64_t index) {
    if (!&keybinds || keybinds.type != VarType::TArray) return VarType(StringType());
    const auto* k = Live<obj_keybind>(keybinds.Arr()->Get(index));
    if (!k) return VarType(StringType());
    return CallScriptNamed("text_control_name", {k->keybind}, Caller);
}

int64_t list_init_context_menu(const VarType& name) {
    if (!AppInstance) FatalError(QStringLiteral("list_init_context_menu: there is no program state"));
    list_init_start();
    const app& a = *AppInstance;
    if (a.context_menu_field.ToQString() == QLatin1String("pathoffset"))
        Add({Text("contextmenupathsetlength"), Int(-4), VarType(StringType()), -4, "action_tl_frame_path_offset_set_length"});
    const QString n = Str(name);
    if (const auto it = Levels().constFind(n); it != Levels().constEnd()) (*it)(name);
    return list_init_end();
}

ZB_SCRIPT(list_init_context_menu);

}  // namespace CppProject
