// The content of one tab in the content area its panel framed: the layout
// cursor placed and scrolled, the tab's own script or its visible categories
// one under the other with their headers, then the tab's scrollbar.
#include "scripts/ui/panels/panel_draw.h"

#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/step/app_step.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/panels/panel_kit.h"
#include "scripts/ui/panels/panels.h"
#include "scripts/ui/tab/layout_cursor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CppProject {

using namespace PanelKit;

namespace {

constexpr const char* Caller = "CppProject::panel_draw_content";

double Y(const app& a) { return a.layout_y.ToReal(); }

void RunContentScript(const app& a, const VarType& script) {
    VarType arg = script;
    script_execute(ScriptScope::FromId(a.id, NoInstance), VarArgs(&arg, &arg + 1));
}

}  // namespace

void panel_draw_content() {
    app& a = AppFor("panel_draw_content");
    const VarType tabId = a.content_tab;
    obj_tab& tab = Tab(tabId, "panel_draw_content");
    obj_scrollbar* sb = LiveInstance<obj_scrollbar>(VarType(tab.scroll));
    const double cx = a.content_x.ToReal(), cy = a.content_y.ToReal();
    const double cw = a.content_width.ToReal(), ch = a.content_height.ToReal();
    const bool horizontal = a.content_horizontal.ToReal() > 0;
    const bool needed = sb && sb->shown;
    const double scroll = sb ? sb->value.ToReal() : 0;

    a.layout_x = VarType(cx + 12);
    a.layout_y = VarType(cy + 14);
    a.layout_width = VarType(cw - 24);
    a.layout_height = VarType(ch);
    a.tab_drawing = tabId;
    double W = cw;
    if (!horizontal) {
        if (needed) {
            W -= 12;
            a.layout_width = VarType(a.layout_width.ToReal() - 12);
        }
        a.layout_y = VarType(Y(a) - scroll);
    } else {
        if (needed) a.layout_height = VarType(a.layout_height.ToReal() - 30);
        a.layout_x = VarType(a.layout_x.ToReal() - scroll);
        if (a.layout_height.ToReal() < 160) {
            if (!SameId(tab.panel, PanelIdAt("bottom"))) a.layout_y = VarType(Y(a) - (160 - a.layout_height.ToReal()));
            a.layout_height = VarType(160.0);
        }
    }
    const bool selfScrolling = SameId(tabId, a.timeline_tab.ToInt()) || SameId(tabId, a.graph_editor_tab);
    if (needed && a.content_mouse_on.ToReal() > 0 && !selfScrolling && sb)
        a.window_scroll_focus = StringType::FromQString(QString::number(sb->id));
    a.layout_x_start = a.layout_x;
    a.layout_y_start = a.layout_y;
    a.cursor_start_width = a.layout_width;
    a.cursor_start_height = a.layout_height;

    const bool editor = SameId(tabId, a.timeline_editor_tab) || SameId(tabId, a.frame_editor_tab);
    if (editor && (tl_edit == None || !LiveInstance<obj_timeline>(VarType(tl_edit)))) return;

    const double startY = a.layout_y_start.ToReal();
    double D = 0;
    if (tab.script.IsNumeric() && tab.script.ToReal() > 0) {
        RunContentScript(a, tab.script);
        D = Y(a) - startY;
    } else {
        std::vector<obj_category*> visible;
        for (int64_t i = 0; i < tab.category_list_amount; ++i)
            if (tab_category_visible(tab.category_list.Get(i)))
                if (obj_category* c = LiveInstance<obj_category>(tab.category_list.Get(i))) visible.push_back(c);
        a.layout_width = VarType(std::ceil(a.layout_width.ToReal()));
        a.layout_y = VarType(startY - 8);
        if (tab.header_script >= 1) {
            RunContentScript(a, VarType(tab.header_script));
            D = std::max(Y(a) - startY, 0.0);
        }
        const int64_t edited = tl_edit;
        for (size_t k = 0; k < visible.size(); ++k) {
            obj_category& c = *visible[k];
            tab_control(28);
            if (tab.category_reorder && a.content_mouse_on.ToReal() > 0)
                CallScriptNamed("context_menu_area",
                                {VarType(cx + 4), a.layout_y, VarType(W - 8), VarType(28.0), VarType("tabcategory"),
                                 VarType(c.id), VarType(int64_t(None)), VarType(int64_t(None)), VarType(int64_t(None))},
                                Caller);
            CallScriptNamed("draw_subheader",
                            {VarType(c.id), VarType(cx + 4), a.layout_y, VarType(W - 8), VarType(28.0)}, Caller);
            tab_next(VarType(false));
            const bool unfolded = c.show > 0 && c.script.IsNumeric() && c.script.ToReal() > 0;
            const bool last = k + 1 == visible.size();
            if (unfolded) {
                a.layout_y = VarType(Y(a) + 8);
                RunContentScript(a, c.script);
                a.layout_y = VarType(Y(a) + 8);
            }
            if (!last && unfolded) {
                draw_divide(cx, Y(a), W - 1);
                a.layout_y = VarType(Y(a) + 8);
            }
            D = std::max(Y(a) - startY, D);
            if (unfolded && tl_edit != edited) break;
        }
    }
    if (selfScrolling || !sb) return;
    if (!horizontal)
        CallScriptNamed("scrollbar_draw",
                        {VarType(sb->id), VarType(int64_t(0)), VarType(cx + W), VarType(cy), VarType(ch), VarType(D + 32)},
                        Caller);
    else
        CallScriptNamed("scrollbar_draw",
                        {VarType(sb->id), VarType(int64_t(1)), VarType(cx), VarType(cy + ch - 35), VarType(cw),
                         VarType(a.layout_x.ToReal() + a.layout_width.ToReal() - cx + sb->value.ToReal() + 15)},
                        Caller);
}

ZB_SCRIPT(panel_draw_content);

}  // namespace CppProject
