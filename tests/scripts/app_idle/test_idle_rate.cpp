// The idle rate with the real shell and the real step, draw and idle
// decision on a still home screen: the program drops to its idle rate, a key
// press brings it back at once, and once quiet again it idles again. The
// shell's counters tell it. The screen's own drawing and the editor updates
// of areas not built into the program yet are no-op stand-ins.
#include "generated/project/objects/object_types.h"
#include "project/tables/asset_table.h"
#include "runtime/app/app_handler.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/app_window.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/ui/toast/toast.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace CppProject {
int64_t app_idle_info(int64_t kind);
}

using namespace CppProject;

namespace {

// This program's own path, for the copy the scenario runs in.
const char* programPath = "/proc/self/exe";

VarType Nothing(int64_t, int64_t, const VarArgs&) { return VarType(); }

// The home screen, still: nothing in progress, nothing moving.
VarType Create(int64_t, int64_t, const VarArgs&) {
    app& a = *AppInstance;
    a.current_screen = StringType::FromQString("startup");
    a.interface_busy = VarType(StringType());
    a.popup = -4;
    a.popup_transition = StringType();
    a.popup_transition_amount = VarType(0.0);
    a.cover_amount = VarType(0.0);
    a.timeline_scroll = a.timeline_scroll_goal = VarType(0.0);
    a.tip_alpha = VarType(0.0);
    a.cam_work_focus = VarType(VecType(0.0, 0.0, 16.0));
    a.cam_work_zoom = a.cam_work_zoom_goal = VarType(100.0);
    a.cam_work_angle_xy = VarType(315.0);
    a.cam_work_angle_z = VarType(5.0);
    a.project_name = VarType(StringType());
    a.tab_list = 0;
    a.textbox_select_next = VarType(int64_t(-1));
    toasts_startup();
    return VarType();
}

struct Counters {
    int64_t entries = 0, exits = 0;
};

Counters Read() {
    return {app_idle_info(1), app_idle_info(2) + app_idle_info(3) + app_idle_info(4)};
}

// The scenario, run in a copy of this program in a folder of its own (the
// shell keeps its data folder beside the program). It prints what it saw.
void RunScenario() {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("ZB_IDLE", "1");
    qputenv("ZB_NO_FATAL_DIALOG", "1");
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
    if (!CreateAssetTable()) std::exit(2);
    ScriptNamed("app_event_create")->callable.function = Create;
    ScriptNamed("world_import_get_saves_dir")->callable.function = Nothing;
    for (const char* name :
         {"model_edit_update", "mesh_uv_step", "painter_update", "update_step", "workspace_update", "render_queue_update",
          "encoder_handoff_step", "drawing_mode_update", "onion_update", "app_update_lists",
          "minecraft_update_patterns", "minecraft_update_armor", "kf_stretch_keys", "mesh_edit_ui_keys",
          "window_draw_startup", "popup_draw", "menu_settings_draw", "menu_draw", "context_menu_draw", "tip_draw",
          "help_popup_draw", "debug_info_draw", "app_event_game_end"})
        if (Script* s = ScriptNamed(name); s && !s->callable.IsBound()) s->callable.function = Nothing;
    // The home screen's own drawing needs the interface's controls.
    ScriptNamed("window_draw_startup")->callable.function = Nothing;
    ScriptNamed("app_event_game_end")->callable.function = [](int64_t, int64_t, const VarArgs&) { return VarType(true); };

    static int argc = 1;
    static char name[] = "test_idle_rate";
    static char* argv[] = {name, nullptr};
    new AppHandler(argc, argv);

    // Polled, not timed: each phase waits for its counter (a loaded machine
    // draws slowly), with a generous limit.
    Counters beforeKey, afterKey, atEnd;
    bool appMade = false;
    int phase = 0, polls = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++polls;
        const Counters now = Read();
        if (phase == 0 && now.entries >= 1) {
            appMade = AppInstance != nullptr;
            beforeKey = now;
            QWidget* target = appHandler->mainWindow;
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
            phase = 1;
        } else if (phase == 1 && now.exits > beforeKey.exits) {
            afterKey = now;
            phase = 2;
        } else if (phase == 2 && now.entries > afterKey.entries) {
            atEnd = now;
            phase = 3;
        }
        if (phase == 3 || polls > 1200) {
            poll.stop();
            appHandler->mainWindow->close();
            QCoreApplication::quit();
        }
    });
    poll.start(50);
    QApplication::exec();

    std::printf("IDLE-RESULT %d %d %lld %lld %lld %lld %lld\n", int(appMade), phase, (long long)beforeKey.entries,
                (long long)beforeKey.exits, (long long)afterKey.entries, (long long)afterKey.exits,
                (long long)atEnd.entries);
    std::fflush(stdout);
    std::_Exit(0);
}

TEST(IdleRate, AStillHomeScreenIdlesAndAKeyPressBringsTheFullRateBack) {
    if (qEnvironmentVariableIsSet("ZB_IDLE_SCENARIO")) RunScenario();
    // The shell's OpenGL 4.5 context needs a display: the tests run under Xvfb.
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.path() + "/test_scripts_app_idle";
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(programPath), program));
    QFile(program).setPermissions(QFile(program).permissions() | QFileDevice::ExeUser);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZB_IDLE_SCENARIO", "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir.path());
    child.start(program, {"--gtest_filter=IdleRate.*"});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the scenario did not end";
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const int at = out.indexOf("IDLE-RESULT ");
    ASSERT_GE(at, 0) << out.toStdString() << QString::fromLocal8Bit(child.readAllStandardError()).toStdString();
    const QStringList v = out.mid(at + 12).section('\n', 0, 0).split(' ');
    ASSERT_EQ(v.size(), 7);
    const int phase = v[1].toInt();
    const long long beforeEntries = v[2].toLongLong(), beforeExits = v[3].toLongLong();
    const long long afterEntries = v[4].toLongLong(), afterExits = v[5].toLongLong();
    EXPECT_EQ(v[0], "1") << "the first tick made the app object";
    ASSERT_GE(phase, 1) << "a still home screen drops to the idle rate";
    EXPECT_GE(beforeEntries, 1);
    ASSERT_GE(phase, 2) << "the key press leaves the idle rate";
    EXPECT_EQ(afterExits, beforeExits + 1) << "once";
    EXPECT_EQ(afterEntries, beforeEntries) << "and stays at the full rate for a while";
    EXPECT_EQ(phase, 3) << "quiet again, it idles again";
}

}  // namespace
