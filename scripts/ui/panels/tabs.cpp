// Tabs and their categories: the create event, adding categories, the
// category order the user can change (kept in the settings for the frame
// and timeline editors), which categories show, showing and closing a tab,
// and the title each tab shows.
#include "scripts/ui/panels/panels.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/panels/panel_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CppProject {

// The template the template editor edits (owned by the template editor,
// which may not be linked); -4 or absent: none.
extern int64_t template_edited __attribute__((weak));

extern "C" const ScriptCallable zb_script_callable_tab_event_create;
extern "C" const ScriptCallable zb_script_callable_panel_event_create;

using namespace PanelKit;

namespace {

constexpr const char* Caller = "CppProject::tabs";

obj_tab& SelfTab(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != obj_tab::TypeNumber)
        FatalError(QStringLiteral("%1 runs on an instance of obj_tab").arg(QLatin1String(script)));
    return *static_cast<obj_tab*>(scope.self);
}

// The first category_count entries of the tab's categories.
std::vector<VarType> Categories(const obj_tab& tab) {
    std::vector<VarType> out;
    for (int64_t i = 0; i < tab.category_list_amount; ++i) out.push_back(tab.category_list.Get(i));
    return out;
}

ArrType ToArr(const std::vector<VarType>& values) {
    ArrType out;
    for (const VarType& v : values) out.Push(v);
    return out;
}

bool Contains(const std::vector<VarType>& list, const VarType& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

StringType Str(const VarType& v) { return v.ToStr(); }

VarType EditedName(const char* script) {
    if (tl_edit <= 0) return VarType(StringType());
    const obj_timeline* tl = LiveInstance<obj_timeline>(VarType(tl_edit));
    if (!tl) return VarType(StringType());
    QString name = CallScriptNamed("string_remove_newline", {tl->display_name}, script).ToStr().ToQString();
    if (AppInstance && AppInstance->tl_edit_amount.ToReal() > 1) name += QStringLiteral("...");
    return VarType(StringType::FromQString(name));
}

int64_t RoundNumber(double v) { return int64_t(std::round(v)); }

VarType NumberText(int64_t v) { return VarType(StringType::FromQString(QString::number(v))); }

VarType FrameEditorTitle(const app& a) {
    const char* key = "tabframeeditorsingle";
    int64_t frame = RoundNumber(a.timeline_marker.ToReal());
    if (tl_edit > 0 && LiveInstance<obj_timeline>(VarType(tl_edit))) {
        const obj_timeline& tl = *LiveInstance<obj_timeline>(VarType(tl_edit));
        if (a.tl_edit_amount.ToReal() < 2) {
            const double selected = tl.keyframe_select_amount;
            if (selected == 1 && LiveInstance<obj_keyframe>(tl.keyframe_select))
                frame = RoundNumber(LiveInstance<obj_keyframe>(tl.keyframe_select)->position.ToReal());
            else if (selected > 1) {
                key = "tabframeeditormulti";
                frame = RoundNumber(selected);
            }
        } else {
            key = "tabframeeditormulti";
            frame = 0;
            for (const obj_keyframe* k : LiveInstances<obj_keyframe>())
                if (k->selected > 0) ++frame;
        }
    }
    return Text("tabframeeditor", {EditedName("tab_get_title"), Text(key, {NumberText(frame)}, Caller)}, Caller);
}

VarType TemplateTitle() {
    const int64_t edited = &template_edited ? template_edited : -4;
    if (edited <= 0) return VarType(StringType());
    const obj_template* t = LiveInstance<obj_template>(VarType(edited));
    if (!t) return VarType(StringType());
    const VarType name = CallScriptNamed("string_remove_newline", {t->display_name}, Caller);
    const double type = t->type.ToReal();
    const char* id = nullptr;
    if (type == 0) id = "tabcharmodel";
    else if (type == 1 || type == 4) id = "tabblock";
    else if (type == 3) id = "tabitem";
    else if (type == 5) id = "tabbodypart";
    else if (type == 6) id = "tabparticles";
    else if (type >= 8 && type <= 14 && std::floor(type) == type) id = "tabshapetexture";
    return id ? Text(id, {name}, Caller) : VarType(StringType());
}

bool Is(const VarType& tab, const VarType& member) { return member.IsNumeric() && tab == member; }

}  // namespace

void tab_event_create(ScriptScope scope) {
    obj_tab& tab = SelfTab(scope, "tab_event_create");
    tab.script = VarType(int64_t(None));
    tab.panel = VarType(int64_t(None));
    tab.panel_last = VarType(int64_t(None));
    tab.show = 0;
    tab.closeable = true;
    tab.scroll = None;
    tab.glow = VarType(int64_t(0));
    tab.category_list_amount = 0;
    tab.category_list = ArrType();
    tab.category_list.Push(VarType(int64_t(None)));
    tab.category_list_default = ArrType();
    tab.category_reorder = false;
}

int64_t tab_add_category(ScriptScope scope, const VarType& name, const VarType& icon, const VarType& script,
                         const VarType& show) {
    obj_tab& tab = SelfTab(scope, "tab_add_category");
    auto* category = new obj_category();
    tab.category_list[tab.category_list_amount] = VarType(category->id);
    tab.category_list_amount += 1;
    category->category_tab = tab.id;
    category->name = VarType(name.ToStr());
    category->icon = icon;
    category->script = VarType(int64_t(script.IsNumeric() ? script.ToInt() : None));
    category->show = show.ToBool() ? 1 : 0;
    category->enabled = true;
    return category->id;
}

void tab_category_order_init(const VarType& tabId, const VarType& order) {
    obj_tab& tab = Tab(tabId, "tab_category_order_init");
    tab.category_list_default = ToArr(Categories(tab));
    tab.category_reorder = true;
    tab_category_order_apply(tabId, order);
}

ArrType tab_category_order_get(const VarType& tabId) {
    obj_tab& tab = Tab(tabId, "tab_category_order_get");
    ArrType names;
    for (const VarType& c : Categories(tab)) {
        const obj_category* category = LiveInstance<obj_category>(c);
        names.Push(category ? category->name : VarType(StringType()));
    }
    return names;
}

void tab_category_order_apply(const VarType& tabId, const VarType& order) {
    obj_tab& tab = Tab(tabId, "tab_category_order_apply");
    const int64_t n = tab.category_list_amount;
    const ArrType& defaults = tab.category_list_default;
    if (defaults.length != n) return;
    std::vector<VarType> result;
    if (order.type == VarType::TArray) {
        const ArrType& names = *order.Arr();
        for (int64_t e = 0; e < names.length; ++e) {
            const VarType entry = names.Get(e);
            if (entry.type != VarType::TString) continue;
            for (int64_t k = 0; k < n; ++k) {
                const obj_category* c = LiveInstance<obj_category>(defaults.Get(k));
                if (c && c->name.type == VarType::TString && c->name == entry && !Contains(result, defaults.Get(k)))
                    result.push_back(defaults.Get(k));
            }
        }
    }
    // Categories the order does not name go right behind their predecessor
    // in the default order.
    for (int64_t j = 0; j < n; ++j) {
        const VarType c = defaults.Get(j);
        if (Contains(result, c)) continue;
        size_t at = 0;
        if (j > 0) {
            for (size_t r = result.size(); r-- > 0;)
                if (result[r] == defaults.Get(j - 1)) {
                    at = r + 1;
                    break;
                }
        }
        result.insert(result.begin() + at, c);
    }
    tab.category_list = ToArr(result);
}

void tab_category_order_store(const VarType& tabId) {
    app& a = AppFor("tab_category_order_store");
    if (Is(tabId, VarType(a.frame_editor_tab)))
        a.setting_frame_editor_category_order = tab_category_order_get(tabId);
    else if (Is(tabId, VarType(a.timeline_editor_tab)))
        a.setting_timeline_editor_category_order = tab_category_order_get(tabId);
    Call("settings_save", {}, "tab_category_order_store");
}

bool tab_category_visible(const VarType& categoryId) {
    const obj_category* category = LiveInstance<obj_category>(categoryId);
    if (!category || !category->enabled) return false;
    const app& a = AppFor("tab_category_visible");
    if (a.setting_advanced_mode > 0) return true;
    const obj_tab* frame = LiveInstance<obj_tab>(VarType(a.frame_editor_tab));
    const obj_tab* timeline = LiveInstance<obj_tab>(VarType(a.timeline_editor_tab));
    const int64_t id = category->id;
    if (frame && (SameId(frame->text, id) || frame->item == id)) return false;
    if (timeline && timeline->appearance == id) return false;
    return true;
}

bool tab_category_move(const VarType& tabId, const VarType& categoryId, double offset, bool apply) {
    obj_tab& tab = Tab(tabId, "tab_category_move");
    const std::vector<VarType> all = Categories(tab);
    const int64_t n = int64_t(all.size());
    std::vector<VarType> visible;
    int64_t b = -1;
    for (const VarType& c : all)
        if (c == categoryId || tab_category_visible(c)) {
            if (c == categoryId) b = int64_t(visible.size());
            visible.push_back(c);
        }
    if (b < 0 || n <= 1) return false;
    VarType target;
    if (std::abs(offset) < 100000000)
        target = visible[size_t(std::clamp<double>(double(b) + offset, 0, double(visible.size() - 1)))];
    else
        target = offset < 0 ? all.front() : all.back();
    if (target == categoryId) return false;
    if (apply) {
        std::vector<VarType> moved;
        for (const VarType& c : all) {
            if (c == categoryId) continue;
            if (c == target && offset < 0) moved.push_back(categoryId);
            moved.push_back(c);
            if (c == target && offset >= 0) moved.push_back(categoryId);
        }
        tab.category_list = ToArr(moved);
    }
    return true;
}

void tab_category_order_apply_default_safe() {}

void tab_show(const VarType& tabId) {
    obj_tab& tab = Tab(tabId, "tab_show");
    if (tab.show > 0) return;
    const obj_panel& panel = Panel(tab.panel, "tab_show");
    panel_tab_list_add(VarType(panel.id), panel.tab_list_amount, tabId);
    tab.show = 1;
}

void tab_close(const VarType& tabId) {
    app& a = AppFor("tab_close");
    obj_tab& tab = Tab(tabId, "tab_close");
    if (!(tab.show > 0)) return;
    if (Is(tabId, VarType(a.settings_tab))) Call("settings_save", {}, "tab_close");
    if (LiveInstance<obj_panel>(tab.panel)) panel_tab_list_remove(tab.panel, tabId);
    tab.show = 0;
    a.tab_move = VarType(int64_t(None));
    const double script = tab.script.IsNumeric() ? tab.script.ToReal() : -1;
    if (script == double(Asset::IndexByName(QStringLiteral("tab_ik_editor"))) && !(a.ik_edit_tl == VarType(int64_t(None))))
        Call("ik_edit_close", {}, "tab_close");
    if (script == double(Asset::IndexByName(QStringLiteral("tab_model_editor"))) && a.model_edit_mode)
        Call("model_edit_mode_exit", {}, "tab_close");
}

StringType tab_get_title(const VarType& tab) {
    const app& a = AppFor("tab_get_title");
    auto text = [](const char* id) { return Text(id, {}, Caller).ToStr(); };
    if (Is(tab, VarType(a.properties_tab))) return text("tabprojectproperties");
    if (Is(tab, a.timeline_tab)) return text("tabtimeline");
    if (Is(tab, VarType(a.model_assets_tab))) return text("tabmodelassets");
    if (Is(tab, VarType(a.graph_editor_tab))) return text("tabgrapheditor");
    if (Is(tab, VarType(a.preview_tab))) return text("workspacetabpreview");
    if (Is(tab, VarType(a.export_settings_tab))) return text("workspacetabrendersettings");
    if (Is(tab, VarType(a.render_queue_tab))) return text("workspacetabrenderqueue");
    if (Is(tab, VarType(a.export_transport_tab))) return text("workspacetabrenderrange");
    if (Is(tab, VarType(a.ik_editor_tab))) {
        const obj_timeline* target = a.ik_edit_tl == VarType(int64_t(None)) ? nullptr : LiveInstance<obj_timeline>(a.ik_edit_tl);
        return target ? Str(Text("tabikeditor", {target->display_name}, Caller)) : StringType();
    }
    if (Is(tab, VarType(a.model_editor_tab))) {
        if (!DsFindMap(VarType(a.model_edit_document))) return StringType();
        const VarType name =
            CallScriptNamed("value_get_string", {ds_map_find_value(a.model_edit_document, VarType("name")), VarType("")}, Caller);
        return Str(Text("tabmodeleditor", {name}, Caller));
    }
    if (Is(tab, VarType(a.template_editor_tab))) return Str(TemplateTitle());
    if (Is(tab, VarType(a.ground_editor_tab))) return text("tabground");
    if (Is(tab, VarType(a.timeline_editor_tab))) return Str(Text("tabtimelineeditor", {EditedName("tab_get_title")}, Caller));
    if (Is(tab, VarType(a.frame_editor_tab))) return Str(FrameEditorTitle(a));
    if (Is(tab, VarType(a.settings_tab))) return text("tabsettings");
    return StringType();
}

void PanelEventsBind() {
    static const bool bound = [] {
        ObjectEvents::Bind(QStringLiteral("tab_event_create"), zb_script_callable_tab_event_create);
        ObjectEvents::Bind(QStringLiteral("panel_event_create"), zb_script_callable_panel_event_create);
        return true;
    }();
    (void)bound;
}

ZB_SCRIPT(tab_event_create);
ZB_SCRIPT(tab_add_category);
ZB_SCRIPT(tab_category_order_init);
ZB_SCRIPT(tab_category_order_get);
ZB_SCRIPT(tab_category_order_apply);
ZB_SCRIPT(tab_category_order_store);
ZB_SCRIPT(tab_category_visible);
ZB_SCRIPT(tab_category_move, true);
ZB_SCRIPT(tab_category_order_apply_default_safe);
ZB_SCRIPT(tab_show);
ZB_SCRIPT(tab_close);
ZB_SCRIPT(tab_get_title);

}  // namespace CppProject
