// Settings actions: set, step, percent and toggle conversions; the ones
// that ask first, need a restart or act on the interface; and the user
// files a reset may delete.
#include "tests/scripts/settings/settings_fixture.h"

#include "scripts/ui/toast/toast.h"

#include <QFileInfo>

namespace CppProject {
namespace {

using Testing::SettingsTest;

using SettingsActions = SettingsTest;

const VarType False(false), True(true);

TEST_F(SettingsActions, StepsSetOrAddAndPercentagesClampWhereTheyShould) {
    settings_startup();
    state->setting_move_speed = 5;
    action_setting_move_speed(VarType(3.0), False);
    EXPECT_EQ(state->setting_move_speed, 3);
    action_setting_snap_size_position(VarType(0.5), True);
    EXPECT_EQ(state->setting_snap_size_position, 1.5);

    const std::tuple<double, double> volumes[] = {{150, 1}, {-20, 0}, {33, 0.33}};
    for (const auto& [percent, stored] : volumes) {
        action_setting_sound_done_volume(VarType(percent), False);
        EXPECT_DOUBLE_EQ(state->setting_sound_done_volume, stored) << percent;
    }
    action_setting_onion_alpha(VarType(0.0), False);
    EXPECT_DOUBLE_EQ(state->setting_onion_alpha, 0.05);
    action_setting_watermark_opacity(VarType(150.0), False);
    EXPECT_DOUBLE_EQ(state->setting_watermark_opacity.ToReal(), 1.5) << "not clamped";

    action_setting_env_time_control(VarType(1.9));
    EXPECT_EQ(state->setting_env_time_control, 1);
    action_setting_env_time_control(VarType(-1.5));
    EXPECT_EQ(state->setting_env_time_control, -1);
    action_setting_program_mode(VarType(0.5));
    EXPECT_EQ(state->setting_advanced_mode, 1);
    action_setting_program_mode(VarType("false"));
    EXPECT_EQ(state->setting_advanced_mode, 0);

    for (const auto& [before, after] : {std::pair{0.4, 0.0}, std::pair{-1.0, 1.0}, std::pair{0.0, 1.0}}) {
        state->setting_timeline_compact = before;
        action_setting_timeline_compact();
        EXPECT_EQ(state->setting_timeline_compact, after) << before;
    }
    EXPECT_TRUE(SettingsFile().isEmpty()) << "these actions only change memory";
}

TEST_F(SettingsActions, TheBackupTimeRestartsTheBackupTimer) {
    settings_startup();
    const int64_t before = current_time();
    action_setting_backup_time(VarType(10.0), False);
    EXPECT_GE(state->backup_next, double(before + 600000));
    EXPECT_LE(state->backup_next, double(current_time() + 600000));
}

TEST_F(SettingsActions, NavigationPresetsRoundClampAndCopyTheOldPresetIntoTheCustomOne) {
    settings_startup();
    // Preset p binds code 100 p + 1 to orbit, + 2 to pan, + 3 to zoom and
    // nothing to box.
    Replace("view_nav_preset_bindings", [](int64_t, int64_t, const VarArgs& args) {
        ArrType codes;
        const QString action = args[1].ToStr().ToQString();
        const int64_t base = 100 * args[0].ToInt();
        if (action == "orbit") codes.Push(VarType(base + 1));
        if (action == "pan") codes.Push(VarType(base + 2));
        if (action == "zoom") codes.Push(VarType(base + 3));
        return VarType(std::move(codes));
    });
    for (const auto& [chosen, preset] : {std::pair{2.4, 2.0}, std::pair{7.0, 3.0}, std::pair{-1.0, 0.0}}) {
        action_setting_view_nav_preset(VarType(chosen));
        EXPECT_EQ(state->setting_view_nav_preset, preset) << chosen;
    }
    action_setting_view_nav_preset(VarType(1.0));
    action_setting_view_nav_preset(VarType(2.5));
    EXPECT_EQ(state->setting_view_nav_preset, 3);
    EXPECT_EQ(state->setting_view_nav_orbit, 101);
    EXPECT_EQ(state->setting_view_nav_pan, 102);
    EXPECT_EQ(state->setting_view_nav_zoom, 103);
    EXPECT_EQ(state->setting_view_nav_box, 0) << "an action the preset leaves unbound";
    state->setting_view_nav_orbit = 55;
    action_setting_view_nav_preset(VarType(3.0));
    EXPECT_EQ(state->setting_view_nav_orbit, 55) << "custom to custom copies nothing";

    state->cam_work_roll = VarType(30.0);
    action_setting_view_nav_trackball(True);
    EXPECT_EQ(state->cam_work_roll.ToReal(), 30);
    action_setting_view_nav_trackball(False);
    EXPECT_EQ(state->cam_work_roll.ToReal(), 0);
}

TEST_F(SettingsActions, ScaleThemeAndAccentApplyAndTheScaleIsSavedAtOnce) {
    settings_startup();
    action_setting_interface_scale(VarType(1.25));
    EXPECT_EQ(state->setting_interface_scale_auto, 0);
    EXPECT_EQ(state->setting_interface_scale, VarType(1.25));
    EXPECT_EQ(interface_scale_get(), 1.25);
    EXPECT_TRUE(SettingsFile().contains("\"scale\": 1.25,"));

    action_setting_interface_scale_auto(VarType(0.0));
    EXPECT_EQ(state->setting_interface_scale_auto, 0);
    EXPECT_EQ(state->setting_interface_scale.ToReal(), 1.25) << "turning automatic off keeps the scale on screen";
    action_setting_interface_scale(VarType(0.0));
    EXPECT_EQ(state->setting_interface_scale_auto, 1);
    EXPECT_EQ(state->setting_interface_scale.ToReal(), InterfaceScaleDefault());
    EXPECT_GE(interface_scale_get(), 1) << "the automatic scale is never below 100 %";

    state->theme_changed = false;
    const int64_t now = current_time();
    action_setting_theme(VarType(double(theme_light)));
    EXPECT_EQ(state->setting_theme, theme_light);
    EXPECT_TRUE(state->theme_changed);
    EXPECT_GE(state->theme_fade_until, now + 10000);
    state->setting_accent = 3;
    action_setting_accent_custom(VarType(int64_t(0x112233)));
    EXPECT_EQ(state->setting_accent, 9);
    EXPECT_EQ(state->setting_accent_custom.ToInt(), 0x112233);
}

TEST_F(SettingsActions, TurningOnARiskySettingAsksAndAnswerNoKeepsIt) {
    settings_startup();
    static int asked = 0;
    static VarType answer;
    asked = 0;
    Replace("question", [](int64_t, int64_t, const VarArgs&) {
        ++asked;
        return answer;
    });
    answer = VarType(int64_t(0));
    action_setting_unlimited_values(True);
    EXPECT_EQ(state->setting_unlimited_values, 0);
    answer = VarType(int64_t(1));
    action_setting_unlimited_values(True);
    EXPECT_EQ(state->setting_unlimited_values, 1);
    EXPECT_EQ(asked, 2);
    action_setting_unstable_features(True);
    action_setting_unstable_features(False);
    EXPECT_EQ(asked, 3) << "turning off never asks";
    EXPECT_FALSE(state->setting_unstable_features.ToBool());
}

TEST_F(SettingsActions, AnAssetVersionChangeAsksForASetUpUnlessThatVersionIsInstalled) {
    settings_startup();
    toasts_startup();
    Replace("minecraft_assets_find", [](int64_t, int64_t, const VarArgs& args) {
        ArrType found;
        if (args[0] == VarType("26.1")) found.Push(VarType("26.1"));
        if (args[0] == VarType("25.4")) found.Push(VarType("25.9"));
        return VarType(std::move(found));
    });
    state->setting_minecraft_assets_setup = true;
    action_setting_minecraft_assets_version(VarType("26.1"));
    EXPECT_FALSE(state->setting_minecraft_assets_setup);
    action_setting_minecraft_assets_version(VarType("25.4"));
    EXPECT_TRUE(state->setting_minecraft_assets_setup) << "only another version's set is there";
    const int64_t toasts = ds_list_size(state->toast_list);
    EXPECT_EQ(toasts, 2);
    action_setting_minecraft_assets_version(VarType("25.4"));
    EXPECT_EQ(ds_list_size(state->toast_list), toasts) << "the same version again shows nothing";
    for (int64_t i = 0; i < ds_list_size(state->toast_list); ++i)
        Object::Destroy(static_cast<Object*>(Asset::Find(ds_list_find_value(state->toast_list, i).ToInt(),
                                                         AssetKey(AssetKind::Object, obj_toast::TypeNumber))));
    ds_list_destroy(state->toast_list);
}

TEST_F(SettingsActions, EditorModesExcludeEachOther) {
    settings_startup();
    state->setting_tool_move = VarType(true);
    action_setting_separate_tool_modes(True);
    EXPECT_EQ(state->setting_tool_select, 1);
    EXPECT_FALSE(state->setting_tool_move.ToBool());
    EXPECT_FALSE(state->setting_tool_rotate);
    action_setting_separate_tool_modes(False);
    EXPECT_EQ(state->setting_tool_select, 0) << "every tool off";

    state->model_edit_verts_on = true;
    state->interface_busy = VarType("modeleditorbone");
    state->model_edit_bone_hover = 4;
    action_setting_model_edit_bones(False);
    EXPECT_TRUE(state->model_edit_verts_on) << "turning bones off leaves the vertex mode";
    EXPECT_EQ(state->interface_busy, VarType(""));
    EXPECT_EQ(state->model_edit_bone_hover, -1);
    state->interface_busy = VarType("timelinemove");
    action_setting_model_edit_bones(True);
    EXPECT_FALSE(state->model_edit_verts_on);
    EXPECT_EQ(state->interface_busy, VarType("timelinemove"));
}

// A reset deletes the setting's own copy in the data folder, never another
// data file the stored value happens to name, nor a file elsewhere.
TEST_F(SettingsActions, AResetDeletesOnlyTheSettingsOwnCopy) {
    settings_startup();
    Touch(Data("settings.zbdata"), "{}");
    Touch(Data("sound_startup.ogg"), "ogg");
    Touch(Data("watermark.png"), "png");
    Touch(dir.path() + "/mine.wav", "wav");

    struct Case {
        VarType stored;
        QString file;
        bool deleted;
    };
    const Case sounds[] = {{VarType("settings.zbdata"), Data("settings.zbdata"), false},
                           {VarType(StringType::FromQString(dir.path() + "/mine.wav")), dir.path() + "/mine.wav", false},
                           {VarType("sound_startup.ogg"), Data("sound_startup.ogg"), true}};
    for (const Case& c : sounds) {
        state->setting_sound_startup_fn = c.stored;
        action_setting_sound_reset(VarType("startup"));
        EXPECT_EQ(QFileInfo::exists(c.file), !c.deleted) << c.file.toStdString();
        EXPECT_EQ(state->setting_sound_startup_fn, VarType(""));
    }
    state->setting_watermark_fn = VarType(StringType::FromQString(Data("settings.zbdata")));
    action_setting_watermark_reset();
    EXPECT_TRUE(QFileInfo::exists(Data("settings.zbdata")));
    state->setting_watermark_fn = VarType(StringType::FromQString(Data("watermark.png")));
    action_setting_watermark_reset();
    EXPECT_FALSE(QFileInfo::exists(Data("watermark.png")));
    EXPECT_EQ(state->watermark_sprite, -4);
}

TEST_F(SettingsActions, TheWelcomeSwitchIsSavedAtOnce) {
    settings_startup();
    action_setting_show_welcome(False);
    EXPECT_TRUE(SettingsFile().contains("\"show_welcome\": false"));
}

}  // namespace
}  // namespace CppProject
