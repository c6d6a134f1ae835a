// The popup registry: the creation contract of every popup, and the popups
// of the main interface made once at start-up with their text boxes, lists
// and previews.
#include "scripts/ui/popups/popups.h"

#include "project/objects/app_instance.h"
#include "scripts/app/step/app_step.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"

#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

bool Truth(const VarType& v) { return v.type == VarType::TBoolean ? v.ToBool() : v.ToReal() > 0; }

// What one popup of the start-up table is made with.
struct PopupRow {
    const char* name;
    const char* script;
    int64_t width, height;
    int no_caption = -1;    // -1: not passed
    int close_button = -1;  // -1: not passed
};

obj_popup& Make(const PopupRow& row) {
    std::vector<VarType> args{VarType(row.name), ScriptRef(row.script), VarType(row.width), VarType(row.height),
                              VarType(true)};
    if (row.no_caption >= 0 || row.close_button >= 0) args.push_back(VarType(row.no_caption > 0));
    if (row.close_button >= 0) {
        args.push_back(VarType(false));
        args.push_back(VarType(row.close_button > 0));
    }
    return *Popup(VarType(new_popup(VarArgs(args.data(), args.data() + args.size()))));
}

int64_t Textbox(bool singleLine) { return new_textbox(VarType(int64_t(singleLine ? 1 : 0)), VarType(int64_t(0)), VarType("")); }

int64_t Suffixed(int64_t textbox, const char* suffix) {
    if (auto* t = LiveInstance<obj_textbox>(VarType(textbox))) t->suffix = VarType(suffix);
    return textbox;
}

VarType SettingOr(const VarType& value, const VarType& fallback) {
    return value.type == VarType::TUndefined ? fallback : value;
}

// The export popups' fields come from the saved settings.
void MovieExportFields(obj_popup& p, const app& a) {
    p.movie_format = SettingOr(a.setting_exportmovie_format, VarType("mp4"));
    p.movie_legacy_format = VarType(Truth(SettingOr(a.setting_exportmovie_legacy_format, VarType(false))));
    p.movie_frame_rate = SettingOr(a.setting_exportmovie_frame_rate, VarType(int64_t(30)));
    p.movie_fps = SettingOr(a.setting_exportmovie_framespersecond, VarType(int64_t(30)));
    p.bit_rate = SettingOr(a.setting_exportmovie_bit_rate, VarType(int64_t(2500000)));
    p.movie_colortype = SettingOr(a.setting_exportmovie_colortype, VarType(int64_t(0)));
    p.movie_include_audio = VarType(Truth(SettingOr(a.setting_exportmovie_include_audio, VarType(true))));
    p.remove_background = VarType(Truth(SettingOr(a.setting_exportmovie_remove_background, VarType(false))));
    p.include_hidden = VarType(Truth(SettingOr(a.setting_exportmovie_include_hidden, VarType(false))));
    p.high_quality = VarType(Truth(SettingOr(a.setting_exportmovie_high_quality, VarType(true))));
    p.watermark = VarType(Truth(SettingOr(a.setting_exportmovie_watermark, VarType(false))));
    const VarType preset = CallScriptNamed("find_videoquality", {p.bit_rate}, Caller);
    p.video_quality = preset.type == VarType::TUndefined || preset.ToReal() <= 0 ? VarType(int64_t(0)) : preset;
    p.bit_rate_custom = std::max(0.1, BitRateMbps(p.bit_rate.ToReal()));
    p.tbx_width = new_textbox_integer();
    p.tbx_height = new_textbox_integer();
    p.tbx_movie_fps = new_textbox_integer();
    p.tbx_bit_rate = Suffixed(new_textbox_decimals(), " Mbps");
}

void ImageExportFields(obj_popup& p, const app& a) {
    p.remove_background = VarType(Truth(SettingOr(a.setting_exportimage_remove_background, VarType(false))));
    p.include_hidden = VarType(Truth(SettingOr(a.setting_exportimage_include_hidden, VarType(false))));
    p.high_quality = VarType(Truth(SettingOr(a.setting_exportimage_high_quality, VarType(true))));
    p.watermark = VarType(Truth(SettingOr(a.setting_exportimage_watermark, VarType(false))));
    p.tbx_image_width = new_textbox_integer();
    p.tbx_image_height = new_textbox_integer();
}

void ProjectFields(obj_popup& p) {
    p.folder = VarType("");
    p.tbx_name = Textbox(true);
    p.tbx_author = Textbox(true);
    p.tbx_description = Textbox(false);
}

}  // namespace

double BitRateMbps(double bitsPerSecond) { return std::round(bitsPerSecond / 100000) / 10; }

int64_t new_popup(const VarArgs& args) {
    auto* p = new obj_popup();
    const int64_t n = args.Count();
    p->name = args[0];
    p->script = args[1];
    p->width = args[2];
    p->height = args[3];
    p->block = args[4];
    p->custom = n > 5 ? args[5] : VarType(false);
    p->close_back = n > 6 ? args[6] : VarType(false);
    p->close_button = n > 7 ? args[7] : VarType(!Truth(p->custom));
    p->close_script = n > 8 ? args[8] : VarType(int64_t(-4));
    p->caption = Text(p->name.ToStr().ToQString() + QStringLiteral("caption"));
    p->offset_x = p->offset_y = 0;
    p->height_shown = VarType(int64_t(-4));
    p->height_goal = VarType(int64_t(0));
    return p->id;
}

void app_startup_interface_popups() {
    app& a = App();
    constexpr int64_t Auto = -4;

    a.popup_welcome = Make({"welcome", "popup_welcome_draw", 560, Auto, 0, 1}).id;
    Popup(VarType(a.popup_welcome))->first_start = false;
    a.popup_about = Make({"about", "popup_about_draw", 542, 480, 1, 1}).id;
    obj_popup& newproject = Make({"newproject", "popup_newproject_draw", 380, Auto});
    ProjectFields(newproject);
    a.popup_newproject = newproject.id;
    obj_popup& saveas = Make({"saveas", "popup_saveas_draw", 380, Auto});
    ProjectFields(saveas);
    a.popup_saveas = saveas.id;

    obj_popup& loading = Make({"loading", "popup_loading_draw", 400, Auto, 1});
    loading.target = VarType(int64_t(-4));
    loading.callback = -4;
    loading.load_progress = 0;
    loading.text = VarType("");
    loading.load_total = 0;
    a.popup_loading = loading.id;
    a.popup_physbake = Make({"physbake", "popup_physbake_draw", 400, Auto, 0, 0}).id;

    obj_popup& skin = Make({"downloadskin", "popup_downloadskin_draw", 300, Auto});
    skin.tbx_username = Textbox(true);
    a.popup_downloadskin = skin.id;
    obj_popup& image = Make({"importimage", "popup_importimage_draw", 477, Auto});
    image.file_list = ds_list_create();
    image.tbx_columns = new_textbox_integer();
    image.tbx_rows = new_textbox_integer();
    a.popup_importimage = image.id;
    obj_popup& sheet = Make({"importitemsheet", "popup_importitemsheet_draw", 280, Auto});
    sheet.tbx_columns = new_textbox_integer();
    sheet.tbx_rows = new_textbox_integer();
    a.popup_importitemsheet = sheet.id;

    obj_popup& scatter = Make({"scatter", "popup_scatter_draw", 380, Auto});
    scatter.tbx_scatter_count = new_textbox_integer();
    for (int64_t* t : {&scatter.tbx_size_x, &scatter.tbx_size_y, &scatter.tbx_size_z, &scatter.tbx_radius,
                       &scatter.tbx_distance})
        *t = new_textbox_decimals();
    scatter.tbx_scale_min = Suffixed(new_textbox_integer(), "%");
    scatter.tbx_scale_max = Suffixed(new_textbox_integer(), "%");
    scatter.tbx_seed = new_textbox_integer();
    a.popup_scatter = scatter.id;
    obj_popup& stretch = Make({"kfstretch", "popup_kfstretch_draw", 380, Auto});
    stretch.tbx_factor = Suffixed(new_textbox_integer(), "%");
    a.popup_kfstretch = stretch.id;
    obj_popup& letters = Make({"textletters", "popup_textletters_draw", 380, Auto});
    letters.tbx_text = Textbox(false);
    a.popup_textletters = letters.id;
    obj_popup& randomize = Make({"randomizevalues", "popup_randomize_draw", 380, Auto});
    for (int64_t* t : {&randomize.tbx_pos_x, &randomize.tbx_pos_y, &randomize.tbx_pos_z, &randomize.tbx_rot_x,
                       &randomize.tbx_rot_y, &randomize.tbx_rot_z})
        *t = new_textbox_decimals();
    for (int64_t* t : {&randomize.tbx_sca_min, &randomize.tbx_sca_max, &randomize.tbx_color_amount})
        *t = Suffixed(new_textbox_integer(), "%");
    randomize.tbx_seed = new_textbox_integer();
    a.popup_randomize = randomize.id;

    obj_popup& gltf = Make({"gltfimport", "popup_gltfimport_draw", 380, Auto});
    gltf.tbx_scale = new_textbox_decimals();
    a.popup_gltfimport = gltf.id;
    a.popup_animimport = Make({"animimport", "popup_animimport_draw", 380, Auto}).id;
    a.popup_bbmodelimport = Make({"bbmodelimport", "popup_bbmodelimport_draw", 380, Auto}).id;
    obj_popup& model = Make({"modelexport", "popup_modelexport_draw", 380, Auto});
    model.tbx_fps = new_textbox_integer();
    model.tbx_range_start = new_textbox_integer();
    model.tbx_range_end = new_textbox_integer();
    a.popup_modelexport = VarType(model.id);
    a.popup_sceneexport = VarType(Make({"sceneexport", "popup_sceneexport_draw", 380, Auto}).id);
    a.popup_exportreport = VarType(Make({"exportreport", "popup_exportreport_draw", 420, Auto}).id);

    obj_popup& movie = Make({"exportmovie", "popup_exportmovie_draw", 350, Auto});
    MovieExportFields(movie, a);
    a.popup_exportmovie = movie.id;
    obj_popup& still = Make({"exportimage", "popup_exportimage_draw", 350, Auto});
    ImageExportFields(still, a);
    a.popup_exportimage = still.id;

    a.popup_advanced = Make({"advanced", "popup_advanced_draw", 420, Auto}).id;
    obj_popup& pelkwork = Make({"pelkwork", "popup_pelkwork_draw", 420, Auto});
    pelkwork.pelkwork_hidden = Truth(a.setting_pelkwork_popup_hidden);
    a.popup_pelkwork = pelkwork.id;

    obj_popup& pattern = Make({"patterneditor", "popup_pattern_editor_draw", 550, Auto, 0, 0});
    pattern.preview = (new obj_preview())->id;
    pattern.scrollbar = (new obj_scrollbar())->id;
    pattern.pattern_list = ds_list_create();
    pattern.pattern_colors = ds_list_create();
    a.popup_patterneditor = pattern.id;
    obj_popup& armor = Make({"armoreditor", "popup_armor_editor_draw", 550, Auto, 0, 1});
    armor.preview = (new obj_preview())->id;
    a.popup_armor_editor = armor.id;
}

ZB_SCRIPT(new_popup);
ZB_SCRIPT(app_startup_interface_popups);

}  // namespace CppProject
