// app_startup: the areas' start-up scripts run in their fixed order; the two
// required data files end the start with the missing-file message; the
// encoder's lock and the self-test switch.
#include "project/objects/member_by_name.h"
#include "runtime/core/ds_entry.h"
#include "scripts/app/startup/startup.h"
#include "tests/scripts/startup/startup_fixture.h"

#include <QFileInfo>

namespace CppProject::Testing {
namespace {

// Every start-up script app_startup calls, in the order it calls them in an
// ordinary (not encoder) process.
const std::vector<std::string> Order = {
    "encoder_startup", "model_edit_verts_startup", "mesh_edit_ui_startup", "painter_startup", "mesh_uv_startup",
    "hold_startup", "rig_startup", "kf_stretch_startup", "view_nav_startup", "rot_quat_startup",
    "render_object_blur_startup", "gltf_startup", "scene_startup", "mc_capes_startup", "scene_import_startup",
    "bbmodel_startup", "model_import_source_startup", "mesh_modifier_startup", "vertex_format_startup",
    "shader_startup", "legacy_startup", "app_startup_lists", "app_startup_collapse", "app_startup_micro_animations",
    "app_startup_window", "app_startup_themes", "app_startup_fonts", "app_startup_interface_lists",
    "app_startup_keybinds", "app_startup_recent", "toasts_startup", "drawing_startup", "phys_settings_keep",
    "settings_startup", "project_startup", "render_startup", "camera_startup", "minecraft_assets_startup"};

class StartupOrder : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        for (const std::string& name : Order) Replace({name.c_str()});
        Replace({"encoder_lock_start", "encoder_settings_startup"});
        qunsetenv("ZB_PHYSICS_TEST");
    }
    void TearDown() override {
        qunsetenv("ZB_PHYSICS_TEST");
        StartupTest::TearDown();
    }
    void DataFiles(bool legacy, bool english) {
        if (legacy) WriteFile(QStringLiteral("Data/legacy.zbdata"), "{}");
        if (english) WriteFile(QStringLiteral("Data/Languages/english.zblanguage"), "{}");
    }
    static std::vector<std::string> Upto(const char* last) {
        std::vector<std::string> calls;
        for (const std::string& name : Order) {
            calls.push_back(name);
            if (name == last) break;
        }
        return calls;
    }
};

TEST_F(StartupOrder, EveryAreaStartsInTheFixedOrderAndTheStartEnds) {
    DataFiles(true, true);
    EXPECT_TRUE(app_startup());
    EXPECT_EQ(Record().calls, Order);
    EXPECT_FALSE(state->startup_running.ToBool());
    EXPECT_FALSE(state->test_mode);
    EXPECT_TRUE(Record().messages.isEmpty());
    // The log names each script as it starts, in the same order.
    std::vector<std::string> logged;
    for (const QString& line : Record().logLines)
        if (line.startsWith(QStringLiteral("Start-up | "))) logged.push_back(line.mid(11).toStdString());
    std::vector<std::string> expected = Order;
    expected.insert(std::find(expected.begin(), expected.end(), "vertex_format_startup"), "lib_startup");
    EXPECT_EQ(logged, expected);
}

// The initial values the start gives other areas' members (those that are
// not zero), read back after a whole start.
TEST_F(StartupOrder, TheStartGivesOtherAreasTheirInitialValues) {
    DataFiles(true, true);
    ASSERT_TRUE(app_startup());
    const std::pair<const char*, VarType> rows[] = {
        {"question_test_answer", VarType(int64_t(-1))}, {"settings_kept_buffer", VarType(int64_t(-4))},
        {"phys_test_seed", VarType(int64_t(1))},         {"frame_marker_place", VarType("corner")},
        {"motion_blur_marker", VarType(int64_t(-1))},   {"onion_color", VarType(int64_t(16777215))},
        {"interface_compact_mode", VarType(int64_t(-1))}, {"model_edit_model", VarType(int64_t(-4))},
        {"model_edit_document", VarType(int64_t(-4))},  {"model_edit_sel", VarType(int64_t(-1))},
        {"model_edit_bone_hover", VarType(int64_t(-1))}, {"model_obj_cache", VarType(int64_t(-4))},
        {"demo_step", VarType(int64_t(-1))},             {"ik_edit_tl", VarType(int64_t(-4))},
        {"ik_flip_tl", VarType(int64_t(-4))},            {"phys_bake_step_ms", VarType(int64_t(80))},
        {"spring_live_frame", VarType(int64_t(-1))},     {"scatter_rand_state", VarType(int64_t(1))},
    };
    for (const auto& [member, value] : rows) EXPECT_EQ(MemberGet(*state, member), value) << member;
    EXPECT_NE(DsFindList(VarType(state->test_buttons_seen)), nullptr);
    // The self-test's verdicts start as passes, and its idle-rate cases.
    EXPECT_EQ(MemberGet(*state, "phys_test_suite_result"), VarType(int64_t(1)));
    EXPECT_EQ(MemberGet(*state, "phys_test_drawn_result"), VarType(int64_t(1)));
    ASSERT_EQ(state->phys_test_idle_cases.length, 4);
    const std::pair<double, const char*> cases[] = {{1, "corner"}, {0.75, "end"}, {0.75, "corner"}, {1.5, "end"}};
    for (int i = 0; i < 4; ++i) {
        const VarType c = state->phys_test_idle_cases.Get(i);
        EXPECT_EQ(c.Value(0), VarType(cases[i].first)) << i;
        EXPECT_EQ(c.Value(1), VarType(cases[i].second)) << i;
    }
    EXPECT_EQ(MemberGet(*state, "phys_test_idle_box"), VarType("corner"));
}

TEST_F(StartupOrder, AFailingAreaEndsTheStartWhereItFails) {
    DataFiles(true, true);
    for (const char* failing : {"shader_startup", "legacy_startup", "minecraft_assets_startup"}) {
        Record().calls.clear();
        Record().answers.clear();
        Record().answers[failing] = [](const VarArgs&) { return VarType(false); };
        state->startup_running = VarType(false);
        EXPECT_FALSE(app_startup()) << failing;
        EXPECT_EQ(Record().calls, Upto(failing)) << failing;
        EXPECT_TRUE(state->startup_running.ToBool()) << "nothing is saved at the end of a failed start";
    }
}

// Which data files exist -> the one path the missing-file message names.
struct MissingCase {
    bool legacy;
    bool english;
    const char* reported;
};

TEST_F(StartupOrder, AMissingDataFileIsReportedOnceAndEndsTheStartBeforeTheShaders) {
    for (const MissingCase c : {MissingCase{false, true, "Data/legacy.zbdata"},
                                MissingCase{true, false, "Data/Languages/english.zblanguage"},
                                MissingCase{false, false, "Data/legacy.zbdata"}}) {
        QDir(ProgramPath(QStringLiteral("Data"))).removeRecursively();
        DataFiles(c.legacy, c.english);
        Record() = ScriptRecord();
        EXPECT_FALSE(app_startup());
        EXPECT_EQ(Record().calls, Upto("mesh_modifier_startup")) << c.reported;
        const QString path = ProgramPath(QString::fromLatin1(c.reported));
        ASSERT_EQ(Record().messages.size(), 1) << c.reported;
        EXPECT_EQ(Record().messages[0],
                  QStringLiteral("The file ") + path +
                      QStringLiteral(" could not be found. If you are running from an archive, extract all the files "
                                     "and try again. If problems persist, re-install the program."));
        EXPECT_TRUE(Logged(QStringLiteral("Missing file | ") + path));
    }
    // Nothing was written beside the files the test made.
    EXPECT_FALSE(QFileInfo::exists(ProgramPath(QStringLiteral("Data/settings.zbdata"))));
}

TEST_F(StartupOrder, AnEncoderWhoseFolderIsTakenEndsBeforeAnyFileCheck) {
    DataFiles(false, false);
    Record().answers["encoder_startup"] = [this](const VarArgs&) {
        state->encoder_mode = VarType(int64_t(1));
        return VarType();
    };
    Record().answers["encoder_lock_start"] = [](const VarArgs&) { return VarType(false); };
    EXPECT_FALSE(app_startup());
    EXPECT_EQ(Record().calls.back(), "encoder_lock_start");
    EXPECT_TRUE(Record().messages.isEmpty()) << "no missing-file message";

    // With the lock, the encoder also picks the editor's asset set after the settings.
    DataFiles(true, true);
    Record().calls.clear();
    Record().answers["encoder_lock_start"] = [](const VarArgs&) { return VarType(true); };
    EXPECT_TRUE(app_startup());
    const auto& calls = Record().calls;
    const auto settings = std::find(calls.begin(), calls.end(), "settings_startup");
    ASSERT_NE(settings, calls.end());
    EXPECT_EQ(*(settings + 1), "encoder_settings_startup");
}

// ZB_PHYSICS_TEST (unset: null) and encoder mode -> test_mode.
struct TestModeCase {
    const char* variable;
    bool encoder;
    bool testMode;
};

TEST_F(StartupOrder, TheSelfTestSwitchMakesATestRunOutsideTheEncoderOnly) {
    DataFiles(true, true);
    for (const TestModeCase c : {TestModeCase{nullptr, false, false}, TestModeCase{"", false, false},
                                 TestModeCase{"1", false, true}, TestModeCase{"anything", false, true},
                                 TestModeCase{"1", true, false}}) {
        if (c.variable) qputenv("ZB_PHYSICS_TEST", c.variable); else qunsetenv("ZB_PHYSICS_TEST");
        Record().answers["encoder_startup"] = [this, c](const VarArgs&) {
            state->encoder_mode = VarType(int64_t(c.encoder ? 1 : 0));
            return VarType();
        };
        ASSERT_TRUE(app_startup());
        EXPECT_EQ(state->test_mode, c.testMode) << (c.variable ? c.variable : "(unset)") << " encoder " << c.encoder;
        // A test run never opens the welcome popup, even when forced.
        state->setting_show_welcome = true;
        EXPECT_EQ(welcome_should_show(true), !c.testMode);
        EXPECT_EQ(welcome_should_show(false), !c.testMode);
        state->setting_show_welcome = false;
        EXPECT_FALSE(welcome_should_show(false));
    }
}

}  // namespace
}  // namespace CppProject::Testing
