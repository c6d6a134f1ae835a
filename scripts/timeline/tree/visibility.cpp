// Which timelines a picture shows: the two hide modes (viewport and final
// render) passed down through inheriting parents, the hidden flag, the
// animated visibility and the quality hiding; the hidden flag spread after
// loading; and the thinning of scattered copies in the viewport.
#include "scripts/timeline/tree/tree.h"

#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

#include <cmath>

namespace CppProject {

VarType exporting(int64_t(-4));
int64_t render_view = -4;
VarType export_include_hidden(false);

namespace {

constexpr int64_t VisibleSlot = 311;
// The timeline and at most 255 ancestors are looked at; this also ends a
// cycle in the parent links.
constexpr int MaxSteps = 256;

using TimelineTree::Above0;

bool IsText(const VarType& v, const char* text) {
    return v.type == VarType::TString && v.ToStr().ToQString() == QLatin1String(text);
}

}  // namespace

double tl_hide_mode_final() {
    app& a = TimelineTree::App("tl_hide_mode_final");
    if (!(exporting.IsNumeric() && exporting.ToInt() == -4)) return 1;
    const QString screen = a.current_screen.ToQString();
    return screen == QLatin1String("export_image") || screen == QLatin1String("export_movie") ? 1 : 0;
}

double tl_hide_mode_hidden(const VarType& timeline) {
    const bool final = tl_hide_mode_final() > 0;
    const int64_t appId = TimelineTree::AppId();
    obj_timeline* c = TimelineTree::Find(timeline);
    for (int steps = 0; c && steps < MaxSteps; ++steps) {
        if (Above0(final ? c->hide_final : c->hide_preview)) return 1;
        if (c->inherit_visibility.type != VarType::TString && !Above0(c->inherit_visibility)) return 0;
        if (c->parent.IsNumeric() && c->parent.ToInt() == appId) return 0;
        c = TimelineTree::Find(c->parent);
    }
    return 0;
}

double tl_get_visible(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_get_visible");
    if (tl_hide_mode_hidden(VarType(t.id)) == 1) return 0;
    const bool image = IsText(exporting, "image"), movie = IsText(exporting, "movie");
    if (render_view == -4 && !image && !movie) return 1;
    if (!Above0(t.value_inherit.Get(VisibleSlot))) return 0;
    if (Above0(t.hide) && !Above0(export_include_hidden)) return 0;
    app& a = TimelineTree::App("tl_get_visible");
    bool high = false;
    if (image) {
        auto* popup = static_cast<obj_popup*>(
            Asset::Find(a.popup_exportimage, AssetKey(AssetKind::Object, obj_popup::TypeNumber)));
        high = popup && popup->IsLive() && Above0(popup->high_quality);
    } else if (movie) {
        high = Above0(a.setting_exportmovie_high_quality);
    } else {
        auto* view = static_cast<obj_view*>(Asset::Find(render_view, AssetKey(AssetKind::Object, obj_view::TypeNumber)));
        high = view && view->IsLive() && view->quality == 2;
    }
    return Above0(high ? t.hq_hiding : t.lq_hiding) ? 0 : 1;
}

double tl_hide_mode() { return 0; }

double tl_hide_mode_scatter_shown(int64_t n, double p) {
    if (p <= 100 || n <= 0) return 1;
    return std::floor(double(n) * 100 / p) > std::floor(double(n - 1) * 100 / p) ? 1 : 0;
}

// Only sets flags, never clears one; the depth bound ends circular lists.
void tl_update_hide(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_update_hide");
    struct Spread {
        size_t limit;
        void Down(obj_timeline& at, size_t depth) const {
            if (!Above0(at.hide) || depth > limit) return;
            for (const VarType& c : TimelineTree::ListValues(at.tree_list))
                if (obj_timeline* child = TimelineTree::Find(c); child && Above0(child->inherit_visibility)) {
                    child->hide = VarType(true);
                    Down(*child, depth + 1);
                }
        }
    };
    Spread{TimelineTree::LiveCount()}.Down(t, 0);
}

ZB_SCRIPT(tl_hide_mode_final);
ZB_SCRIPT(tl_hide_mode_hidden);
ZB_SCRIPT(tl_get_visible);
ZB_SCRIPT(tl_hide_mode);
ZB_SCRIPT(tl_hide_mode_scatter_shown);
ZB_SCRIPT(tl_update_hide);

}  // namespace CppProject
