// The world import screen: a bar of controls under the toolbar (cancel, the
// world and dimension menus, browse, reload, go to player, settings, the
// selection presets and the block counts), the world preview filling the
// rest of the window, its notices, and the Confirm and Export schematic row
// with the world objects options over the preview's lower part.
#include "scripts/app/screens/screens.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/screens/screen_kit.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

const char* const Caller = "CppProject::window_draw_world_import";
constexpr double BarHeight = 40, ShortcutBar = 28, OptionsWidth = 600;
constexpr int64_t Grey = 12632256, BlackColour = 0;

VarType N(double v) { return VarType(v); }
VarType I(int64_t v) { return VarType(v); }

double TextWidth(const VarType& text, int64_t font) {
    draw_set_font(font);
    return double(string_width(text.ToStr()));
}

double TextIdWidth(const char* id, int64_t font) { return TextWidth(Text(id, {}, Caller), font); }

int64_t ScriptRow(const char* name) { return Asset::IndexByName(QLatin1String(name)); }

// Theme colours this screen names by use: the backdrop behind previews, the
// text of fields and the notice colour.
int64_t Backdrop() {
    const obj_theme* t = CurrentTheme();
    return t && t->background_3.IsNumeric() ? t->background_3.ToInt() : color_level_middle;
}
int64_t NoticeColour() {
    const obj_theme* t = CurrentTheme();
    return t && t->yellow.IsNumeric() ? t->yellow.ToInt() : color_accent;
}

bool LabelButton(const char* id, double x, double y, double width, int64_t icon, int64_t kind, bool disabled) {
    return ScreenCall("draw_button_label", {TextIdValue(id), N(x), N(y), N(width), I(icon), I(kind), I(-4), I(0),
                                            VarType(disabled), VarType(StringType())})
        .ToBool();
}

bool IconButton(app& a, const char* id, int64_t frame, const char* tip, bool disabled) {
    return ScreenCall("draw_button_icon", {TextIdValue(id), a.layout_x, a.layout_y, N(24), N(24), VarType(false),
                                           I(frame), I(-4), VarType(disabled), TextIdValue(tip)})
        .ToBool();
}

void Divider(app& a) {
    ScreenCall("draw_divide_vertical",
               {a.layout_x, N(a.content_y.ToReal() + 6), N(a.content_height.ToReal() - 12)});
    a.layout_x = N(a.layout_x.ToReal() + 12);
}

void Advance(app& a, double by) { a.layout_x = N(a.layout_x.ToReal() + by); }

// A notice over the preview: a box of the background colour at alpha 0.9 and
// a centred label, drawn with the preview as the content box.
void Notice(app& a, double boxTop, double boxWidth, double boxHeight, const VarType& text, double labelY,
            int64_t colour, double alpha, int64_t font, double previewTop, double previewHeight) {
    draw_box(a.window_width * 0.5 - boxWidth * 0.5, boxTop, boxWidth, boxHeight, false, VarType(color_level_middle),
             0.9);
    a.content_y = N(previewTop);
    a.content_height = N(previewHeight);
    ScreenLabel(text, a.window_width * 0.5, labelY, 1, 1, colour, alpha, font);
    a.content_y = N(a.toolbar_size);
    a.content_height = N(BarHeight);
}

void Browse() {
    const VarType filter(StringType::FromQString(Text("worldimportbrowseworlds", {}, Caller).ToStr().ToQString() +
                                                 QStringLiteral(" (level.dat)|level.dat;")));
    const VarType file = ScreenCall("file_dialog_open", {filter, VarType(StringType()),
                                                         ScreenCall("world_import_get_saves_dir", {}),
                                                         Text("worldimportbrowsecaption", {}, Caller)});
    if (file.type == VarType::TString && ScreenCall("file_exists_lib", {file}).ToBool())
        ScreenCall("world_import_select_world",
                   {VarType(filename_dir(file.ToStr())), VarType(StringType()), VarType(false)});
}

void TopBarControls(app& a, bool noWorld) {
    a.layout_width = N(TextIdWidth("worldimportcancel", a.font_medium) + 24);
    if (LabelButton("worldimportcancel", a.layout_x.ToReal(), a.content_y.ToReal() + 4, -4, -4, 1, false))
        ScreenCall("world_import_cancel", {});
    Advance(a, a.layout_width.ToReal() + 12);
    Divider(a);

    const int64_t selectWorld = ScriptRow("world_import_select_world");
    a.layout_width = N(256);
    ScreenCall("draw_button_menu", {TextIdValue("worldimportworld"), a.layout_x, a.layout_y, N(256), N(24),
                                    VarType(a.world_import_world), a.world_import_world_name, I(selectWorld),
                                    VarType(false), I(-4), I(-4), VarType(StringType()), I(-4), I(-4), N(50)});
    Advance(a, 256 + 12);
    const QString dimension = a.world_import_dimension.ToQString().remove(QLatin1Char('_'));
    const VarType shown = Text(("worldimport" + dimension.toStdString()).c_str(), {}, Caller);
    a.layout_width = N(208);
    ScreenCall("draw_button_menu", {TextIdValue("worldimportdimension"), a.layout_x, a.layout_y, N(208), N(24),
                                    VarType(a.world_import_dimension), shown,
                                    I(ScriptRow("world_import_select_dimension")), VarType(false), I(-4), I(-4),
                                    VarType(StringType()), I(-4), I(-4), N(80)});
    Advance(a, 208 + 12);

    a.layout_width = N(24);
    if (IconButton(a, "worldimportbrowse", 136, "worldimportbrowsetip", false)) Browse();
    Advance(a, 24 + 4);
    if (IconButton(a, "worldimportreload", 279, "worldimportreloadtip", noWorld))
        ScreenCall("world_import_select_world",
                   {VarType(a.world_import_world), VarType(a.world_import_dimension), VarType(false)});
    Advance(a, 24 + 12);
    Divider(a);
    if (IconButton(a, "worldimportgotoplayer", 240, "worldimportgotoplayertip", noWorld))
        ScreenCall("world_import_go_to_player", {});
    Advance(a, 24 + 4);
    if (IconButton(a, "worldimportsettings", 306, "worldimportsettingstip", false))
        ScreenCall("popup_show", {I(a.popup_worldsettings)});
    Advance(a, 24 + 12);
    Divider(a);

    a.layout_y = N(a.content_y.ToReal() + 4);
    const VarType heading(StringType::FromQString(Text("worldimportselection", {}, Caller).ToStr().ToQString() +
                                                  QLatin1Char(':')));
    a.layout_width = N(TextWidth(heading, a.interface_font));
    ScreenLabel(heading, a.layout_x.ToReal(), a.content_y.ToReal() + a.content_height.ToReal() * 0.5, 0, 1,
                color_text_secondary, alpha_text_secondary, a.interface_font);
    Advance(a, a.layout_width.ToReal() + 12);
    const std::pair<const char*, const char*> presets[] = {{"worldimportselectionsmall", "small"},
                                                           {"worldimportselectionmedium", "medium"},
                                                           {"worldimportselectionlarge", "large"}};
    for (const auto& [id, size] : presets) {
        a.layout_width = N(TextIdWidth(id, a.font_medium) + 24);
        if (LabelButton(id, a.layout_x.ToReal(), a.layout_y.ToReal(), -4, -4, 1, noWorld))
            ScreenCall("world_import_set_selection", {VarType(size)});
        if (std::string(size) != "large") Advance(a, a.layout_width.ToReal() + 12);
    }
}

void BlockCounts(app& a) {
    Advance(a, a.layout_width.ToReal() + 20);
    const VarType size = ScreenCall("world_import_get_selection_size", {});
    VarType sx, sy, sz;
    if (size.type == VarType::TArray) sx = size.Arr()->Get(0), sy = size.Arr()->Get(1), sz = size.Arr()->Get(2);
    const double middle = a.content_y.ToReal() + a.content_height.ToReal() * 0.5;
    const double total = sx.ToReal() * sy.ToReal() * sz.ToReal();
    ScreenLabel(Text("worldimportblockstotal", {VarType(int64_t(total))}, Caller), a.layout_x.ToReal(), middle - 8, 0,
                1, color_text_main, alpha_text_main, a.font_text);
    ScreenLabel(Text("worldimportblockssizes", {sx, sy, sz}, Caller), a.layout_x.ToReal(), middle + 8, 0, 1,
                color_text_main, alpha_text_main, a.font_text);
}

}  // namespace

WorldImportLayout WorldImportLayoutFor(app& a, bool selection) {
    WorldImportLayout l;
    const double shortcuts = a.setting_show_shortcuts_bar ? ShortcutBar : 0;
    l.barTop = a.toolbar_size;
    l.previewTop = l.barTop + BarHeight;
    l.previewHeight = a.window_height - l.previewTop - shortcuts;
    l.confirmWidth = selection ? TextIdWidth("worldimportconfirm", a.font_medium_huge) + 70 : 0;
    l.confirmX = a.window_width * 0.5 - l.confirmWidth * 0.5;
    l.exportWidth = selection ? TextIdWidth("worldimportexportschematic", a.font_medium) + 48 : 0;
    l.optionsHeight = selection && a.world_import_objects
                          ? ScreenCall("world_objects_options_height", {}).ToReal()
                          : 0;
    l.optionsX = a.window_width * 0.5 - OptionsWidth * 0.5;
    l.rowTop = a.window_height - 60 - 64 - shortcuts;
    l.optionsTop = l.rowTop - l.optionsHeight;
    const double rowWidth = l.confirmWidth + (l.exportWidth > 0 ? l.exportWidth + 16 : 0);
    if (l.optionsHeight > 0) {
        l.coveredX = std::min(l.confirmX, l.optionsX);
        l.coveredWidth = std::max(l.confirmX + rowWidth, l.optionsX + OptionsWidth) - l.coveredX;
    } else {
        l.coveredX = l.confirmX;
        l.coveredWidth = rowWidth;
    }
    l.coveredY = l.optionsTop;
    l.coveredHeight = l.optionsHeight + 64;
    return l;
}

void window_draw_world_import() {
    app& a = AppFor("window_draw_world_import");
    const double top = a.toolbar_size;
    a.content_x = N(0);
    a.content_y = N(top);
    a.content_width = N(a.window_width);
    a.content_height = N(BarHeight);
    a.layout_x = N(12);
    a.layout_y = N(top + 8);
    a.layout_width = N(a.window_width);
    a.layout_height = N(BarHeight);
    draw_clear(Backdrop());

    const bool selection = ScreenCall("world_import_has_selection", {}).ToBool();
    const WorldImportLayout l = WorldImportLayoutFor(a, selection);
    a.world_import_surface =
        ScreenCall("surface_require", {a.world_import_surface, N(a.window_width), N(l.previewHeight), VarType(true),
                                       VarType(false)});
    auto whole = [](double v) { return VarType(int64_t(std::trunc(v))); };
    ScreenCall("world_import_update_surface",
               {whole(0), whole(l.previewTop), whole(a.window_width), whole(l.previewHeight), whole(l.coveredX),
                whole(l.coveredY), whole(l.coveredWidth), whole(l.coveredHeight)});
    draw_set_color(Grey);
    draw_rectangle(0, int64_t(l.previewTop), int64_t(a.window_width), int64_t(l.previewTop + l.previewHeight), false);
    draw_surface(a.world_import_surface.ToInt(), 0, int64_t(l.previewTop));

    const bool noWorld = a.world_import_world.EqualCStr("");
    if (!noWorld && ScreenCall("world_import_view_empty", {}).ToBool()) {
        const double w = TextIdWidth("worldimportemptyview", a.font_medium_large) + 48;
        const double boxTop = l.previewTop + l.previewHeight * 0.5 - 24;
        Notice(a, boxTop, w, 48, Text("worldimportemptyview", {}, Caller), boxTop + 24, color_text_main,
               alpha_text_main, a.font_medium_large, l.previewTop, l.previewHeight);
    }
    const VarType unread = noWorld ? VarType(StringType()) : ScreenCall("world_import_unread_text", {});
    if (unread.type == VarType::TString && !unread.Str()->EqualCStr("")) {
        // The unread-regions notice uses the interface's label font.
        const double w = std::min(a.window_width - 32, TextWidth(unread, a.font_medium_large) + 32);
        const VarType cut = string_limit(unread, N(w - 32), StringType::FromCStr("..."));
        Notice(a, l.previewTop + 12, w, 32, cut, l.previewTop + 28, color_text_main, 1, a.font_medium_large,
               l.previewTop, l.previewHeight);
    }

    draw_box(a.content_x.ToReal(), a.content_y.ToReal(), a.content_width.ToReal(), a.content_height.ToReal(), false,
             VarType(color_level_middle), 1);
    const double barBottom = a.content_y.ToReal() + a.content_height.ToReal();
    ScreenCall("draw_divide", {a.content_x, N(barBottom), a.content_width});
    ScreenCall("draw_gradient", {a.content_x, N(barBottom), a.content_width, N(5), I(BlackColour), N(0.1), N(0.1), N(0),
                                 N(0)});
    a.content_mouse_on = VarType(true);

    TopBarControls(a, noWorld);
    if (selection) BlockCounts(a);

    a.content_x = N(0);
    a.content_y = N(0);
    a.content_width = N(a.window_width);
    a.content_height = N(a.window_height);
    if (selection) {
        if (LabelButton("worldimportconfirm", l.confirmX, l.rowTop, l.confirmWidth, -4, 4, false))
            ScreenCall("world_import_confirm", {});
        if (LabelButton("worldimportexportschematic", l.confirmX + l.confirmWidth + 16, l.rowTop + 16, l.exportWidth,
                        13, 1, false)) {
            const VarType name = ScreenCall("file_dialog_save_schematic", {a.world_import_world_name});
            if (name.type == VarType::TString && !name.Str()->EqualCStr(""))
                ScreenCall("world_import_export_schematic", {name});
        }
    }
    if (l.optionsHeight > 0)
        ScreenCall("world_objects_draw_options", {N(l.optionsX), N(l.optionsTop), N(OptionsWidth), N(l.optionsHeight)});
    const int64_t filter = a.setting_world_import_filter_list;
    if (!noWorld && a.setting_world_import_filter_enabled && filter > 0 && ds_list_size(filter) > 0) {
        const VarType notice = Text("worldimportfilteractive", {}, Caller);
        const double x = l.confirmX + l.confirmWidth * 0.5;
        ScreenLabel(notice, x + 1, l.rowTop + 81, 1, 0, BlackColour, 1, a.font_medium_huge);
        ScreenLabel(notice, x, l.rowTop + 80, 1, 0, NoticeColour(), 1, a.font_medium_huge);
    }
}

ZB_SCRIPT(window_draw_world_import);

}  // namespace CppProject
