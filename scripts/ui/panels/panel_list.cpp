// The docking panel record and the three operations on its tab list.
#include "scripts/ui/panels/panels.h"

#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/panels/panel_kit.h"

#include <algorithm>

namespace CppProject {

using namespace PanelKit;

void panel_event_create(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_panel::TypeNumber)
        FatalError(QStringLiteral("panel_event_create runs on an instance of obj_panel"));
    obj_panel& p = *static_cast<obj_panel*>(scope.self);
    p.window_panel = 0;
    p.size = VarType(int64_t(0));
    p.size_real = 0;
    p.size_show = 0;
    p.size_ani = VarType(int64_t(1));
    p.tab_selected = VarType(int64_t(0));
    p.tab_list_amount = 0;
    p.tab_list = ArrType();
    p.tab_list[0] = VarType(int64_t(None));
    p.list_offset = p.glow = p.glow_ani = VarType(int64_t(0));
    p.box_x = p.box_y = p.box_width = p.box_height = 0;
}

void panel_tab_list_add(const VarType& panelId, int64_t position, const VarType& tabId) {
    obj_panel& panel = Panel(panelId, "panel_tab_list_add");
    obj_tab& tab = Tab(tabId, "panel_tab_list_add");
    position = std::clamp<int64_t>(position, 0, panel.tab_list_amount);
    for (int64_t i = panel.tab_list_amount; i > position; --i) panel.tab_list[i] = panel.tab_list.Get(i - 1);
    panel.tab_list[position] = VarType(tab.id);
    panel.tab_list_amount += 1;
    tab.panel = VarType(panel.id);
    if (!(panel.window_panel > 0)) tab.panel_last = VarType(panel.id);
    panel.tab_selected = VarType(position);
}

void panel_tab_list_remove(const VarType& panelId, const VarType& tabId) {
    obj_panel& panel = Panel(panelId, "panel_tab_list_remove");
    int64_t at = -1;
    for (int64_t i = 0; i < panel.tab_list_amount && at < 0; ++i)
        if (panel.tab_list.Get(i) == tabId) at = i;
    // A tab the list does not hold leaves the list as it is: counting it
    // down anyway would drop the last tab.
    if (at < 0) return;
    panel.tab_list_amount -= 1;
    for (int64_t j = at; j < panel.tab_list_amount; ++j) panel.tab_list[j] = panel.tab_list.Get(j + 1);
    panel.tab_selected = VarType(std::min(double(panel.tab_list_amount - 1), panel.tab_selected.ToReal()));
}

void panel_tabs_tidy(const VarType& panelId) {
    obj_panel& panel = Panel(panelId, "panel_tabs_tidy");
    const app& a = AppFor("panel_tabs_tidy");
    for (int64_t i = panel.tab_list_amount - 1; i >= 0; --i) {
        const VarType t = panel.tab_list.Get(i);
        if (SameId(t, a.model_editor_tab) && a.model_edit_mode) continue;
        if (tab_get_title(t).ToQString().isEmpty()) {
            panel_tab_list_remove(panelId, t);
            if (obj_tab* tab = LiveInstance<obj_tab>(t)) tab->show = 0;
        }
    }
}

ZB_SCRIPT(panel_event_create);
ZB_SCRIPT(panel_tab_list_add);
ZB_SCRIPT(panel_tab_list_remove);
ZB_SCRIPT(panel_tabs_tidy);

}  // namespace CppProject
