// The export progress screen: each frame advances the export one step, then
// shows the last exported picture in a centred box, the time left, a bar
// with the percentage and the frame or sample count, and a switch that hides
// the preview; the same fraction goes to the taskbar and the caption.
#include "scripts/app/screens/screens.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/screens/screen_kit.h"
#include "scripts/app/step/app_step.h"
#include "scripts/app/window/window_draw.h"
#include "scripts/render/shaders/shaders.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

const char* const Caller = "CppProject::window_draw_export";

VarType Num(double v) { return VarType(v); }

StringType Str(const VarType& v) { return v.ToStr(); }

bool HighQuality(int64_t popup) {
    auto* p = LiveInstance<obj_popup>(VarType(popup));
    return p && p->high_quality > 0;
}

}  // namespace

// A tempo of 0 read from a file counts as 1 frame a second rather than an
// endless export.
int64_t ExportFrameCount(const app& a) {
    auto* popup = LiveInstance<obj_popup>(VarType(a.popup_exportmovie));
    const double rate = popup ? popup->movie_frame_rate.ToReal() : 0;
    const double tempo = a.project_tempo.ToReal() > 0 ? a.project_tempo.ToReal() : 1;
    return int64_t(std::ceil((a.export_frame_end.ToReal() - a.export_frame_start.ToReal()) / tempo * rate));
}

double ExportTotal(const app& a, bool movie) {
    const double samples = a.project_render_samples.ToReal();
    if (!movie) return HighQuality(a.popup_exportimage) ? samples : 1;
    const double frames = double(ExportFrameCount(a));
    return HighQuality(a.popup_exportmovie) ? frames * samples : frames;
}

StringType ExportTimeLeftText(int64_t seconds) {
    const int64_t s = seconds % 60, m = seconds / 60 % 60, h = seconds / 3600;
    QString text;
    auto part = [](const char* one, const char* many, int64_t n) {
        return Text(n == 1 ? one : many, {VarType(n)}, Caller).ToStr().ToQString();
    };
    if (h > 0) text += part("exporttimelefthour", "exporttimelefthours", h) + QStringLiteral(", ");
    if (m > 0)
        text += part("exporttimeleftminute", "exporttimeleftminutes", m) + QLatin1Char(' ') +
                Text("exporttimeleftand", {}, Caller).ToStr().ToQString() + QLatin1Char(' ');
    text += part("exporttimeleftsecond", "exporttimeleftseconds", s);
    return StringType::FromQString(text);
}

void window_draw_export() {
    app& a = AppFor("window_draw_export");
    if (ScreenCall("export_update", {}).ToReal() == 0) return;
    const bool movie = a.current_screen.EqualCStr("export_movie");
    const double total = ExportTotal(a, movie);
    // An empty range has nothing to do: it shows as not begun.
    const double progress = total > 0 ? a.export_time / total : 0;
    window_taskbar_progress_value_set(progress);

    const double boxW = std::floor(a.window_width * 0.5);
    const double boxH = std::min(500.0, std::floor(a.window_height * 0.5));
    const double boxX = std::floor(a.window_width * 0.5 - boxW * 0.5);
    const double boxY = std::floor(a.window_height * 0.5 - boxH * 0.5);
    a.content_width = Num(boxW);
    a.content_height = Num(boxH);
    a.content_x = Num(boxX);
    a.content_y = Num(boxY);
    const double centreX = boxX + boxW * 0.5, below = boxY + boxH;

    draw_clear(color_level_middle);
    ScreenCall("draw_pattern", {Num(0), Num(0), Num(a.window_width), Num(a.window_height)});
    gpu_set_tex_filter(true);
    int64_t picture = -1;
    if (a.export_hide_preview) {
        ScreenLabel(Text("exporthiddenpreview", {}, Caller), centreX, boxY + boxH * 0.5, 1, 1, color_text_main,
                    alpha_text_main, a.font_medium_large);
    } else {
        picture = ScreenCall("export_window_surface", {}).ToInt();
        ScreenCall("draw_surface_box_center", {VarType(picture), Num(boxX), Num(boxY), Num(boxW), Num(boxH)});
    }
    gpu_set_tex_filter(false);

    // The time left, from the pace so far; unknown until some work is done.
    if (progress > 0) {
        const double elapsed = double(current_time()) - a.export_window_time.ToReal();
        const double projected = elapsed / progress;
        const double now = double(current_time());
        const int64_t remaining =
            int64_t(std::max(0.0, std::ceil((a.export_window_time.ToReal() + projected - now) / 1000)));
        ScreenLabel(Text("exporttimeleft", {VarType(ExportTimeLeftText(remaining))}, Caller), centreX, below + 33, 1,
                    1, color_text_main, alpha_text_main, a.font_medium);
    }
    const VarType percent = Text("exportloading", {VarType(int64_t(std::floor(progress * 100)))}, Caller);

    double barW = boxW;
    if (picture >= 0 && surface_exists(picture)) {
        const double pw = double(surface_get_width(picture)), ph = double(surface_get_height(picture));
        if (pw > 0 && ph > 0 && pw / ph < boxW / boxH) barW = std::floor(boxH / ph * pw);
    }
    QString count;
    if (movie) {
        const double frames = double(ExportFrameCount(a));
        double current = a.export_frame_index + 1;
        if (render_sample_index < 1 && a.export_time > 0) current = a.export_frame_index;
        current = std::clamp(current, 1.0, std::max(1.0, frames));
        count = Text("exportframe", {VarType(int64_t(current)), VarType(int64_t(frames))}, Caller).ToStr().ToQString();
        if (HighQuality(a.popup_exportmovie))
            count += QStringLiteral(" (") + Str(ScreenCall("export_window_sample_text", {})).ToQString() +
                     QLatin1Char(')');
    } else if (HighQuality(a.popup_exportimage)) {
        count = Str(ScreenCall("export_window_sample_text", {})).ToQString();
    }
    ScreenCall("draw_loading_bar", {Num(centreX - barW * 0.5), Num(below + 40), Num(barW), Num(8), Num(progress),
                                    VarType(StringType::FromQString(count)), percent});

    a.interface_busy = VarType(StringType());
    ScreenCall("tab_control_switch", {});
    ScreenCall("draw_switch",
               {TextIdValue("exporthidepreview"), Num(centreX - a.layout_width.ToReal() * 0.5), Num(below + 80),
                VarType(a.export_hide_preview),
                VarType(Asset::IndexByName(QStringLiteral("action_toolbar_export_hide_preview")))});
    ScreenCall("tab_next", {});
    window_set_caption(StringType::FromQString(percent.ToStr().ToQString() + QStringLiteral(" - Tav Razezud")));

    ScreenLabel(Text(movie ? "exportmovietitle" : "exportimagetitle", {}, Caller), centreX, boxY - 35, 1, 1,
                color_text_main, alpha_text_main, a.font_heading);
    ScreenLabel(Text("exportstop", {}, Caller), centreX, boxY - 16, 1, 1, color_text_secondary, alpha_text_secondary,
                a.font_medium);
}

ZB_SCRIPT(window_draw_export);

}  // namespace CppProject
