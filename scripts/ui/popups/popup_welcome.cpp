// The welcome popup: version and language row, what is new, the program
// mode, links, and whether it opens at every start.
#include "scripts/ui/popups/build_info.h"
#include "scripts/ui/popups/popups.h"

#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/text/ui_text.h"

#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

struct Language {
    const char* textId;
    const char* file;
};
constexpr Language Languages[] = {{"welcomeenglish", "english.zblanguage"},
                                  {"welcomekorean", "korean.zblanguage"},
                                  {"welcomejapanese", "japanese.zblanguage"},
                                  {"welcomechinese", "chinese_simplified.zblanguage"}};

struct Link {
    const char* name;
    double x;
    int64_t icon;
    const char* url;
};

void OpenUrl(const char* url) { Ui("open_url", {VarType(url)}); }

// Right-aligned from the right edge; a missing language file other than
// English takes no place.
void LanguageButtons(const app& a, double right, double y) {
    double x = right;
    for (int i = 3; i >= 0; --i) {
        const VarType path = Str(ProgramFolder() + QStringLiteral("Data/Languages/") + QLatin1String(Languages[i].file));
        if (i > 0 && !On(Ui("file_exists_lib", {path}))) continue;
        const bool current = a.setting_language_filename.type == VarType::TString &&
                             a.setting_language_filename.ToStr().ToQString() == path.ToStr().ToQString();
        if (ButtonLabel(Languages[i].textId, x, y, 80, -4, 1, VarType(int64_t(-4)), 2, current))
            Ui("action_setting_language_load", {path});
        x -= 88;
    }
}

}  // namespace

void popup_welcome_draw() {
    app& a = App();
    const obj_popup& p = Open(a);
    const double dx = Dx(a), dw = Dw(a), wh = std::floor(dw * 0.5);
    const VarType version = Str(BuildInfo::Version());
    const int64_t fontLabel = a.font_medium_large, fontCaption = a.font_medium;
    double dy = Dy(a);

    Label(Text("welcomeversion", {version}), dx, dy + 16, 0, 1, color_text_secondary, alpha_text_secondary, fontLabel);
    LanguageButtons(a, dx + dw, dy);
    dy += 48;
    Label(Text("welcomewhatsnew", {version}), dx, dy, 0, 0, color_text_tertiary, alpha_text_tertiary, fontCaption);
    dy += 24;
    for (int i = 0; i < 8; ++i) {
        const int c = i >= 4 ? 1 : 0;
        const double x = dx + c * wh, y = dy + (i - 4 * c) * 20;
        draw_box(x + 2, y + 7, 4, 4, false, VarType(color_accent), 1);
        draw_set_font(fontLabel);
        const VarType point =
            string_limit(Text(QStringLiteral("welcomenews%1").arg(i + 1)), VarType(wh - 20), StringType::FromCStr("..."));
        Label(point, x + 14, y, 0, 0, color_text_main, alpha_text_main, fontLabel);
    }
    dy += 92;

    const bool advanced = a.setting_advanced_mode > 0;
    const char* description =
        p.first_start ? "welcomedescription" : advanced ? "welcomemodeadvanced" : "welcomemodesimple";
    draw_set_font(fontLabel);
    const StringType wrapped = string_limit_ext(Text(description), dw, 100000000);
    Label(VarType(wrapped), dx, dy, 0, 0, color_text_secondary, alpha_text_secondary, fontLabel);
    dy += string_height(wrapped) + 12;

    Label(Text("settingsmode"), dx, dy + 16, 0, 1, color_text_secondary, alpha_text_secondary, fontLabel);
    if (ButtonLabel("settingsmodeadvanced", dx + dw, dy, 110, -4, advanced ? 0 : 1, VarType(int64_t(-4)), 2, false))
        Ui("action_setting_program_mode", {VarType(true)});
    if (ButtonLabel("settingsmodesimple", dx + dw - 118, dy, 110, -4, advanced ? 1 : 0, VarType(int64_t(-4)), 2, false))
        Ui("action_setting_program_mode", {VarType(false)});
    dy += 48;

    draw_divide(dx, dy, dw);
    dy += 16;
    Label(Text("welcomelinks"), dx, dy, 0, 0, color_text_tertiary, alpha_text_tertiary, fontCaption);
    Label(Text("welcomesupport"), dx + wh, dy, 0, 0, color_text_tertiary, alpha_text_tertiary, fontCaption);
    dy += 24;
    const Link links[] = {{"welcomesite", 0, 382, BuildInfo::SiteUrl},
                          {"welcomeyoutube", 30, 384, BuildInfo::VideoUrl},
                          {"welcometwitter", 60, 357, BuildInfo::SocialUrl},
                          {"welcomediscord", 90, 92, BuildInfo::ChatUrl},
                          {"welcomedownload", 120, 95, BuildInfo::DownloadUrl}};
    for (const Link& link : links)
        if (ButtonIcon(link.name, dx + link.x, dy + 4, link.icon, VarType(int64_t(-4)), false, VarType(link.name)))
            OpenUrl(link.url);
    if (ButtonLabel("welcomepatreon", dx + wh, dy, std::floor((dw - wh - 8) * 0.5), 93, 0, VarType(int64_t(-4)), 0,
                    false))
        OpenUrl(BuildInfo::DonateUrl);
    dy += 52;

    SetDy(a, dy);
    Ui("tab_control_button_label", {});
    Ui("draw_checkbox", {VarType("welcomeshowstartup"), VarType(dx), VarType(Dy(a) + (32 - a.small_control_height) * 0.5),
                         VarType(a.setting_show_welcome), ScriptRef("action_setting_show_welcome"),
                         VarType("welcomeshowstartuptip")});
    if (ButtonLabel("welcomecontinue", dx + dw, Dy(a), -4, -4, 0, VarType(int64_t(-4)), 2, false)) popup_close();
    Ui("tab_next", {VarType(int64_t(1))});
}

ZB_SCRIPT(popup_welcome_draw);

}  // namespace CppProject
