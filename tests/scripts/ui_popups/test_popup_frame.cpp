// The popup registry and the open popup's lifecycle: the creation defaults,
// every popup made at start-up with its fields, the show and hide animation,
// switching, the close script and the frame's height and drag.
#include "tests/scripts/app_step/step_fixture.h"

#include "project/objects/frame_delta.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/asset.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/popups/popups.h"

namespace CppProject {
namespace {

using Testing::StepFixture;

VarType Index(const char* script) { return VarType(Asset::IndexByName(QString::fromLatin1(script))); }

class Popups : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        StandIns({"draw_label", "draw_button_icon", "draw_dropshadow", "draw_box", "draw_outline", "log",
                  "action_tl_play_break", "context_menu_close", "settings_save", "world_import_apply_settings"});
        StandIn("ease", [](const VarArgs& args) { return args[1]; });
        // The content: 100 units of rows.
        StandIn("popup_about_draw", [this](const VarArgs&) {
            a->layout_y = VarType(a->layout_y.ToReal() + content);
            return VarType();
        });
        SetFrameDelta(1);
        a->popup = -4;
        a->popup_switch_to = -4;
        a->popup_transition = StringType();
        a->popup_transition_amount = VarType(int64_t(0));
        a->cover_amount = VarType(int64_t(0));
        a->interface_busy = VarType("");
        a->window_width = 1000;
        a->window_height = 800;
        a->setting_reduced_motion = 0;
        a->tab_collect = false;
    }
    int64_t Make(const char* name, int64_t height, const VarType& closeScript = VarType(int64_t(-4))) {
        VarType args[] = {VarType(name), Index("popup_about_draw"), VarType(int64_t(300)), VarType(height),
                          VarType(true), VarType(false), VarType(false), VarType(true), closeScript};
        return new_popup(VarArgs(std::begin(args), std::end(args)));
    }
    double content = 100;
    obj_popup& P(int64_t id) { return *LiveInstance<obj_popup>(VarType(id)); }
    double Ani() const { return a->popup_transition_amount.ToReal(); }
    // Frames until the animation stops (at most 100).
    int FramesUntilStill() {
        for (int frame = 1; frame <= 100; ++frame) {
            popup_draw();
            if (a->popup_transition.Length() == 0) return frame;
        }
        return -1;
    }
};

TEST_F(Popups, TrailingArgumentsTakeTheirDefaults) {
    const struct {
        std::vector<VarType> extra;
        bool noCaption, closeButton;
        double closeScript;
    } cases[] = {
        {{}, false, true, -4},
        {{VarType(true)}, true, false, -4},
        {{VarType(false)}, false, true, -4},
        {{VarType(false), VarType(false), VarType(false)}, false, false, -4},
        {{VarType(false), VarType(false), VarType(true), VarType(int64_t(42))}, false, true, 42},
    };
    for (const auto& c : cases) {
        std::vector<VarType> args{VarType("about"), Index("popup_about_draw"), VarType(int64_t(542)),
                                  VarType(int64_t(-4)), VarType(true)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        obj_popup& p = P(new_popup(VarArgs(args.data(), args.data() + args.size())));
        SCOPED_TRACE(c.extra.size());
        EXPECT_EQ(p.custom.ToBool(), c.noCaption);
        EXPECT_EQ(p.close_button.ToBool(), c.closeButton);
        EXPECT_EQ(p.close_script.ToReal(), c.closeScript);
        EXPECT_EQ(p.height_shown.ToReal(), -4);
        EXPECT_EQ(p.height_goal.ToReal(), 0);
        EXPECT_EQ(p.offset_x, 0);
        EXPECT_EQ(p.name.ToStr().ToQString(), "about");
        EXPECT_EQ(LiveInstance<obj_popup>(VarType(a->popup)), nullptr) << "creating does not show";
    }
}

TEST_F(Popups, StartUpMakesEveryPopupWithItsFields) {
    new_videoquality(VarType("best"), VarType(int64_t(5000000)));
    const int64_t high = new_videoquality(VarType("high"), VarType(int64_t(2500000)));
    a->setting_exportmovie_bit_rate = VarType(int64_t(2500000));
    a->setting_exportmovie_format = VarType("mov");
    a->setting_pelkwork_popup_hidden = VarType(true);
    app_startup_interface_popups();

    const struct {
        int64_t id;
        const char* name;
        double height;
        bool noCaption, closeButton;
    } rows[] = {{a->popup_welcome, "welcome", -4, false, true},
                {a->popup_about, "about", 480, true, true},
                {a->popup_newproject, "newproject", -4, false, true},
                {a->popup_saveas, "saveas", -4, false, true},
                {a->popup_loading, "loading", -4, true, false},
                {a->popup_physbake, "physbake", -4, false, false},
                {a->popup_downloadskin, "downloadskin", -4, false, true},
                {a->popup_importimage, "importimage", -4, false, true},
                {a->popup_importitemsheet, "importitemsheet", -4, false, true},
                {a->popup_scatter, "scatter", -4, false, true},
                {a->popup_kfstretch, "kfstretch", -4, false, true},
                {a->popup_textletters, "textletters", -4, false, true},
                {a->popup_randomize, "randomizevalues", -4, false, true},
                {a->popup_gltfimport, "gltfimport", -4, false, true},
                {a->popup_animimport, "animimport", -4, false, true},
                {a->popup_bbmodelimport, "bbmodelimport", -4, false, true},
                {a->popup_modelexport.ToInt(), "modelexport", -4, false, true},
                {a->popup_sceneexport.ToInt(), "sceneexport", -4, false, true},
                {a->popup_exportreport.ToInt(), "exportreport", -4, false, true},
                {a->popup_exportmovie, "exportmovie", -4, false, true},
                {a->popup_exportimage, "exportimage", -4, false, true},
                {a->popup_advanced, "advanced", -4, false, true},
                {a->popup_pelkwork, "pelkwork", -4, false, true},
                {a->popup_patterneditor, "patterneditor", -4, false, false},
                {a->popup_armor_editor, "armoreditor", -4, false, true}};
    int64_t previous = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        obj_popup* p = LiveInstance<obj_popup>(VarType(row.id));
        ASSERT_NE(p, nullptr);
        EXPECT_GT(p->id, previous) << "made in the table's order";
        previous = p->id;
        EXPECT_EQ(p->name.ToStr().ToQString(), QLatin1String(row.name));
        EXPECT_EQ(p->height.ToReal(), row.height);
        EXPECT_TRUE(p->block.ToBool());
        EXPECT_EQ(p->custom.ToBool(), row.noCaption);
        EXPECT_EQ(p->close_button.ToBool(), row.closeButton);
    }
    EXPECT_EQ(a->popup, -4);

    for (int64_t id : {a->popup_newproject, a->popup_saveas}) {
        const obj_popup& p = P(id);
        EXPECT_EQ(LiveInstance<obj_textbox>(VarType(p.tbx_name))->single_line, 1);
        EXPECT_EQ(LiveInstance<obj_textbox>(VarType(p.tbx_description))->single_line, 0);
    }
    EXPECT_NE(P(a->popup_newproject).tbx_name, P(a->popup_saveas).tbx_name) << "each popup has its own boxes";

    const obj_popup& movie = P(a->popup_exportmovie);
    EXPECT_EQ(movie.video_quality.ToInt(), high);
    EXPECT_DOUBLE_EQ(movie.bit_rate_custom, 2.5);
    EXPECT_EQ(movie.movie_format.ToStr().ToQString(), "mov");
    EXPECT_TRUE(movie.high_quality.ToBool()) << "the default of a setting never read";
    EXPECT_EQ(LiveInstance<obj_textbox>(VarType(movie.tbx_bit_rate))->suffix.ToStr().ToQString(), " Mbps");
    EXPECT_EQ(LiveInstance<obj_textbox>(VarType(P(a->popup_kfstretch).tbx_factor))->suffix.ToStr().ToQString(), "%");
    EXPECT_TRUE(P(a->popup_pelkwork).pelkwork_hidden);
    EXPECT_NE(LiveInstance<obj_preview>(VarType(P(a->popup_patterneditor).preview)), nullptr);
    EXPECT_NE(LiveInstance<obj_scrollbar>(VarType(P(a->popup_patterneditor).scrollbar)), nullptr);
    EXPECT_NE(LiveInstance<obj_preview>(VarType(P(a->popup_armor_editor).preview)), nullptr);
    EXPECT_GE(P(a->popup_importimage).file_list, 0);
}

TEST_F(Popups, AStoredBitRateNoPresetHasGivesTheCustomQuality) {
    new_videoquality(VarType("high"), VarType(int64_t(2500000)));
    a->setting_exportmovie_bit_rate = VarType(int64_t(20000000));
    app_startup_interface_popups();
    EXPECT_EQ(P(a->popup_exportmovie).video_quality.ToReal(), 0);
    EXPECT_DOUBLE_EQ(P(a->popup_exportmovie).bit_rate_custom, 20);
}

TEST_F(Popups, APopupAppearsIn14FramesOrOneWithReducedMotion) {
    const int64_t p = Make("about", -4);
    popup_show(VarType(p));
    EXPECT_EQ(a->popup, p);
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "popupabout");
    EXPECT_EQ(CallCount("action_tl_play_break"), 1);
    EXPECT_EQ(FramesUntilStill(), 14);
    EXPECT_EQ(Ani(), 1);
    popup_close();
    EXPECT_EQ(FramesUntilStill(), 14);
    EXPECT_EQ(a->popup, -4);

    a->setting_reduced_motion = 1;
    popup_show(VarType(p));
    EXPECT_EQ(FramesUntilStill(), 1);
    EXPECT_EQ(a->cover_amount.ToReal(), 1) << "the cover jumps too";
    popup_close();
    EXPECT_EQ(FramesUntilStill(), 1);
    EXPECT_EQ(a->cover_amount.ToReal(), 0);
}

TEST_F(Popups, TheCloseScriptRunsOnceAfterTheHideAndNeverAfterASwitch) {
    const int64_t first = Make("about", -4, Index("world_import_apply_settings"));
    const int64_t second = Make("welcome", -4);
    popup_show(VarType(first));
    FramesUntilStill();
    for (int i = 0; i < 40; ++i) popup_draw();
    EXPECT_EQ(a->cover_amount.ToReal(), 1);
    popup_switch(VarType(second));
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "popupwelcome");
    FramesUntilStill();
    EXPECT_EQ(a->cover_amount.ToReal(), 1) << "switching between blocking popups keeps the window dark";
    EXPECT_EQ(a->popup, second);
    FramesUntilStill();
    EXPECT_EQ(Ani(), 1);
    EXPECT_EQ(CallCount("world_import_apply_settings"), 0) << "left by a switch";
    EXPECT_EQ(CallCount("log"), 1) << "a switch logs no second show";

    popup_switch(VarType(first));
    for (int i = 0; i < 40; ++i) popup_draw();
    popup_close();
    for (int i = 0; i < 40; ++i) popup_draw();
    EXPECT_EQ(a->popup, -4);
    EXPECT_EQ(CallCount("world_import_apply_settings"), 1);
}

TEST_F(Popups, AShowDuringAHideOpensTheNewPopupInsteadOfFadingIt) {
    const int64_t first = Make("about", -4, Index("world_import_apply_settings"));
    const int64_t second = Make("welcome", -4);
    popup_show(VarType(first));
    FramesUntilStill();
    popup_close();
    popup_draw();
    popup_show(VarType(second));
    EXPECT_EQ(a->popup_transition.ToQString(), "show");
    FramesUntilStill();
    EXPECT_EQ(a->popup, second);
    EXPECT_EQ(Ani(), 1);
    EXPECT_EQ(CallCount("world_import_apply_settings"), 0);
}

TEST_F(Popups, ACloseWithNothingOpenFreesTheInterface) {
    a->interface_busy = VarType("popupabout");
    a->window_focus = VarType("field");
    popup_close();
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "");
    EXPECT_EQ(a->window_focus.ToStr().ToQString(), "");
    popup_draw();
    EXPECT_EQ(a->popup_transition.ToQString(), "");
}

TEST_F(Popups, TheBoxFollowsItsContentDownwardAndAFixedHeightStays) {
    const int64_t grows = Make("welcome", -4);
    popup_show(VarType(grows));
    FramesUntilStill();
    // 100 units of rows + 48 of caption and margins + 4 below.
    EXPECT_EQ(P(grows).height_shown.ToReal(), 152) << "while opening the box takes its height at once";
    EXPECT_EQ(P(grows).offset_y, 0);
    content = 300;
    popup_draw();
    popup_draw();
    EXPECT_DOUBLE_EQ(P(grows).height_shown.ToReal(), 152 + 200 / 4.0) << "a quarter of the way per frame";
    for (int i = 0; i < 200; ++i) popup_draw();
    EXPECT_NEAR(P(grows).height_shown.ToReal(), 352, 0.01);
    EXPECT_NEAR(P(grows).offset_y, 100, 0.01) << "the top edge stays; the box grows downward";
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "popupwelcome");

    popup_close();
    for (int i = 0; i < 40; ++i) popup_draw();
    const int64_t fixed = Make("about", 480);
    popup_show(VarType(fixed));
    for (int i = 0; i < 40; ++i) {
        popup_draw();
        EXPECT_EQ(P(fixed).height_shown.ToReal(), 480);
    }
}

TEST_F(Popups, ADragOfMoreThanTenUnitsMovesThePopupAndARelease) {
    const int64_t p = Make("about", 480);
    popup_show(VarType(p));
    FramesUntilStill();
    a->interface_busy = VarType("popupclick");
    a->mouse_left = true;
    a->mouse_drag_distance = 8;
    popup_draw();
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "popupclick") << "not moved far enough yet";
    a->mouse_drag_distance = 30;
    a->mouse_click_x = 500;
    a->mouse_click_y = 400;
    popup_draw();
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "popupmove");
    a->mouse_x = VarType(2000.0);
    a->mouse_y = VarType(420.0);
    popup_draw();
    EXPECT_EQ(P(p).offset_x, 1500);
    a->mouse_left = false;
    popup_draw();
    popup_draw();
    EXPECT_EQ(P(p).offset_x, 350) << "pushed back inside the window: (1000 - 300) / 2";
    EXPECT_EQ(P(p).offset_y, 20);
}

}  // namespace
}  // namespace CppProject
