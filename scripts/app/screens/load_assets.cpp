// The start-up loading screen: one stage of the Minecraft asset set per
// frame over a 740 x 450 splash card; when the set is loaded it builds the
// interface and moves to the home screen.
#include "scripts/app/screens/screens.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/log/log.h"
#include "scripts/app/screens/screen_kit.h"
#include "scripts/app/step/app_step.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/app/window/window_draw.h"
#include "scripts/ui/draw/ui_draw.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace CppProject {

VarType splash_sprite(int64_t(-4));
StringType splash_description, splash_credits;

namespace {

const char* const Caller = "CppProject::window_draw_load_assets";

void Run(const char* name, std::initializer_list<VarType> args = {}) { RunScript(name, args, Caller); }

void DrawCard(app& a, double x0, double y0) {
    ScreenCall("draw_dropshadow", {VarType(x0), VarType(y0), VarType(740.0), VarType(450.0), VarType(color_accent), VarType(1.0)});
    draw_box(x0, y0, 740, 450, false, VarType(color_level_top), 1);
    const int64_t pattern = ScreenSprite("spr_pattern_left");
    // Frame 0 goes with the light theme.
    const int64_t frame = a.theme == theme_light ? 0 : 1;
    const double patternW = std::max<int64_t>(1, sprite_get_width(pattern)),
                 patternH = std::max<int64_t>(1, sprite_get_height(pattern));
    draw_sprite_ext(pattern, frame, int64_t(x0), int64_t(y0), 138 / patternW, 450 / patternH, 0, 16777215, 1);
    ScreenCall("draw_brand_veltrum", {VarType(x0 + 95), VarType(y0 + 36), VarType(0.68)});
    gpu_set_tex_filter(true);
    draw_sprite(ScreenSprite("spr_load_assets"), 0, int64_t(x0 + 95), int64_t(y0 + 145));
    gpu_set_tex_filter(false);
    ScreenLabel(VarType(ZB_LIT("Tav Razezud")), x0 + 95, y0 + 256, 1, 2, color_text_main, alpha_text_main, a.font_medium_large);
    ScreenLabel(VarType(StringType::FromQString(QCoreApplication::applicationVersion().toUpper())), x0 + 95, y0 + 272, 1, 2,
          color_text_secondary, alpha_text_secondary, a.font_medium_small);
    ScreenLabel(Text("startuploadingassets",
               {a.setting_minecraft_assets_version, VarType(std::floor(assets_load_progress * 100))}, Caller),
          x0 + 95, y0 + 437, 1, 2, color_text_tertiary, alpha_text_tertiary, a.font_regular_small);
    if (a.encoder_mode > 0) {
        window_set_caption(Text("encodercaption", {}, Caller).ToStr());
        ScreenLabel(Text("encoderstarting", {}, Caller), x0 + 95, y0 + 418, 1, 2, color_accent, 1, a.font_regular_small);
    }
    ScreenCall("draw_gradient", {VarType(x0 + 190), VarType(y0), VarType(10.0), VarType(450.0), VarType(int64_t(0)),
                                      VarType(0.2), VarType(0.0), VarType(0.0), VarType(0.2)});
    ScreenCall("draw_gradient", {VarType(x0 + 190), VarType(y0), VarType(550.0), VarType(10.0), VarType(int64_t(0)),
                                      VarType(0.2), VarType(0.2), VarType(0.0), VarType(0.0)});
    if (!(splash_sprite.IsNumeric() && splash_sprite.ToReal() == -4)) {
        const double w = std::max<int64_t>(1, sprite_get_width(splash_sprite.ToInt())),
                     h = std::max<int64_t>(1, sprite_get_height(splash_sprite.ToInt()));
        const double s = 1 / std::max(w / 550, h / 450);
        draw_sprite_ext(splash_sprite.ToInt(), 0, int64_t(x0 + 190 + 275 - w * s * 0.5), int64_t(y0 + 225 - h * s * 0.5), s,
                        s, 0, 16777215, 1);
    }
    if (!splash_description.ToQString().isEmpty())
        ScreenLabel(Text("startupsplashdescription", {VarType(splash_description)}, Caller), x0 + 95, y0 + 330, 1, 0,
              color_text_tertiary, 0.6, a.font_medium_small, 12, 180);
    if (!splash_credits.ToQString().isEmpty())
        ScreenLabel(Text("startupsplashauthor", {VarType(splash_credits)}, Caller), x0 + 95, y0 + 378, 1, 0,
              color_text_tertiary, alpha_text_tertiary, a.font_regular_small);
    draw_box(x0, y0 + 442, 740, 8, false, VarType(color_level_middle), 0.8);
    draw_box(x0, y0 + 442, assets_load_progress * 740, 8, false, VarType(color_accent), 1);
    draw_outline(x0, y0, 740, 450, 1, VarType(color_border), alpha_border, true);
    ScreenCall("draw_dropshadow", {VarType(x0), VarType(y0), VarType(740.0), VarType(450.0), VarType(int64_t(0)), VarType(1.0)});
}

}  // namespace

void window_draw_load_assets() {
    app& a = AppFor("window_draw_load_assets");
    if (!CallScriptNamed("minecraft_assets_load", {}, Caller).ToBool()) {
        Run("error", {VarType(ZB_LIT("errorloadassets"))});
        game_end();
    }
    draw_clear(color_level_middle);
    if (assets_load_stage.EqualCStr("done")) {
        assets_load_stage = ZB_LIT("exit");
        return;
    }
    if (assets_load_stage.EqualCStr("exit")) {
        window_taskbar_progress_state_set(0);
        window_flash();
        a.current_screen = ZB_LIT("startup");
        Run("app_startup_interface");
        Run("minecraft_assets_missing_toast");
        if (a.encoder_mode > 0) Run("encoder_begin");
        else Run("setting_sound_play", {VarType(ZB_LIT("startup"))});
        return;
    }
    window_taskbar_progress_state_set(2);
    if ((std::fabs(a.window_width - 740) > 2 || std::fabs(a.window_height - 450) > 2) &&
        std::fmod(current_step, 15) == 0) {
        StepLog({VarType(ZB_LIT("Loading window size")), VarType(a.window_width), VarType(a.window_height),
                 VarType(ZB_LIT("resizing"))},
                Caller);
        window_set_min_width(740);
        window_set_min_height(450);
    }
    const double x0 = std::floor(a.window_width * 0.5 - 370), y0 = std::floor(a.window_height * 0.5 - 225);
    a.content_x = VarType(int64_t(28));
    a.content_y = VarType(int64_t(28));
    a.content_width = VarType(a.window_width - 56);
    a.content_height = VarType(a.window_height - 56);
    DrawCard(a, x0, y0);
    current_step += 1;
}

ZB_SCRIPT(window_draw_load_assets);

}  // namespace CppProject
