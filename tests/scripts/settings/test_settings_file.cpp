// The settings file: the bytes a first save writes, the written forms of
// numbers, texts, keybinds and colours, a save read back, and the reader's
// rules for values it must limit, reject or keep aside.
#include "tests/scripts/settings/settings_fixture.h"

#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"

#include <QFileInfo>

namespace CppProject {
namespace {

using Testing::Combination;
using Testing::SettingsTest;

using SettingsFileFormat = SettingsTest;

TEST_F(SettingsFileFormat, AFirstSaveWritesTheFixedHeadAndLeavesOutTheConditionalKeys) {
    settings_startup();
    settings_save();
    const QByteArray file = SettingsFile();
    const QByteArray head =
        "{\r\n\t\"format\": 29,\r\n\t\"assets\": {\r\n\t\t\"version\": \"26.3\",\r\n\t\t\"version_default\": "
        "\"26.3\"\r\n\t},\r\n\t\"closed_toasts\": [\r\n\t],\r\n\t\"program\": {\r\n\t\t\"fps\": ";
    EXPECT_TRUE(file.startsWith(head)) << file.left(300).constData();
    EXPECT_TRUE(file.endsWith("\r\n}")) << "no line end after the root";
    for (const char* absent : {"\"setup\"", "\"new\"", "\"advanced_mode\"", "\"timeline_window\"",
                               "\"view_second_window\"", "category_order", "\"view_main_fog\""})
        EXPECT_FALSE(file.contains(absent)) << absent;
    for (const char* present :
         {"\t\t\"backup\": true,\r\n\t\t\"backup_time\": 3,\r\n\t\t\"backup_amount\": 5,",
          "\t\t\"show_welcome\": true\r\n\t},", "\t\t\"sound_startup\": true,", "\t\t\"sound_done\": true,",
          "\t\t\"update_check\": true,", "\t\t\"theme\": \"darker\",\r\n\t\t\"accent\": 6,",
          "\t\t\"accent_custom\": \"#03A9F4\",", "\t\t\"watermark_scale\": 0.33,",
          "\t\t\"watermark_opacity\": 1,", "\t\t\"exportmovie_bit_rate\": 2500000,", "\t\t\"projectnew\": [ 78, 1, 0, 0 ],",
          "\t\t\"projectsaveas\": [ 83, 1, 1, 0 ],", "\t\t\"meshbisect\": [ -1, 0, 0, 0 ],",
          "\t\t\"camslow\": [ -4, 0, 1, 0 ],", "\t\"collapse\": {\r\n\t\t", "\t\"main_window\": {\r\n\t},",
          "\t\t\"filter_list\": [\r\n\t\t],", "\t\t\"watermark_chosen\": true\r\n\t},"})
        EXPECT_TRUE(file.contains(present)) << present;
    EXPECT_FALSE(QFileInfo::exists(Data("settings.zbdata.backup0"))) << "a first save keeps no backup";
}

TEST_F(SettingsFileFormat, NumbersTextsAndSwitchesTakeTheirWrittenForms) {
    settings_startup();
    state->setting_cam_work_pov = 1.0 / 3;
    state->setting_update_auto = 2;
    state->setting_project_folder = StringType::FromQString("C:\\Work\tFolder");
    state->setting_watermark_fn = VarType("say \"hi\"");
    DsFindList(VarType(state->closed_toasts))->Append(VarType("welcome"));
    DsFindList(VarType(state->closed_toasts))->Append(VarType(int64_t(7)));
    state->setting_timeline_editor_category_order.Push(VarType("transform"));
    settings_save();
    const QByteArray file = SettingsFile();
    for (const char* present :
         {"\"cam_work_pov\": 0.33333,", "\"update_auto\": true,", "\"project_folder\": \"C:\\\\Work\\tFolder\",",
          "\"watermark_fn\": \"say \\\"hi\\\"\",", "\"closed_toasts\": [\r\n\t\t\"welcome\",\r\n\t\t7\r\n\t],",
          "\"timeline_editor_category_order\": [ \"transform\" ],"})
        EXPECT_TRUE(file.contains(present)) << present;
    state->setting_update_auto = 0;
    settings_save();
    EXPECT_TRUE(SettingsFile().contains("\"update_auto\": false,"));
}

TEST_F(SettingsFileFormat, ASavedFileReadsBackToTheSameSettings) {
    settings_startup();
    state->setting_theme = theme_light;
    state->setting_accent = 9;
    state->setting_accent_custom = VarType(int64_t(0x123456));
    state->setting_backup_time = 12;
    state->setting_scenery_remove_edges = VarType(false);
    state->setting_interface_scale_auto = 0;
    state->setting_interface_scale = VarType(1.25);
    state->setting_env_time_control = 2;
    state->setting_minecraft_assets_setup = true;
    state->setting_minecraft_assets_new = VarType("27.1");
    state->setting_minecraft_assets_format = VarType(int64_t(3));
    keybind_set(Keybind("toolmove").keybind_index, Combination(78, true, false, false));
    DsFindMap(VarType(collapse_map))->Set(VarType("file"), DsEntry(VarType(true)));
    DsFindList(VarType(state->setting_world_import_filter_list))->Append(VarType("minecraft:stone"));
    settings_save();

    // Back to the defaults in memory only; the start-up reads the file again.
    DsFindMap(VarType(collapse_map))->Set(VarType("file"), DsEntry(VarType(false)));
    keybind_restore(Keybind("toolmove").keybind_index, VarType(true));
    settings_startup();
    EXPECT_EQ(state->setting_theme, theme_light);
    EXPECT_EQ(state->setting_accent, 9);
    EXPECT_EQ(state->setting_accent_custom.ToInt(), 0x123456);
    EXPECT_EQ(state->setting_backup_time, 12);
    EXPECT_FALSE(state->setting_scenery_remove_edges.ToBool()) << "read back, not reset every run";
    EXPECT_EQ(state->setting_interface_scale.ToReal(), 1.25);
    EXPECT_EQ(state->setting_env_time_control, 2);
    EXPECT_TRUE(state->setting_minecraft_assets_setup);
    EXPECT_EQ(state->setting_minecraft_assets_new, VarType("27.1"));
    EXPECT_EQ(state->setting_minecraft_assets_format.ToInt(), 3);
    EXPECT_TRUE(ds_map_find_value(collapse_map, VarType("file")).ToBool());
    EXPECT_EQ(Keybind("toolmove").keybind, Combination(78, true, false, false));
    EXPECT_EQ(Keybind("toolmove").conflict, 1) << "conflicts are marked after reading";
    EXPECT_EQ(ds_list_size(state->setting_world_import_filter_list), 1);
}

// One "interface", "viewport" or "world_import" value read from a file, and
// the setting it ends as.
TEST_F(SettingsFileFormat, LimitedAndRoundedValues) {
    struct Case {
        const char* json;
        double (*read)(const app&);
        double expected;
    };
    const auto env = [](const app& a) { return a.setting_env_time_control; };
    const auto preview = [](const app& a) { return a.setting_view_preview_res; };
    const auto limit = [](const app& a) { return a.setting_world_import_objects_limit; };
    const auto space = [](const app& a) { return a.setting_rotate_space; };
    const auto group = [](const app& a) { return a.setting_world_import_objects_group.ToReal(); };
    const Case cases[] = {
        {R"({"format": 29, "interface": {"env_time_control": 1.6}})", env, 2},
        {R"({"format": 29, "interface": {"env_time_control": 0.5}})", env, 1},
        {R"({"format": 29, "interface": {"env_time_control": 7}})", env, 2},
        {R"({"format": 29, "interface": {"env_time_control": -1}})", env, 0},
        {R"({"format": 29, "interface": {}})", env, 0},
        {R"({"format": 29, "viewport": {"preview_res": 0.1}})", preview, 0.25},
        {R"({"format": 29, "viewport": {"preview_res": 0.5}})", preview, 0.5},
        {R"({"format": 29, "world_import": {"objects_limit": 0}})", limit, 1},
        {R"({"format": 29, "world_import": {"objects_group": 2.5}})", group, 2},
        {R"({"format": 29, "interface": {"rotate_space": 5}})", space, 2},
    };
    for (const Case& c : cases) {
        state->setting_env_time_control = 1;  // a current value the key's fixed default replaces
        StartWith(c.json);
        EXPECT_EQ(c.read(*state), c.expected) << c.json;
    }
}

TEST_F(SettingsFileFormat, TheGeneralRuleTakesOnlyValuesOfTheRightKind) {
    StartWith(R"({"format": 29,
        "program": {"backup": 0.5, "update_beta": "true", "backup_time": "null", "show_welcome": "null",
                    "project_folder": "/no/such/folder/", "advanced_mode": {"nested": 1}},
        "interface": {"theme": "violet", "settings_location": "", "properties_location": "left",
                      "language_filename": "/no/such/language.zblanguage"},
        "collapse": {"backup": true, "unknown_section": true}})");
    EXPECT_TRUE(state->setting_backup) << "0.5 counts as on";
    EXPECT_FALSE(state->setting_update_beta) << "a text is no switch: the default stays";
    EXPECT_EQ(state->setting_backup_time, -4) << "\"null\" reads as none";
    EXPECT_FALSE(state->setting_show_welcome);
    EXPECT_EQ(state->setting_advanced_mode, 0) << "an object is not a number";
    EXPECT_EQ(state->setting_project_folder.ToQString(), dir.path() + "/Projects/");
    EXPECT_EQ(state->setting_theme, theme_darker) << "a theme name no theme has keeps the default";
    EXPECT_EQ(state->setting_settings_location, VarType("right_secondary"));
    EXPECT_EQ(state->setting_properties_location, VarType("left"));
    EXPECT_EQ(state->setting_language_filename.ToStr().ToQString(), Data("Languages/english.zblanguage"));
    EXPECT_TRUE(ds_map_find_value(collapse_map, VarType("backup")).ToBool());
    EXPECT_FALSE(ds_map_exists(collapse_map, VarType("unknown_section")));

    StartWith(R"({"format": 29, "interface": {}})");
    EXPECT_EQ(state->setting_theme, theme_light) << "without the key the theme named light is chosen";
}

TEST_F(SettingsFileFormat, TheAssetVersionFollowsTheDefaultOnlyWhereTheUserKeptIt) {
    struct Case {
        const char* version;
        const char* versionDefault;
        const char* expected;
    };
    for (const Case& c : {Case{"", "26.2", "26.3"}, Case{"26.2", "26.2", "26.3"}, Case{"26.2", "26.3", "26.2"},
                          Case{"26.3", "26.3", "26.3"}, Case{"1.21", "26.2", "1.21"}})
        EXPECT_EQ(settings_assets_version(VarType(c.version), VarType(c.versionDefault)), VarType(c.expected))
            << c.version << " stored under " << c.versionDefault;
    StartWith(R"({"format": 29, "assets": {"version": "26.2"}})");
    EXPECT_EQ(state->setting_minecraft_assets_version, VarType("26.3")) << "no version_default: an older default";
    StartWith(R"({"format": 29, "assets": {"version": "26.2", "version_default": "26.3"}})");
    EXPECT_EQ(state->setting_minecraft_assets_version, VarType("26.2"));
}

// Values that used to be taken unchecked: a bad one keeps the default and
// never stops the start.
TEST_F(SettingsFileFormat, RectanglesAccentsAndKeybindsAreCheckedBeforeUse) {
    StartWith(R"({"format": 29, "main_window": {"rect": [10, 20], "maximized": false},
                 "interface": {"accent": 12}, "controls": {"projectnew": ["N", 1, 0, 0], "projectopen": [79, 1],
                 "projectsave": 83, "undo": [90, 1, 1, 0, 5]}})");
    EXPECT_EQ(state->setting_main_window_rect, VarType(int64_t(-4)));
    EXPECT_TRUE(state->setting_main_window_maximized.ToBool());
    EXPECT_EQ(state->setting_accent, 6);
    for (const char* name : {"projectnew", "projectopen", "projectsave", "undo"})
        EXPECT_EQ(Keybind(name).keybind, Keybind(name).keybind_default) << name;

    StartWith(R"({"format": 29, "main_window": {"rect": "10, 20, 30, 40"}, "interface": {"accent": -1}})");
    EXPECT_EQ(state->setting_main_window_rect, VarType(int64_t(-4)));
    EXPECT_EQ(state->setting_accent, 6);

    StartWith(R"({"format": 29, "main_window": {"rect": [10, 20, 800, 600, 1], "maximized": false},
                 "interface": {"accent": 9}, "controls": {"toolmove": [71, 0, 1, 0]}})");
    ArrType rect;
    for (double v : {10, 20, 800, 600}) rect.Push(VarType(v));
    EXPECT_EQ(state->setting_main_window_rect, VarType(rect));
    EXPECT_FALSE(state->setting_main_window_maximized.ToBool()) << "the stored state is read";
    EXPECT_EQ(state->setting_accent, 9);
    EXPECT_EQ(Keybind("toolmove").keybind, Combination(71, false, true, false));
}

// A file this version cannot take is kept aside by the next save instead
// of being overwritten.
TEST_F(SettingsFileFormat, ANewerOrBrokenFileSurvivesAsTheBackupOfTheNextSave) {
    const QByteArray cases[] = {R"({"format": 30, "program": {"backup_time": 9}})", R"({"format": "29"})",
                                "not a settings file at all \x01"};
    for (const QByteArray& original : cases) {
        QFile::remove(Data("settings.zbdata.backup0"));
        StartWith(original);
        EXPECT_EQ(state->setting_backup_time, 3) << "nothing is read: " << original.constData();
        settings_save();
        QFile backup(Data("settings.zbdata.backup0"));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly)) << original.constData();
        EXPECT_EQ(backup.readAll(), original);
        EXPECT_TRUE(SettingsFile().startsWith("{\r\n\t\"format\": 29,"));
        // Later saves go on without replacing that backup.
        settings_save();
        backup.seek(0);
        EXPECT_EQ(backup.readAll(), original);
    }
}

}  // namespace
}  // namespace CppProject
