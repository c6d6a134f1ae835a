// Panels and tabs: their create events, docking a tab into a panel, and a
// tab's sections with their order.
#include "scripts/ui/panels/panels.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

#include <algorithm>

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_tab_event_create;
extern "C" const ScriptCallable zb_script_callable_panel_event_create;

namespace {

template <class T>
T* Live(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

template <class T>
T& SelfOf(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != T::TypeNumber)
        FatalError(QStringLiteral("%1 runs on an instance of %2").arg(QLatin1String(script), QLatin1String(T::TypeName)));
    return *static_cast<T*>(scope.self);
}

}  // namespace

void tab_event_create(ScriptScope scope) {
    obj_tab& tab = SelfOf<obj_tab>(scope, "tab_event_create");
    MemberSet(tab, "panel", VarType(int64_t(-4)));
    MemberSet(tab, "home_panel", VarType(int64_t(-4)));
    MemberSet(tab, "script", VarType(int64_t(-4)));
    MemberSet(tab, "show", VarType(int64_t(0)));
    MemberSet(tab, "closeable", VarType(true));
    MemberSet(tab, "scrollbar", VarType(int64_t(-4)));
    tab.category_list_amount = 0;
    tab.category_list = ArrType();
    tab.category_list.Push(VarType(int64_t(-4)));
    tab.category_list_default = ArrType();
    tab.category_reorder = false;
}

void panel_event_create(ScriptScope scope) {
    obj_panel& panel = SelfOf<obj_panel>(scope, "panel_event_create");
    panel.tab_list = ArrType();
    panel.tab_list_amount = 0;
    panel.tab_selected = VarType(int64_t(0));
}

void panel_tab_list_add(const VarType& panelId, int64_t position, const VarType& tabId) {
    obj_panel* panel = Live<obj_panel>(panelId);
    obj_tab* tab = Live<obj_tab>(tabId);
    if (!panel || !tab) return;
    const int64_t at = std::clamp<int64_t>(position, 0, panel->tab_list_amount);
    ArrType list;
    for (int64_t i = 0; i < panel->tab_list_amount; ++i) {
        if (i == at) list.Push(VarType(tab->id));
        list.Push(panel->tab_list.Get(i));
    }
    if (at == panel->tab_list_amount) list.Push(VarType(tab->id));
    panel->tab_list = std::move(list);
    panel->tab_list_amount += 1;
    MemberSet(*tab, "panel", VarType(panel->id));
    if (!(panel->window_panel > 0)) MemberSet(*tab, "home_panel", VarType(panel->id));
    panel->tab_selected = VarType(at);
}

int64_t tab_add_category(ScriptScope scope, const VarType& title, const VarType& icon, const VarType& script,
                         bool expanded) {
    obj_tab& tab = SelfOf<obj_tab>(scope, "tab_add_category");
    auto* section = new obj_category();
    // The list starts as one -4 entry: the first section takes its place.
    if (tab.category_list_amount == 0) tab.category_list = ArrType();
    tab.category_list.Push(VarType(section->id));
    tab.category_list_amount += 1;
    MemberSet(*section, "tab", VarType(tab.id));
    section->name = title;
    section->icon = icon;
    section->script = script;
    section->show = expanded ? 1 : 0;
    section->enabled = true;
    return section->id;
}

void tab_category_order_init(const VarType& tabId, const VarType& order) {
    obj_tab* tab = Live<obj_tab>(tabId);
    if (!tab) return;
    tab->category_list_default = tab->category_list;
    tab->category_reorder = true;
    if (order.type != VarType::TArray) return;
    ArrType names, ordered, rest = tab->category_list;
    order.ToArr(names);
    for (int64_t n = 0; n < names.length; ++n)
        for (int64_t i = 0; i < rest.length; ++i) {
            obj_category* section = Live<obj_category>(rest.Get(i));
            if (!section || !(section->name == names.Get(n))) continue;
            ordered.Push(rest.Get(i));
            ArrType left;
            for (int64_t k = 0; k < rest.length; ++k)
                if (k != i) left.Push(rest.Get(k));
            rest = std::move(left);
            break;
        }
    for (int64_t i = 0; i < rest.length; ++i) ordered.Push(rest.Get(i));
    tab->category_list = std::move(ordered);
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
ZB_SCRIPT(panel_event_create);
ZB_SCRIPT(panel_tab_list_add);
ZB_SCRIPT(tab_add_category);
ZB_SCRIPT(tab_category_order_init);

}  // namespace CppProject
