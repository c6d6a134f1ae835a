// The movie and image export popups: the project's video size (a template
// or a custom size), the format and quality of a movie, the render options,
// and the buttons that export directly or through the background encoder.
#include "scripts/ui/popups/popups.h"

#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

const VarType None(int64_t(-4));

bool IsEvenFormat(const VarType& format) { return TextIs(format, "mp4") || TextIs(format, "mov"); }

bool Odd(const VarType& size) { return std::fmod(std::fabs(std::round(size.ToReal())), 2) == 1; }

// The caption of the size menu: the template's name and size, or custom.
VarType SizeCaption(const app& a) {
    const obj_videotemplate* t = LiveInstance<obj_videotemplate>(a.project_video_template);
    if (a.project_video_template.ToReal() <= 0 || !t) return Text("projectvideosizecustom");
    return Str(Text(QStringLiteral("projectvideosizetemplate") + t->name.ToStr().ToQString()).ToStr().ToQString() +
               QStringLiteral(" (%1x%2)").arg(t->width.ToStr().ToQString(), t->height.ToStr().ToQString()));
}

void MenuRow(app& a, const char* name, const VarType& value, const VarType& caption, const char* script) {
    Ui("tab_control_menu", {});
    Ui("draw_button_menu", {VarType(name), VarType(int64_t(0)), a.layout_x, a.layout_y, a.layout_width,
                            VarType(int64_t(24)), value, caption, ScriptRef(script)});
    Ui("tab_next", {});
}

// The size rows both popups share: the template menu and, for a custom size,
// the flip button, the two size fields, the odd-size error and the
// keep-aspect switch. `step` is the fields' step and lower limit.
void SizeRows(app& a, const char* menu, const char* prefix, int64_t widthBox, int64_t heightBox, double step,
              bool sizeError) {
    MenuRow(a, menu, a.project_video_template, SizeCaption(a), "action_project_video_template");
    if (a.project_video_template.ToReal() > 0) return;
    const QString p = QLatin1String(prefix);
    SetDy(a, Dy(a) - 4);
    Ui("tab_control_menu", {});
    ButtonIcon("exportmovievideosizecustomflipaspect", Dx(a) + Dw(a) - 24, Dy(a), 282,
               ScriptRef("action_project_video_flipaspect"), false, VarType(""));
    Ui("tab_next", {});

    SetDy(a, Dy(a) - 4);
    const VarType max(surface_get_max_size());
    Ui("textfield_group_add", {Str(p + QStringLiteral("width")), a.project_video_width, VarType(int64_t(1280)),
                               ScriptRef("action_project_video_width"), VarType(int64_t(0)), VarType(widthBox), None,
                               VarType(int64_t(1)), VarType(step), max});
    Ui("textfield_group_add", {Str(p + QStringLiteral("height")), a.project_video_height, VarType(int64_t(720)),
                               ScriptRef("action_project_video_height"), VarType(int64_t(0)), VarType(heightBox), None,
                               VarType(int64_t(1)), VarType(step), max});
    Ui("tab_control_textfield_group", {});
    Ui("draw_textfield_group", {Str(p), a.layout_x, a.layout_y, a.layout_width, VarType(int64_t(1)),
                                VarType(step), VarType(int64_t(100000000)), VarType(step)});
    Ui("tab_next", {});
    if (sizeError)
        Ui("draw_tooltip_label", {VarType("exportmovievideosizecustomerror"), VarType(int64_t(377)), VarType(int64_t(3))});

    Ui("tab_control_switch", {});
    Ui("draw_switch", {Str(p + QStringLiteral("keepaspectratio")), a.layout_x, a.layout_y,
                       a.project_video_keep_aspect_ratio, ScriptRef("action_project_video_keep_aspect_ratio")});
    Ui("tab_next", {});
    SetDy(a, Dy(a) + 8);
}

// The save and background buttons: the background one 8 left of the save
// button (its text + 52 with the icon).
void ExportButtons(app& a, const char* save, const char* saveScript, const char* backgroundScript,
                   bool disabled) {
    Ui("tab_control_button_label", {});
    ButtonLabel(save, Dx(a) + Dw(a), Dy(a), -4, 295, 0, ScriptRef(saveScript), 2, disabled);
    draw_set_font(App().font_medium);
    const double w = double(string_width(Text(save).ToStr()));
    const bool canSend = On(Ui("encoder_can_send", {}));
    ButtonLabel("exportpagebackground", Dx(a) + Dw(a) - (w + 52) - 8, Dy(a), -4, -4, 1, ScriptRef(backgroundScript),
                2, disabled || !canSend);
    Ui("tab_next", {});
}

void BlendWarning(const VarType& removeBackground) {
    if (On(removeBackground))
        Ui("draw_tooltip_label", {VarType("exportimageblendmodewarning"), VarType(int64_t(377)), VarType(int64_t(2))});
}

}  // namespace

bool MovieSizeError(const VarType& format, const VarType& width, const VarType& height) {
    return IsEvenFormat(format) && (Odd(width) || Odd(height));
}

void popup_exportmovie_draw() {
    app& a = App();
    obj_popup& p = Open(a);
    const bool error = MovieSizeError(p.movie_format, a.project_video_width, a.project_video_height);
    SizeRows(a, "exportmovievideosize", "exportmovievideosizecustom", p.tbx_width, p.tbx_height,
             IsEvenFormat(p.movie_format) ? 2 : 1, error);

    MenuRow(a, "exportmovieformat", p.movie_format,
            Text(QStringLiteral("exportmovieformat") + p.movie_format.ToStr().ToQString()),
            "action_toolbar_exportmovie_format");
    const bool png = TextIs(p.movie_format, "png");
    if (!png) {
        CheckboxRow("exportmovielegacyformat", p.movie_legacy_format, "action_toolbar_exportmovie_legacy_format",
                    VarType("exportmovielegacyformattip"));
        const obj_videoquality* preset = LiveInstance<obj_videoquality>(p.video_quality);
        const bool custom = p.video_quality.ToReal() <= 0 || !preset;
        MenuRow(a, "exportmovievideoquality", p.video_quality,
                custom ? Text("exportmovievideoqualitycustom")
                       : Text(QStringLiteral("exportmovievideoquality") + preset->name.ToStr().ToQString()),
                "action_toolbar_exportmovie_video_quality");
        Label(Str(QString::number(BitRateMbps(p.bit_rate.ToReal())) + QStringLiteral(" Mbps")), Dx(a) + 306,
              Dy(a) - 20, 2, 1, color_text_secondary, 0.5, a.font_medium_large);
        if (custom) {
            Ui("tab_control_dragger", {});
            Ui("draw_dragger", {VarType("exportmoviebitrate"), a.layout_x, a.layout_y, VarType(int64_t(74)),
                                VarType(p.bit_rate_custom), VarType(0.1), VarType(0.1), VarType(int64_t(500)),
                                VarType(int64_t(20)), VarType(0.1), VarType(p.tbx_bit_rate),
                                ScriptRef("action_toolbar_exportmovie_bit_rate"), VarType(int64_t(-4)), VarType(true),
                                VarType(false), VarType("exportmoviebitratetip")});
            Ui("tab_next", {});
        }
    }
    const bool customRate = p.movie_frame_rate.ToReal() <= 0;
    MenuRow(a, "exportmovieframerate", p.movie_frame_rate,
            customRate ? Text("exportmovieframeratecustom") : Str(p.movie_frame_rate.ToStr().ToQString()),
            "action_toolbar_exportmovie_frame_rate");
    if (customRate) {
        Ui("tab_control_dragger", {});
        Ui("draw_dragger", {VarType("exportmovieframespersecond"), a.layout_x, a.layout_y, VarType(int64_t(74)),
                            p.movie_fps, VarType(int64_t(1)), VarType(int64_t(1)), VarType(int64_t(120)),
                            VarType(int64_t(30)), VarType(int64_t(1)), VarType(p.tbx_movie_fps),
                            ScriptRef("action_toolbar_exportmovie_framespersecond")});
        Ui("tab_next", {});
    }
    if (png) {
        CheckboxRow("exportmovieremovebackground", p.remove_background, "action_toolbar_exportmovie_remove_background");
        BlendWarning(p.remove_background);
    } else {
        CheckboxRow("exportmovieincludeaudio", p.movie_include_audio, "action_toolbar_exportmovie_include_audio");
    }
    CheckboxRow("exportmovieincludehidden", p.include_hidden, "action_toolbar_exportmovie_include_hidden");
    CheckboxRow("exportmoviehighquality", p.high_quality, "action_toolbar_exportmovie_high_quality");
    CheckboxRow("exportmoviewatermark", p.watermark, "action_toolbar_exportmovie_watermark");
    ExportButtons(a, "exportmoviesave", "action_toolbar_exportmovie_save", "action_encoder_background_movie", error);
}

void popup_exportimage_draw() {
    app& a = App();
    obj_popup& p = Open(a);
    SizeRows(a, "exportimageimagesize", "exportimageimagesizecustom", p.tbx_image_width, p.tbx_image_height, 1,
             false);
    CheckboxRow("exportimageremovebackground", p.remove_background, "action_toolbar_exportimage_remove_background");
    BlendWarning(p.remove_background);
    CheckboxRow("exportimageincludehidden", p.include_hidden, "action_toolbar_exportimage_include_hidden");
    CheckboxRow("exportimagehighquality", p.high_quality, "action_toolbar_exportimage_high_quality");
    CheckboxRow("exportimagewatermark", p.watermark, "action_toolbar_exportimage_watermark");
    ExportButtons(a, "exportimagesave", "action_toolbar_exportimage_save", "action_encoder_background_image", false);
}

ZB_SCRIPT(popup_exportmovie_draw);
ZB_SCRIPT(popup_exportimage_draw);

}  // namespace CppProject
