// The idle decision, the window services (dropped files, caption, interface
// sizes, screen dispatch), the toast stack and the eased interface values.
#include "tests/scripts/app_step/step_fixture.h"

#include "project/objects/frame_delta.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/arr_type.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "scripts/app/step/app_step.h"
#include "scripts/app/window/window_draw.h"
#include "scripts/paint/drawing/drawing_state.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/toast/toast.h"

#include <cmath>
#include <functional>

namespace CppProject {
namespace {

using Testing::StepFixture;

StringType S(const char* text) { return StringType::FromQString(QString::fromUtf8(text)); }

class Idle : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        Still();
    }
    // A fresh program state where nothing moves.
    void Fresh() {
        Object::Destroy(a);
        Object::FreeDestroyed();
        a = new app();
        Still();
    }
    void Still() {
        a->current_screen = StringType();
        a->interface_busy = VarType(StringType());
        a->popup = -4;
        a->popup_transition_amount = VarType(int64_t(0));
        a->cover_amount = VarType(int64_t(0));
        a->timeline_scroll = VarType(int64_t(0));
        a->timeline_scroll_goal = VarType(int64_t(0));
        a->tip_alpha = VarType(int64_t(0));
        a->cam_work_zoom = VarType(100.0);
        a->cam_work_zoom_goal = VarType(100.0);
        a->view_main = -4;
    }

  public:
    using StepFixture::a;
    using StepFixture::Make;
};

TEST_F(Idle, AStillEditorIsIdleAndEachKindOfMotionKeepsTheFrameBusy) {
    ASSERT_TRUE(app_idle_ok()) << "nothing moves";
    struct Case {
        const char* what;
        std::function<void(app&)> set;
    };
    const Case cases[] = {
        {"another screen", [](app& s) { s.current_screen = S("mc_setup"); }},
        {"an interaction", [](app& s) { s.interface_busy = VarType(S("menu")); }},
        {"a popup", [](app& s) { s.popup = 12; }},
        {"playback", [](app& s) { s.timeline_playing = 1; }},
        {"text editing", [](app& s) { s.textbox_editing = true; }},
        {"a popup fading", [](app& s) { s.popup_transition_amount = VarType(0.2); }},
        {"the cover", [](app& s) { s.cover_amount = VarType(0.5); }},
        {"a settings menu", [](app& s) { s.settings_menu_name = S("startupsortby"); }},
        {"the bench animating", [](app& s) { s.bench_ani = S("show"); }},
        {"a physics job", [](app& s) { s.phys_job_active = true; }},
        {"the zoom easing", [](app& s) { s.cam_work_zoom_goal = VarType(120.0); }},
        {"the camera update skipped", [](app& s) { s.cam_work_update_skip = true; }},
        {"a possible double click", [](app& s) { s.mouse_click_count = 1; }},
        {"the backup notice", [](app& s) { s.backup_notice = 0.5; }},
        {"a thumbnail to record", [](app& s) { s.project_thumbnail_state = 1; }},
        {"a changed scene", [](app& s) { s.scene_changed = true; }},
        {"the timeline scrolling", [](app& s) { s.timeline_scroll_goal = VarType(40.0); }},
        {"a tooltip fading in", [](app& s) { s.tip_alpha = VarType(0.5); }},
        {"a theme fading", [](app& s) { s.theme_fade_until = current_time() + 10000; }},
    };
    for (const Case& c : cases) {
        Fresh();
        c.set(*a);
        EXPECT_FALSE(app_idle_ok()) << c.what;
    }
}

TEST_F(Idle, TheHomeScreenCanIdleAndALoadingQueueEntryKeepsItBusy) {
    a->current_screen = S("startup");
    EXPECT_TRUE(app_idle_ok());
    ds_priority_add(LoadQueue(), VarType(int64_t(5)), 2);
    EXPECT_FALSE(app_idle_ok());
    ds_priority_delete_max(LoadQueue());
    EXPECT_TRUE(app_idle_ok());
}

TEST_F(Idle, AnAnimatedBlockTextureKeepsExactlyOneCheckBusy) {
    a->block_texture_animated = true;
    EXPECT_FALSE(app_idle_ok());
    EXPECT_TRUE(app_idle_ok());
    // An earlier test returns first: the flag waits for the next check.
    a->block_texture_animated = true;
    a->popup = 3;
    EXPECT_FALSE(app_idle_ok());
    EXPECT_TRUE(a->block_texture_animated);
}

TEST_F(Idle, ToastsKeepTheFrameBusyUntilTheyHaveSettledForGood) {
    obj_toast* t = Make<obj_toast>();
    t->toast_x = t->toast_y = 500;
    t->dismiss_time = 100000000;
    EXPECT_TRUE(app_idle_ok()) << "a toast that stays until closed, in place";
    t->toast_x = 520;
    EXPECT_FALSE(app_idle_ok()) << "still sliding";
    t->toast_x = 500;
    t->dismiss_time = 4;
    EXPECT_FALSE(app_idle_ok()) << "it will close by itself";
}

TEST_F(Idle, AScrollbarShortOfItsGoalKeepsTheFrameBusy) {
    obj_scrollbar* bar = Make<obj_scrollbar>();
    bar->value = VarType(10.0);
    bar->value_goal = VarType(10.005);
    EXPECT_TRUE(app_idle_ok());
    bar->value_goal = VarType(12.0);
    EXPECT_FALSE(app_idle_ok());
}

// Motion that lives outside the program state: each case keeps the frame busy
// in its moving form and lets it idle once settled.
TEST_F(Idle, ParticlesInTheTemplateEditorADrawingMessageAndAnEasingScrollbarKeepItBusy) {
    struct Case {
        const char* what;
        std::function<void(Idle&, bool moving)> set;
    };
    const Case cases[] = {
        {"particles in the shown template editor",
         [](Idle& t, bool moving) {
             auto* tab = t.Make<obj_tab>();
             tab->show = 1;
             t.a->template_editor_tab = tab->id;
             auto* temp = t.Make<obj_template>();
             temp->type = VarType(int64_t(moving ? 6 : 1));
             temp_edit = temp->id;
         }},
        {"a drawing message",
         [](Idle&, bool moving) {
             drawing_message = S("Pick a drawing");
             drawing_message_time = current_time() - (moving ? 1000 : 3600);
         }},
        {"a scrollbar's eased value",
         [](Idle& t, bool moving) {
             auto* eased = t.Make<value_animation>();
             eased->value = VarType(1.0);
             eased->value_ease = VarType(moving ? 0.5 : 1.0);
             auto* bar = t.Make<obj_scrollbar>();
             bar->value = bar->value_goal = VarType(3.0);
             bar->bar_ani = eased->id;
         }},
    };
    for (const Case& c : cases) {
        for (bool moving : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (moving ? ", moving" : ", settled"));
            TearDown();
            SetUp();
            c.set(*this, moving);
            EXPECT_EQ(app_idle_ok(), !moving);
            drawing_message = StringType();
            temp_edit = -4;
        }
    }
}

class ViewOptimisation : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        a->setting_viewport_optimization = VarType(int64_t(1));
        a->interface_busy = VarType(StringType());
        a->cam_work_zoom = VarType(100.0);
        a->timeline_marker = VarType(int64_t(0));
        a->template_editor_tab = -4;
        view = Make<obj_view>();
        a->view_main = view->id;
        render_check_zoom = 0;
        view_unchanged_frames = 0;
    }
    // Renders the main view n times as the view update does: a check, then
    // one more render counted.
    double Renders(int n) {
        double count = 0;
        for (int i = 0; i < n; ++i) {
            count = check_to_render(VarType(view->id));
            view_unchanged_frames += 1;
        }
        return count;
    }
    obj_view* view = nullptr;
};

TEST_F(ViewOptimisation, AStillSceneCountsUpAndEachChangedInputRestartsTheCount) {
    EXPECT_EQ(Renders(1), 0) << "the first check restarts";
    EXPECT_EQ(Renders(3), 3);
    struct Case {
        const char* what;
        std::function<void(app&)> change;
        bool restarts;
    };
    const Case cases[] = {
        {"an undo", [](app& s) { s.history_position += 1; }, true},
        {"the marker moved", [](app& s) { s.timeline_marker = VarType(int64_t(12)); }, true},
        {"the work camera zoomed", [](app& s) { s.cam_work_zoom = VarType(90.0); }, true},
        {"a gizmo dragged", [](app& s) { s.interface_busy = VarType(S("viewcontrol")); }, true},
        {"the left button held outside the timeline", [](app& s) { s.mouse_left = true; }, true},
        {"text edited", [](app& s) { s.textbox_editing = true; }, true},
        {"a context menu open", [](app& s) { s.interface_busy = VarType(S("contextmenu")); }, false},
        {"an export popup open", [](app& s) { s.interface_busy = VarType(S("popupexportmovie")); }, false},
        {"dragging in the timeline",
         [](app& s) {
             s.interface_busy = VarType(S("timelinedrag"));
             s.mouse_left = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Renders(5);
        c.change(*a);
        EXPECT_EQ(Renders(1), c.restarts ? 0 : 5);
    }
}

TEST_F(ViewOptimisation, OffItIsMinusOneAndOtherViewsOnlyKeepTheirCountInBounds) {
    a->setting_viewport_optimization = VarType(int64_t(0));
    EXPECT_EQ(check_to_render(VarType(view->id)), -1);
    EXPECT_EQ(view_unchanged_frames, -1);
    a->setting_viewport_optimization = VarType(int64_t(1));
    auto* second = Make<obj_view>();
    view_unchanged_frames = 500;
    a->history_position += 1;
    EXPECT_EQ(check_to_render(VarType(second->id)), 90) << "a second view changes nothing but the bounds";
    view_unchanged_frames = -200;
    EXPECT_EQ(check_to_render(VarType(second->id)), -90);
}

class Windows : public StepFixture {
  protected:
    // The layers drawn, in order, without the window question.
    QString Drawn() const {
        QStringList names = CallNames();
        names.removeAll("window_get_current");
        return names.join(' ');
    }
};

TEST_F(Windows, ADropLandsOnlyAsOneFileOfAKnownExtensionWhileNothingIsInProgress) {
    struct Case {
        std::vector<const char*> files;
        const char* busy;
        bool accepted;
    };
    const Case cases[] = {
        {{"/p/Film.zbproject"}, "", true},
        {{"/p/FILM.ZBPROJECT"}, "", true},
        {{"/p/song.flac"}, "", true},
        {{"/p/notes.txt"}, "", false},
        {{"/p/README"}, "", false},
        {{"/p/a.png", "/p/b.png"}, "", false},
        {{"/p/a.png"}, "timelinedrag", false},
        {{"/p/.zbproject.bak"}, "", false},
    };
    for (const Case& c : cases) {
        ArrType files;
        for (const char* f : c.files) files.Push(VarType(S(f)));
        a->interface_busy = VarType(S(c.busy));
        EXPECT_EQ(window_drop_enter(VarType(files)), c.accepted) << c.files.front() << " busy " << c.busy;
    }
    a->interface_busy = VarType(int64_t(0));
    ArrType one;
    one.Push(VarType(S("/p/a.png")));
    EXPECT_FALSE(window_drop_enter(VarType(one))) << "a busy state that is no text refuses";
}

TEST_F(Windows, TheInterfaceSizesFollowTheWindowHeightAndTheCompactSettings) {
    struct Case {
        double height;
        int64_t mode;
        double setting;
        double large, normal, compact;
    };
    const Case cases[] = {
        {901, -1, 0, 32, 24, 0}, {900, -1, 0, 24, 20, 1}, {901, -1, 1, 24, 20, 1},
        {500, 0, 1, 32, 24, 0},  {1200, 1, 0, 24, 20, 1},
    };
    for (const Case& c : cases) {
        a->window_height = c.height;
        a->interface_compact_mode = VarType(c.mode);
        a->setting_interface_compact = c.setting;
        app_update_interface();
        EXPECT_EQ(a->ui_height_large, c.large) << c.height << " " << c.mode;
        EXPECT_EQ(a->ui_height, c.normal);
        EXPECT_EQ(a->ui_compact, c.compact);
    }
}

TEST_F(Windows, EachScreenDrawsItsOwnLayersInOrder) {
    StandIn("window_get_current", [](const VarArgs&) { return VarType(int64_t(0)); });
    const char* layers[] = {"window_draw_load_assets", "window_draw_mc_setup", "window_draw_export",
                            "window_draw_startup",     "window_draw_cover",    "window_draw_toasts",
                            "popup_draw",              "menu_settings_draw",   "menu_draw",
                            "context_menu_draw",       "tip_draw",             "help_popup_draw",
                            "debug_info_draw",         "window_draw_world_import", "toolbar_draw",
                            "shortcut_bar_draw",       "panel_area_draw",      "bench_draw",
                            "window_draw_timeline_move", "encoder_handoff_draw", "encoder_draw"};
    for (const char* l : layers) StandIn(l);
    const QStringList overlays{"menu_settings_draw", "menu_draw", "context_menu_draw", "tip_draw", "help_popup_draw",
                               "debug_info_draw"};
    struct Case {
        const char* screen;
        QStringList expected;
    };
    const Case cases[] = {
        {"load_assets", {"window_draw_load_assets"}},
        {"mc_setup", {"window_draw_mc_setup"}},
        {"export_movie", {"window_draw_export"}},
        {"startup", QStringList{"window_draw_startup", "window_draw_cover", "window_draw_toasts", "popup_draw"} + overlays},
        {"", QStringList{"panel_area_draw", "toolbar_draw", "shortcut_bar_draw", "bench_draw", "window_draw_cover",
                         "window_draw_timeline_move", "encoder_handoff_draw", "window_draw_toasts", "popup_draw"} +
                 overlays},
    };
    for (const Case& c : cases) {
        a->current_screen = S(c.screen);
        a->menu = -4;
        a->popup = -4;
        ClearCalls();
        window_draw();
        EXPECT_EQ(Drawn(), c.expected.join(' ')) << c.screen;
    }
    // With a popup shown and no drop-down open the menu layer goes under
    // the cover and the popup.
    a->current_screen = StringType();
    a->popup = 7;
    ClearCalls();
    window_draw();
    const QStringList names = CallNames();
    EXPECT_EQ(names.count("menu_draw"), 1);
    EXPECT_LT(names.indexOf("menu_draw"), names.indexOf("window_draw_cover"));
    a->encoder_mode = VarType(int64_t(1));
    a->popup = -4;
    ClearCalls();
    window_draw();
    EXPECT_EQ(Drawn(), (QStringList{"encoder_draw"} + overlays).join(' ')) << "the encoder shows no popups or toasts";
}

TEST_F(Windows, AClosedPopOutWindowGivesItsContentBackAndIsForgotten) {
    StandIns({"panel_tab_list_add", "tab_window_closed", "context_menu_close"});
    const int64_t keptList = window_id_list;
    window_id_list = ds_list_create();
    for (int64_t w : {1, 2, 3}) ds_list_insert(window_id_list, ds_list_size(window_id_list), VarType(w));
    obj_view* second = Make<obj_view>();
    second->show = 1;
    a->view_second = second->id;
    obj_tab* timeline = Make<obj_tab>();
    timeline->panel_last = VarType(int64_t(777));
    a->timeline_tab = VarType(timeline->id);
    a->menu_list = ds_list_create();
    obj_menu* here = Make<obj_menu>();
    here->menu_window = 1;
    obj_menu* main = Make<obj_menu>();
    main->menu_window = 0;
    ds_list_insert(a->menu_list, 0, VarType(here->id));
    ds_list_insert(a->menu_list, 1, VarType(main->id));
    a->menu = here->id;
    a->interface_busy = VarType(S("menu"));
    a->tip_window = 1;
    a->tip_show = true;
    a->tip_alpha = VarType(1.0);

    EXPECT_TRUE(window_exists(1));
    window_event_closed(1);
    EXPECT_EQ(second->show, 0);
    EXPECT_FALSE(window_exists(1));
    EXPECT_FALSE(here->IsLive());
    EXPECT_TRUE(main->IsLive()) << "the main window's menu stays";
    EXPECT_EQ(ds_list_size(a->menu_list), 1);
    EXPECT_TRUE(a->interface_busy.ToStr().ToQString().isEmpty()) << "the menu's interaction ends with it";
    EXPECT_FALSE(a->tip_show);

    window_event_closed(2);
    ASSERT_EQ(CallCount("panel_tab_list_add"), 1);
    EXPECT_EQ(Calls().back().args.at(0).ToReal(), 777) << "back to its home panel";
    EXPECT_EQ(Calls().back().args.at(1).ToReal(), 0) << "at the front";
    window_event_closed(3);
    EXPECT_EQ(CallCount("tab_window_closed"), 1);
    EXPECT_EQ(ds_list_size(window_id_list), 0);
    ds_list_destroy(a->menu_list);
    ds_list_destroy(window_id_list);
    window_id_list = keptList;
}

class Toasts : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        toasts_startup();
        a->window_height = 600;
        SetFrameDelta(1);
    }
    void TearDown() override {
        ds_list_destroy(a->toast_list);
        StepFixture::TearDown();
    }
    obj_toast* Toast(double height) {
        obj_toast* t = Make<obj_toast>();
        t->toast_height = height;
        t->toast_x = t->toast_y = 600;
        ds_list_add_value(a->toast_list, t->id);
        return t;
    }
    static void ds_list_add_value(int64_t list, int64_t id) { ds_list_insert(list, ds_list_size(list), VarType(id)); }
};

TEST_F(Toasts, TheStackSitsAboveTheLowerEdgeNewestLowestAndClosesAGapAfterAFade) {
    obj_toast* oldest = Toast(40);
    obj_toast* middle = Toast(30);
    obj_toast* newest = Toast(50);
    app_update_toasts();
    EXPECT_EQ(newest->toast_y, 600 - 66);
    EXPECT_EQ(middle->toast_y, 600 - 66 - 46);
    EXPECT_EQ(oldest->toast_y, 600 - 66 - 46 - 56);
    EXPECT_NEAR(newest->toast_x, 600 - 66 / 2.5, 1e-9) << "eases 1 / 2.5 of the way per 60 Hz frame";

    middle->removed = true;
    app_update_toasts();
    EXPECT_EQ(oldest->toast_y, 600 - 66 - 56) << "the closing toast leaves the stack at once";
    int steps = 1;
    while (middle->IsLive() && steps < 30) {
        app_update_toasts();
        ++steps;
    }
    EXPECT_EQ(steps, 11) << "alpha falls by 0.1 a step and the toast closes once below 0";
    EXPECT_EQ(ds_list_size(a->toast_list), 2);
}

TEST_F(Toasts, WithReducedMotionAClosingToastGoesOnTheNextStep) {
    obj_toast* t = Toast(40);
    a->setting_reduced_motion = 1;
    t->removed = true;
    app_update_toasts();
    EXPECT_FALSE(t->IsLive());
}

TEST_F(Toasts, AButtonsScriptRunsOnceWithItsArgumentUnlessThatIsNone) {
    StandIn("action_toolbar_save");
    const int64_t script = Asset::IndexByName("action_toolbar_save");
    a->toast_script = VarType(script);
    a->toast_value = VarType(int64_t(7));
    app_update_toasts();
    app_update_toasts();
    ASSERT_EQ(CallCount("action_toolbar_save"), 1);
    ASSERT_EQ(Calls().front().args.size(), 1u);
    EXPECT_EQ(Calls().front().args[0].ToReal(), 7);
    a->toast_script = VarType(script);
    a->toast_value = VarType(int64_t(-4));
    app_update_toasts();
    ASSERT_EQ(CallCount("action_toolbar_save"), 2);
    EXPECT_TRUE(Calls().back().args.empty());
}

TEST_F(Toasts, ToastsStayClickableAboveAPopupWhoseBusyStateComesBack) {
    StandIn("ease", [](const VarArgs& args) { return args[1]; });
    QString busyWhileDrawn;
    StandIn("toast_draw", [&](const VarArgs&) {
        busyWhileDrawn = a->interface_busy.ToStr().ToQString();
        return VarType();
    });
    Toast(40);
    app_update_toasts();
    obj_popup* popup = Make<obj_popup>();
    popup->name = VarType(S("newproject"));
    a->popup = popup->id;
    a->interface_busy = VarType(S("popupnewproject"));
    window_draw_toasts();
    EXPECT_EQ(CallCount("toast_draw"), 1);
    EXPECT_TRUE(busyWhileDrawn.isEmpty());
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "popupnewproject");
}

using Eased = StepFixture;

TEST_F(Eased, TheTimelineScrollEasesAndSnapsAndUnrequestedAnimationsRetire) {
    a->current_screen = StringType();
    a->timeline_scroll = VarType(0.0);
    a->timeline_scroll_goal = VarType(40.0);
    app_update_micro_animations();
    EXPECT_NEAR(a->timeline_scroll.ToReal(), 10, 1e-9) << "a quarter of the gap at full rate";
    a->timeline_scroll = VarType(40 - 0.00005);
    app_update_micro_animations();
    EXPECT_TRUE(a->timeline_scroll == a->timeline_scroll_goal);

    micro_animation* m = nullptr;
    try {
        m = new micro_animation(VarType(S("test_button")));
    } catch (const QString& e) {
        FAIL() << e.toStdString();
    }
    const int64_t id = m->id;
    try {
        for (int i = 0; i < 181; ++i) app_update_micro_animations();
    } catch (const QString& e) {
        FAIL() << e.toStdString();
    }
    EXPECT_NE(Asset::Find(id, AssetKey(AssetKind::Object, micro_animation::TypeNumber)), nullptr)
        << "181 steps without a request: still there";
    app_update_micro_animations();
    auto* gone = static_cast<micro_animation*>(Asset::Find(id, AssetKey(AssetKind::Object, micro_animation::TypeNumber)));
    EXPECT_TRUE(!gone || !gone->IsLive()) << "retired on the step after";
}

TEST_F(Eased, ABackupWaitsForQuietAndAProjectAndFadesItsNoticeInAndOut) {
    StandIn("project_backup");
    a->interface_busy = VarType(StringType());
    a->project_folder = S("/p/Film");
    a->setting_backup = true;
    a->backup_next_time = 1;
    SetFrameDelta(1);
    int steps = 0;
    while (CallCount("project_backup") == 0 && steps < 100) {
        app_update_backup();
        ++steps;
    }
    EXPECT_GE(steps, 25) << "the notice fades in over 25 steps before the backup";
    EXPECT_LE(steps, 26);
    EXPECT_EQ(a->backup_notice, 4);
    a->interface_busy = VarType(S("timelinedrag"));
    ClearCalls();
    for (int i = 0; i < 200; ++i) app_update_backup();
    EXPECT_EQ(CallCount("project_backup"), 0) << "never during an interaction";
    EXPECT_EQ(a->backup_notice, 0);
}

TEST_F(Eased, AProjectOfTempo0AndAClockThatCountedNoFramesYetGiveFiniteValues) {
    StandIn("tl_sound_hold", [](const VarArgs& args) { return args[1]; });
    a->project_tempo = VarType(int64_t(0));
    a->timeline_playing = 1;
    a->timeline_play_start = VarType(0.0);
    a->timeline_play_start_time = double(current_time() - 500);
    a->timeline_region_end = VarType(int64_t(-4));
    app_update_play();
    EXPECT_TRUE(std::isfinite(a->timeline_marker.ToReal()));
    EXPECT_NEAR(a->timeline_marker.ToReal(), 0.5, 0.2) << "a tempo of 0 plays one frame a second";
    app_update_animate(false);
    EXPECT_TRUE(std::isfinite(a->scene_ticks));

    // The double-click clock before the frame rate was first counted.
    EXPECT_EQ(FrameMilliseconds(0), 1000.0 / double(std::max<int64_t>(1, target_frame_rate)));
    EXPECT_EQ(FrameMilliseconds(50), 20);
}

}  // namespace
}  // namespace CppProject
