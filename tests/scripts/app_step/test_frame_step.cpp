// The frame step and draw: which updates run on which screen and window,
// how the program clock and the frame's delta move, and closing.
#include "tests/scripts/app_step/step_fixture.h"

#include "project/objects/frame_delta.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "runtime/app/encoder.h"
#include "runtime/app/key_input.h"
#include "runtime/app/shell_globals.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"

namespace CppProject {
namespace {

using Testing::Call;

StringType S(const char* text) { return StringType::FromQString(QString::fromUtf8(text)); }

using Testing::StepFixture;

// The scripts of other areas (and of this one) that a step reaches.
const char* const EditorUpdates[] = {
    "model_edit_update",   "mesh_uv_step",       "painter_update",        "update_step",
    "workspace_update",    "render_queue_update", "encoder_handoff_step", "app_update_place",
    "app_update_keybinds", "app_update_keyboard", "app_update_play",      "app_update_animate",
    "app_update_previews", "app_update_backup",  "app_update_recent",     "app_update_work_camera",
    "app_update_caption",  "app_update_toasts",  "app_update_interface",  "drawing_mode_update",
    "onion_update",        "app_update_lists",   "app_update_minecraft_resources"};

class FrameStep : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        current_step = 0;
        SetFrameDelta(1);
        StandIn("window_get_current", [this](const VarArgs&) { return VarType(window); });
        StandIn("window_mouse_is_active", [this](const VarArgs&) { return VarType(mouseHere); });
        StandIn("app_idle_catch_up", [this](const VarArgs&) { return VarType(catchUp); });
        StandIns({"app_update_window", "app_update_mouse", "app_update_micro_animations", "encoder_step",
                  "phys_bake_job_update", "phys_test_run"});
        for (const char* name : EditorUpdates) StandIn(name);
    }
    int64_t window = 0;
    bool mouseHere = true;
    double catchUp = 0;
    double animateSeen = -1, animateArg = -1;
};

TEST_F(FrameStep, EachScreenRunsItsShareOfTheStepAndMovesTheClockItsWay) {
    struct Case {
        const char* screen;
        int64_t window;
        bool editor;        // the editor's updates run
        double clockAfter;  // current_step after one step with delta 1 and 0.5 caught up
    };
    const Case cases[] = {
        {"", 0, true, 1.5},            {"startup", 0, true, 1.5},      {"world_import", 0, true, 1.5},
        {"load_assets", 0, false, 0},  {"mc_setup", 0, false, 0},      {"export_movie", 0, false, 0},
        {"export_image", 0, false, 0}, {"", 1, false, 0},              {"", 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("screen \"%1\", window %2").arg(c.screen).arg(c.window).toStdString());
        a->current_screen = StringType::FromQString(QString::fromLatin1(c.screen));
        window = c.window;
        catchUp = 0.5;
        current_step = 0;
        ClearCalls();
        app_event_step();
        EXPECT_EQ(current_step, c.clockAfter);
        EXPECT_EQ(CallCount("app_update_window"), 1);
        EXPECT_EQ(CallCount("app_update_mouse"), 1) << "the window has the mouse";
        EXPECT_EQ(CallCount("app_update_micro_animations"), c.window == 0 ? 1 : 0);
        for (const char* name : EditorUpdates) EXPECT_EQ(CallCount(name), c.editor ? 1 : 0) << name;
    }
}

TEST_F(FrameStep, TheEditorUpdatesRunInTheirFixedOrderAndTheSceneIsEvaluatedInStep) {
    a->current_screen = StringType();
    StandIn("app_update_animate", [this](const VarArgs& args) {
        animateSeen = a->animate_in_step;
        animateArg = args.Count() > 0 ? args[0].ToReal() : -1;
        return VarType();
    });
    app_event_step();
    QStringList order;
    for (const QString& n : CallNames())
        if (std::find_if(std::begin(EditorUpdates), std::end(EditorUpdates),
                         [&](const char* e) { return n == QLatin1String(e); }) != std::end(EditorUpdates))
            order << n;
    QStringList expected;
    for (const char* e : EditorUpdates) expected << e;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(animateSeen, 1) << "animate_in_step is 1 while the step's own evaluation runs";
    EXPECT_EQ(animateArg, 0);
    EXPECT_EQ(a->animate_in_step, 0);
}

TEST_F(FrameStep, ABakeJobTakesTheWholeStepAndTheClockStands) {
    a->current_screen = StringType();
    a->phys_job_active = true;
    a->phys_job_live = false;
    a->phys_bake_step_ms = 80;
    app_event_step();
    EXPECT_EQ(CallCount("phys_bake_job_update"), 1);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().back().name, "phys_bake_job_update");
    EXPECT_EQ(Calls().back().args.at(0).ToReal(), 80);
    EXPECT_EQ(current_step, 0);
    EXPECT_EQ(CallCount("app_update_keyboard"), 0);
}

TEST_F(FrameStep, InEncoderModeTheClockMovesOnlyOnTheEditorScreen) {
    a->encoder_mode = VarType(int64_t(1));
    for (const char* screen : {"", "export_movie"}) {
        a->current_screen = StringType::FromQString(QString::fromLatin1(screen));
        current_step = 0;
        ClearCalls();
        app_event_step();
        EXPECT_EQ(CallCount("encoder_step"), 1);
        EXPECT_EQ(current_step, QLatin1String(screen).isEmpty() ? 1.0 : 0.0) << screen;
        EXPECT_EQ(CallCount("app_update_keyboard"), 0);
    }
}

TEST_F(FrameStep, TheMouseIsUpdatedOnlyForTheWindowThatHasIt) {
    mouseHere = false;
    app_event_step();
    EXPECT_EQ(CallCount("app_update_mouse"), 0);
}

TEST_F(FrameStep, TypedTextMovesIntoTheAppOnceOnTheMainWindow) {
    a->current_screen = S("mc_setup");
    typed_text = S("abc");
    window = 1;
    try {
        app_event_step();
    } catch (const QString& e) {
        FAIL() << e.toStdString();
    }
    EXPECT_EQ(typed_text.ToQString(), "abc") << "a secondary window leaves the buffer";
    window = 0;
    try {
        app_event_step();
    } catch (const QString& e) {
        FAIL() << e.toStdString();
    }
    EXPECT_EQ(a->keyboard_text.ToQString(), "abc");
    EXPECT_TRUE(typed_text.ToQString().isEmpty());
}

TEST_F(FrameStep, TheDrawSetsTheDeltaFromTheFrameTimeWithinItsLimits) {
    StandIn("window_draw");
    const struct {
        int64_t microseconds;
        double delta;
    } cases[] = {{100, 0.01}, {1, 0.01}, {16667, 16667 / 16666.666666666668}, {20000, 1.2},
                 {33333, 1.5}, {25000, 1.5}, {100000, 1.5}, {0, 0.01}};
    const int64_t kept = frame_delta_us;
    for (const auto& c : cases) {
        frame_delta_us = c.microseconds;
        app_event_draw();
        EXPECT_NEAR(FrameDelta(), c.delta, 1e-6) << c.microseconds << " us";
    }
    frame_delta_us = kept;
    EXPECT_EQ(CallCount("window_draw"), int(std::size(cases)));
}

// The button the next message box is answered with, by its text id.
QString answerButton;

int AnswerBox(QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (box)
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answerButton) b->click();
    return 0;
}

class Closing : public StepFixture {
  protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
        SystemBuiltinsHost host;
        host.execDialog = &AnswerBox;
        SetSystemBuiltinsHost(host);
        StepFixture::SetUp();
        StandIns({"phys_job_stop", "settings_save", "update_install", "phys_test_dir_delete_all",
                  "phys_settings_restore", "log"});
        StandIn("text_get", [](const VarArgs& args) { return args[0]; });
        StandIn("project_save", [this](const VarArgs&) {
            if (saveSucceeds) a->project_changed = 0;
            return VarType();
        });
        qunsetenv("ZB_PHYSICS_TEST");
        QuestionState().pendingAnswer = -1;
    }
    bool saveSucceeds = true;
};

TEST_F(Closing, UnfinishedStartUpClosesWithoutAnythingElse) {
    a->startup_running = VarType(true);
    EXPECT_TRUE(app_event_game_end());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Closing, WithoutChangesTheSettingsAreSavedAndTheWindowCloses) {
    a->current_screen = StringType();
    EXPECT_TRUE(app_event_game_end());
    EXPECT_EQ(CallCount("settings_save"), 1);
    EXPECT_EQ(CallCount("project_save"), 0);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().back().name, "log");
    EXPECT_EQ(Calls().back().args.at(0).ToStr().ToQString(), "Closing...");
}

TEST_F(Closing, WithUnsavedChangesOnlyASuccessfulSaveOrDontSaveCloses) {
    struct Case {
        const char* button;
        bool saveSucceeds;
        bool closes;
        int saves;
        int settingsSaves;
    };
    const Case cases[] = {
        {"questionsave", true, true, 1, 1},
        // A save that fails keeps the window open: the work is not lost.
        {"questionsave", false, false, 1, 0},
        {"questiondontsave", true, true, 0, 1},
        {"questioncancel", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        a->current_screen = S("startup");
        a->project_changed = 1;
        saveSucceeds = c.saveSucceeds;
        answerButton = c.button;
        ClearCalls();
        EXPECT_EQ(app_event_game_end(), c.closes);
        EXPECT_EQ(CallCount("project_save"), c.saves);
        EXPECT_EQ(CallCount("settings_save"), c.settingsSaves);
    }
}

TEST_F(Closing, ADownloadedUpdateIsInstalledOnlyWhenItsArchiveStillMatchesItsChecksum) {
    const QString folder = file_directory_shared().ToQString();
    QDir().mkpath(folder);
    QFile archive(folder + "update.zip");
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("the update");
    archive.close();
    a->current_screen = StringType();
    a->setting_update_auto = 1;
    a->update_state = S("downloaded");
    a->update_sha256 = StringType::FromQString(
        QString::fromLatin1(QCryptographicHash::hash("the update", QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(app_event_game_end());
    ASSERT_EQ(CallCount("update_install"), 1);
    for (const Call& c : Calls())
        if (c.name == "update_install") EXPECT_EQ(c.args.at(0).ToStr().ToQString(), folder + "update.zip");

    ClearCalls();
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("changed on disk");
    archive.close();
    EXPECT_TRUE(app_event_game_end());
    EXPECT_EQ(CallCount("update_install"), 0);
    archive.remove();
}

TEST_F(Closing, ASelfTestRunNeverWritesTheSettings) {
    qputenv("ZB_PHYSICS_TEST", "1");
    EXPECT_TRUE(app_event_game_end());
    qunsetenv("ZB_PHYSICS_TEST");
    EXPECT_EQ(CallCount("settings_save"), 0);
}

class SkinDownload : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        StandIn("update_http_event", [](const VarArgs&) { return VarType(false); });
        StandIn("splash_remote_http_event", [](const VarArgs&) { return VarType(false); });
        StandIn("text_get", [](const VarArgs& args) {
            QString t = args[0].ToStr().ToQString();
            for (int64_t i = 1; i < args.Count(); ++i) t += " " + args[i].ToStr().ToQString();
            return VarType(StringType::FromQString(t));
        });
        StandIn("string_remove_newline", [](const VarArgs& args) {
            return VarType(StringType::FromQString(args[0].ToStr().ToQString().remove('\n')));
        });
        StandIns({"texture_free", "texture_create"});
        popup = Make<obj_popup>();
        box = Make<obj_textbox>();
        box->text = VarType(S("Alex\n"));
        popup->tbx_username = box->id;
        popup->texture_object = VarType(int64_t(-4));
        a->popup_downloadskin = popup->id;
        a->popup = popup->id;
        a->skin_download_id = 31;
        kept = http_result_map;
        http_result_map = ds_map_create();
    }
    void TearDown() override {
        ds_map_destroy(http_result_map);
        http_result_map = kept;
        StepFixture::TearDown();
    }
    void Result(int64_t id, double status, double httpStatus) {
        Map* results = DsFindMap(VarType(http_result_map));
        results->Set(VarType(S("id")), DsEntry(VarType(id)));
        results->Set(VarType(S("status")), DsEntry(VarType(status)));
        results->Set(VarType(S("http_status")), DsEntry(VarType(httpStatus)));
    }
    obj_popup* popup = nullptr;
    obj_textbox* box = nullptr;
    int64_t kept = 0;
};

TEST_F(SkinDownload, AFailedRequestTellsOfTheConnectionAndAnAnswerWithoutPictureOfTheUserName) {
    Result(99, 0, 200);
    EXPECT_FALSE(app_event_http());
    EXPECT_EQ(a->skin_download_id, 31) << "another request's result is not ours";
    Result(31, 1, 0);
    app_event_http();
    EXPECT_EQ(a->skin_download_id, 31) << "still in progress";

    Result(31, -1, 0);
    app_event_http();
    EXPECT_EQ(a->skin_download_id, -4);
    EXPECT_EQ(popup->text.ToStr().ToQString(), "errordownloadskininternet");

    a->skin_download_id = 31;
    popup->texture_object = VarType(int64_t(20400));
    Result(31, 0, 404);
    app_event_http();
    EXPECT_EQ(popup->text.ToStr().ToQString(), "errordownloadskinuser Alex") << "the user name without its line break";
    EXPECT_EQ(popup->texture_object.ToReal(), -4) << "the old skin is freed";
    EXPECT_EQ(CallCount("texture_free"), 1);
    EXPECT_EQ(CallCount("texture_create"), 0);
}

}  // namespace
}  // namespace CppProject
