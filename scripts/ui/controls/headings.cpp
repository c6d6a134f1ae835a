// Header rows of the panels: the clickable subheader of a collapsible
// section and the faint heading of a tab's Minecraft settings.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tab/layout_cursor.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

// The section (an obj_category) is drawn with its icon, title, help circle
// and a chevron that turns as it opens; a release over it flips the section.
void draw_subheader(const VarType& section, double x, double y, double width, double height) {
    app* a = AppInstance;
    auto* category = static_cast<obj_category*>(
        Asset::FindValue(section, AssetKey(AssetKind::Object, obj_category::TypeNumber)));
    if (!a || !category) return;
    draw_set_font(a->font_medium_small);
    const StringType title = string_limit(VarType(TextGet(category->name)),
                                          VarType(a->layout_width.ToReal() - height - 4), StringType::FromCStr("..."))
                                 .ToStr();
    const bool mouseon = ControlHover(x, y, width, height);
    MicroSet(VarType(StringType::FromQString(string(category->name).ToQString() + QStringLiteral("close"))),
             VarType(int64_t(-4)), false, false, VarType(category->show));
    const MicroValues m = MicroRead();
    const double mix = std::max(m.active, m.press);
    int64_t c = Merge(color_text_tertiary, color_text_secondary, m.hover);
    c = Merge(c, color_accent, mix);
    c = Merge(c, color_accent_hover, m.hover * m.active);
    c = Merge(c, color_accent_pressed, m.press * m.active);
    const double alpha = Lerp(Lerp(alpha_text_tertiary, alpha_text_secondary, m.hover), alpha_accent, mix);
    const int64_t frames = sprite_get_number(uiSprites.chevron_ani);
    Image(uiSprites.chevron_ani, int64_t(std::floor(double(frames - 1) * m.active)), x + width - 11, y + height / 2, 1,
          1, c, alpha);
    if (!(a->layout_compact_override > 0)) {
        VarType icon = category->icon;
        if (icon.type == VarType::TArray) {
            const obj_theme* theme = CurrentTheme();
            icon = icon.Arr()->Get(theme && theme->dark ? 1 : 0);
        }
        Image(uiSprites.icons, icon.ToInt(), x + 12, y + height / 2, 1, 1, c, alpha);
        Label(title, x + 26, y + height / 2 - 1, 0, 1, c, alpha);
        const double tw = double(string_width(title));
        if (tw + 78 < width) draw_help_circle(VarType(StringType()), x + 26 + tw + 4, y + height / 2 - 10, false, category->name);
    } else {
        Label(title, x + 4, y + height / 2 - 1, 0, 1, c, alpha);
    }
    MicroGoals(mouseon, mouseon && a->mouse_left, category->show > 0);
    if (!mouseon) return;
    a->mouse_cursor = CursorHand;
    if (a->mouse_left_released) category->show = category->show <= 0 ? 1 : 0;
}

void draw_minecraft_heading() {
    app* a = AppInstance;
    if (!a) return;
    if (a->columns_active.type != VarType::TString && a->columns_active.ToReal() > 0)
        tab_set_collumns(VarType(false), VarType());
    tab_control(16);
    Label(TextGet(VarType("minecraftsection")), a->layout_x.ToReal(), a->layout_y.ToReal() + 8, 0, 1,
          color_text_tertiary, alpha_text_tertiary, a->font_medium_small);
    tab_next(VarType(int64_t(1)));
}

ZB_SCRIPT(draw_subheader);
ZB_SCRIPT(draw_minecraft_heading);

}  // namespace CppProject
