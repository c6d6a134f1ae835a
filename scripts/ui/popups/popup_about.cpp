// The about popup: the logo band, version and release, the game credit, the
// maker and the source code, and the links.
#include "scripts/ui/popups/build_info.h"
#include "scripts/ui/popups/popups.h"

#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

double Width(const VarType& text) { return double(string_width(text.ToStr())); }

// A text link through popup_open_url, with its address as tooltip.
void UrlLink(const VarType& text, double x, double y, const char* url, int64_t font) {
    Ui("draw_button_text",
       {text, VarType(x), VarType(y), ScriptRef("popup_open_url"), VarType(url), VarType(url), VarType(font)});
}

}  // namespace

void popup_about_draw() {
    app& a = App();
    const double dx = Dx(a), dy = Dy(a), dw = Dw(a);
    const double cx = a.content_x.ToReal(), cy = a.content_y.ToReal(), cw = a.content_width.ToReal(),
                 ch = a.content_height.ToReal();
    const int64_t fontLabel = a.font_medium_large;

    draw_box(dx, dy, dw, 128, false, VarType(color_overlay), alpha_overlay);
    gpu_set_tex_filter(true);
    draw_sprite_ext(Asset::IndexByName(QStringLiteral("spr_logo")), 0, int64_t(dx + dw * 0.5), int64_t(dy + 46), 0.5,
                    0.5, 0, White, draw_get_alpha());
    gpu_set_tex_filter(false);

    draw_set_font(fontLabel);
    const VarType vt = Text("aboutversion", {Str(BuildInfo::FullVersion())});
    const VarType rt = Text("aboutreleasedate", {Str(BuildInfo::ReleaseDate)});
    const double x0 = std::floor(dx + dw * 0.5 - Width(Str(vt.ToStr().ToQString() + rt.ToStr().ToQString())) * 0.5);
    UrlLink(vt, x0, dy + 98, BuildInfo::SiteUrl, fontLabel);
    draw_set_font(fontLabel);
    Label(rt, x0 + Width(vt), dy + 98, 0, 2, color_text_secondary, alpha_text_secondary, fontLabel);

    draw_set_font(fontLabel);
    const VarType pre = Text("aboutminecraftpre"), mc = Text("aboutminecraft");
    const double x1 = std::floor(cx + cw * 0.5 - Width(Str(pre.ToStr().ToQString() + mc.ToStr().ToQString())) * 0.5);
    Label(pre, x1, dy + 117, 0, 2, color_text_secondary, alpha_text_secondary, fontLabel);
    draw_set_font(fontLabel);
    UrlLink(mc, x1 + Width(pre), dy + 117, BuildInfo::GameUrl, fontLabel);

    double y = cy + 192;
    Label(Text("aboutpresentedby"), cx + cw * 0.5, y, 1, 2, color_text_tertiary, alpha_text_tertiary, a.font_medium);
    y += 34;
    draw_brand_veltrum(cx + cw * 0.5, y, 1);

    const double x = cx + 64, row = y + 74;
    Label(Text("aboutdevelopedby"), x, row, 0, 2, color_text_tertiary, alpha_text_tertiary, a.font_medium);
    UrlLink(Str(BuildInfo::Maker), x, row + 26, BuildInfo::SiteUrl, a.font_bold);
    Ui("draw_button_text", {VarType(BuildInfo::BugMail), VarType(x), VarType(row + 45), ScriptRef("report_bug_mail"),
                            VarType(""), VarType(BuildInfo::BugMail), VarType(a.font_bold)});
    Label(Text("aboutsourcecode"), x + 230, row, 0, 2, color_text_tertiary, alpha_text_tertiary, a.font_medium);
    UrlLink(Text("aboutsourcecodeby"), x + 230, row + 26, BuildInfo::SourceUrl, a.font_bold);
    UrlLink(Text("aboutsourcecodebrox"), x + 230, row + 45, BuildInfo::OtherSourceUrl, a.font_bold);

    struct Link {
        const char* name;
        double x;
        int64_t icon;
        const char* url;
    };
    const Link links[] = {{"aboutsite", 12, 382, BuildInfo::SiteUrl},
                          {"aboutyoutube", 42, 384, BuildInfo::VideoUrl},
                          {"abouttwitter", 72, 357, BuildInfo::SocialUrl},
                          {"aboutdiscord", 102, 92, BuildInfo::ChatUrl}};
    for (const Link& link : links)
        if (ButtonIcon(link.name, cx + link.x, cy + ch - 40, link.icon, VarType(int64_t(-4)), false, VarType(link.name)))
            Ui("open_url", {VarType(link.url)});
    if (ButtonLabel("aboutdonate", cx + cw - 13, cy + ch - 44, -4, 93, 0, VarType(int64_t(-4)), 2, false))
        Ui("open_url", {VarType(BuildInfo::DonateUrl)});
}

ZB_SCRIPT(popup_about_draw);

}  // namespace CppProject
