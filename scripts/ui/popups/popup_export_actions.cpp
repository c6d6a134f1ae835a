// The export popups' actions: opening them, the option toggles, the movie's
// format, quality, bit rate and frame rate, and handing an export to the
// background encoder.
#include "scripts/ui/popups/popups.h"

#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

obj_popup& Of(int64_t id, const char* script) {
    obj_popup* p = Popup(VarType(id));
    if (!p) FatalError(QStringLiteral("%1: the popup does not exist (start-up has not made it)").arg(QLatin1String(script)));
    return *p;
}
obj_popup& OpenOne(const char* script) { return Of(App().popup, script); }
obj_popup& Movie(const char* script) { return Of(App().popup_exportmovie, script); }
obj_popup& Still(const char* script) { return Of(App().popup_exportimage, script); }

void Toggle(VarType& member) { member = VarType(!On(member)); }

// A value control's new value: the old one plus the difference while
// dragging (add 1), the typed value otherwise (add 0).
double Applied(double old, const VarType& value, const VarType& add) { return old * add.ToReal() + value.ToReal(); }

// The save dialog of a movie format; "png" and anything else is the image
// sequence.
const char* MovieDialog(const VarType& format) {
    if (TextIs(format, "mp4")) return "file_dialog_save_movie_mp4";
    if (TextIs(format, "mov")) return "file_dialog_save_movie_mov";
    if (TextIs(format, "wmv")) return "file_dialog_save_movie_wmv";
    return "file_dialog_save_movie_png";
}

// Asks for the output file and queues the job for the background encoder.
// The path is handed on as chosen.
void SendToEncoder(const char* dialog, const char* kind) {
    if (!On(Ui("encoder_can_send", {}))) return;
    const VarType file = Ui(dialog, {App().project_name});
    if (file.type != VarType::TString || file.ToStr().Length() == 0) return;
    popup_close();
    const VarType job = Ui("encoder_job_create", {VarType(kind), file});
    Ui("encoder_request_add", {job});
}

}  // namespace

void action_toolbar_export_movie() { popup_show(VarType(App().popup_exportmovie)); }
void action_toolbar_export_image() { popup_show(VarType(App().popup_exportimage)); }

void action_toolbar_exportmovie_format(const VarType& value) {
    OpenOne("action_toolbar_exportmovie_format").movie_format = value;
}
void action_toolbar_exportmovie_legacy_format() { Toggle(OpenOne("action_toolbar_exportmovie_legacy_format").movie_legacy_format); }
void action_toolbar_exportmovie_remove_background() { Toggle(OpenOne("action_toolbar_exportmovie_remove_background").remove_background); }
void action_toolbar_exportmovie_include_audio() { Toggle(OpenOne("action_toolbar_exportmovie_include_audio").movie_include_audio); }
void action_toolbar_exportmovie_include_hidden() { Toggle(OpenOne("action_toolbar_exportmovie_include_hidden").include_hidden); }
void action_toolbar_exportmovie_high_quality() { Toggle(OpenOne("action_toolbar_exportmovie_high_quality").high_quality); }
void action_toolbar_exportmovie_watermark() { Toggle(OpenOne("action_toolbar_exportmovie_watermark").watermark); }
void action_toolbar_exportmovie_fullcolor() { Toggle(OpenOne("action_toolbar_exportmovie_fullcolor").movie_colortype); }

void action_toolbar_exportimage_remove_background() { Toggle(Still("action_toolbar_exportimage_remove_background").remove_background); }
void action_toolbar_exportimage_include_hidden() { Toggle(Still("action_toolbar_exportimage_include_hidden").include_hidden); }
void action_toolbar_exportimage_high_quality() { Toggle(Still("action_toolbar_exportimage_high_quality").high_quality); }
void action_toolbar_exportimage_watermark() { Toggle(Still("action_toolbar_exportimage_watermark").watermark); }

void action_toolbar_exportmovie_video_quality(const VarType& value) {
    obj_popup& p = Movie("action_toolbar_exportmovie_video_quality");
    p.video_quality = value;
    const obj_videoquality* preset = value.IsNumeric() && value.ToReal() > 0 ? LiveInstance<obj_videoquality>(value) : nullptr;
    if (preset)
        p.bit_rate = preset->bit_rate;
    else
        p.bit_rate_custom = std::max(0.1, BitRateMbps(p.bit_rate.ToReal()));
}

void action_toolbar_exportmovie_bit_rate(const VarType& value, const VarType& add) {
    obj_popup& p = Movie("action_toolbar_exportmovie_bit_rate");
    p.bit_rate_custom = std::clamp(Applied(p.bit_rate_custom, value, add), 0.1, 500.0);
    p.bit_rate = VarType(int64_t(std::llround(p.bit_rate_custom * 1000000)));
}

void action_toolbar_exportmovie_frame_rate(const VarType& value) {
    obj_popup& p = OpenOne("action_toolbar_exportmovie_frame_rate");
    p.movie_frame_rate = value;
    if (value.ToReal() > 0) p.movie_fps = value;
}

// Whole frames per second, at least 1 even with unlimited values: a movie of
// 0 frames per second can't be written.
void action_toolbar_exportmovie_framespersecond(const VarType& value, const VarType& add) {
    obj_popup& p = OpenOne("action_toolbar_exportmovie_framespersecond");
    p.movie_fps = VarType(std::max<int64_t>(1, std::llround(Applied(p.movie_fps.ToReal(), value, add))));
}

void action_encoder_background_movie() {
    SendToEncoder(MovieDialog(Movie("action_encoder_background_movie").movie_format), "movie");
}
void action_encoder_background_image() { SendToEncoder("file_dialog_save_image", "image"); }

ZB_SCRIPT(action_toolbar_export_movie);
ZB_SCRIPT(action_toolbar_export_image);
ZB_SCRIPT(action_toolbar_exportmovie_format);
ZB_SCRIPT(action_toolbar_exportmovie_legacy_format);
ZB_SCRIPT(action_toolbar_exportmovie_remove_background);
ZB_SCRIPT(action_toolbar_exportmovie_include_audio);
ZB_SCRIPT(action_toolbar_exportmovie_include_hidden);
ZB_SCRIPT(action_toolbar_exportmovie_high_quality);
ZB_SCRIPT(action_toolbar_exportmovie_watermark);
ZB_SCRIPT(action_toolbar_exportmovie_fullcolor);
ZB_SCRIPT(action_toolbar_exportimage_remove_background);
ZB_SCRIPT(action_toolbar_exportimage_include_hidden);
ZB_SCRIPT(action_toolbar_exportimage_high_quality);
ZB_SCRIPT(action_toolbar_exportimage_watermark);
ZB_SCRIPT(action_toolbar_exportmovie_video_quality);
ZB_SCRIPT(action_toolbar_exportmovie_bit_rate);
ZB_SCRIPT(action_toolbar_exportmovie_frame_rate);
ZB_SCRIPT(action_toolbar_exportmovie_framespersecond);
ZB_SCRIPT(action_encoder_background_movie);
ZB_SCRIPT(action_encoder_background_image);

}  // namespace CppProject
