// The screens drawn into a window-sized picture: the set-up card's place,
// colours and controls, the asset loading's stages one per frame ending on
// the home screen, and the home screen's empty state. The interface's
// controls are recording stand-ins here; the boxes and labels are real.
#include "tests/graphics/surface_draw_test.h"
#include "tests/builtins/test_draw_support.h"
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "scripts/app/screens/screens.h"
#include "scripts/app/step/app_step.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/ui/draw/ui_draw.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "scripts/app/recent/recent.h"
#include "scripts/app/window/window_draw.h"
#include "runtime/builtins/core/surface_builtins.h"

#include <cmath>

namespace CppProject {

namespace {

using Testing::StandInTable;

StringType S(const char* text) { return StringType::FromQString(QString::fromUtf8(text)); }

constexpr int W = 1280, H = 800;
constexpr int64_t Background = 0x302010, Panel = 0x605040;
const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Screens : public Testing::SurfaceDrawTest, public StandInTable {
  protected:
    Screens() : SurfaceDrawTest(QSize(W, H)) {}
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        Testing::QuietObjectEvents();
        a = new app();
        font = font_add(StringType::FromQString(dejaVu), 10, false, false, 32, 127);
        for (int64_t* f : {&a->font_medium_large, &a->font_text, &a->font_medium, &a->font_regular_small,
                           &a->font_medium_small, &a->interface_font, &a->font_regular_large})
            *f = font;
        a->window_width = W;
        a->window_height = H;
        a->interface_busy = VarType(StringType());
        a->popup_transition = StringType();
        color_level_middle = Background;
        color_level_top = Panel;
        current_step = 0;
        StandIn("text_get", [](const VarArgs& args) { return args[0]; });
        StandIn("draw_button_label", [this](const VarArgs& args) {
            return VarType(args[0].ToStr().ToQString() == clickButton);
        });
        StandIns({"draw_dropshadow", "draw_loading_bar", "scrollbar_draw", "draw_brand_veltrum", "draw_gradient",
                  "draw_pattern", "draw_divide", "draw_button_text", "draw_button_icon", "popup_switch",
                  "popup_newproject_clear", "project_load", "minecraft_assets_setup_pick_file",
                  "minecraft_assets_setup_build", "mc_assets_build_cancel", "minecraft_assets_setup_step",
                  "log", "error", "app_startup_interface",
                  "minecraft_assets_missing_toast", "setting_sound_play", "encoder_begin", "tab_control", "tab_next",
                  "draw_recent", "draw_textfield", "menu_settings_set"});
        mcSetup = McSetupState();
        mcSetup.installs = VarType(ArrType());
        mcSetup.message = VarType(StringType());
    }
    void TearDown() override {
        Restore();
        FinishDrawing();
        if (font > 0) font_delete(font);
        Object::Destroy(a);
        Object::FreeDestroyed();
        SurfaceDrawTest::TearDown();
    }
    // The arguments of the recorded calls of one script.
    std::vector<std::vector<VarType>> ArgsOf(const char* name) const {
        std::vector<std::vector<VarType>> out;
        for (const auto& c : Calls())
            if (c.name == name) out.push_back(c.args);
        return out;
    }
    QColor At(int x, int y) {
        FinishDrawing();
        return Pixel(x, y);
    }
    // Keeps the picture drawn so far among the test artefacts of the build.
    void Keep(const char* name) {
        FinishDrawing();
        QDir().mkpath("test-artefacts");
        target->ToImage().save(QStringLiteral("test-artefacts/%1.png").arg(QLatin1String(name)));
    }
    static QColor Rgb(int64_t c) { return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)); }

    app* a = nullptr;
    int64_t font = -1;
    QString clickButton;
};

TEST_F(Screens, TheSetUpCardIsCentredWithItsControlsAndAdvancesTheClock) {
    a->current_screen = S("mc_setup");
    window_draw_mc_setup();
    const int cx = W / 2 - 300, cy = H / 2 - 250;
    EXPECT_EQ(At(cx - 20, H / 2), Rgb(Background));
    EXPECT_EQ(At(cx + 300, cy + 10), Rgb(Panel));
    EXPECT_EQ(At(cx + 598, cy + 498), Rgb(Panel));
    EXPECT_EQ(At(cx + 602, cy + 250), Rgb(Background));
    EXPECT_EQ(current_step, 1);
    Keep("mc_setup_card");

    // Buttons: search row under the list, "without" at the lower left, the
    // build button right-aligned, disabled with no version chosen.
    const auto buttons = ArgsOf("draw_button_label");
    ASSERT_EQ(buttons.size(), 4u);
    const double lowerRow = cy + 500 - 56;
    EXPECT_EQ(buttons[2][0].ToStr().ToQString(), "mcsetupwithout");
    EXPECT_EQ(buttons[2][1].ToReal(), cx + 24);
    EXPECT_EQ(buttons[2][2].ToReal(), lowerRow);
    EXPECT_EQ(buttons[3][0].ToStr().ToQString(), "mcsetupbuild");
    EXPECT_EQ(buttons[3][1].ToReal(), cx + 576);
    EXPECT_EQ(buttons[3][7].ToReal(), 2) << "right edge at x";
    EXPECT_TRUE(buttons[3][8].ToBool()) << "disabled without a chosen version";
    EXPECT_EQ(buttons[3][5].ToReal(), 0) << "button kind 0";
    EXPECT_EQ(ArgsOf("scrollbar_draw").size(), 0u) << "no list, no scrollbar";
    EXPECT_EQ(buttons[0][2].ToReal(), buttons[1][2].ToReal()) << "the search buttons share a row";

    clickButton = "mcsetupwithout";
    window_draw_mc_setup();
    ASSERT_EQ(ArgsOf("minecraft_assets_setup_build").size(), 1u);
    EXPECT_EQ(ArgsOf("minecraft_assets_setup_build")[0][0].ToReal(), -1);
    EXPECT_EQ(current_step, 2);
}

TEST_F(Screens, AVersionRowIsChosenWhenTheButtonIsReleasedOverIt) {
    a->current_screen = S("mc_setup");
    ArrType installs;
    for (const char* v : {"1.20.4", "1.19.2"}) {
        ArrType row;
        row.Push(VarType(S(v)));
        row.Push(VarType(S("/games/client.jar")));
        row.Push(VarType(S("/games/")));
        installs.Push(VarType(row));
    }
    mcSetup.installs = VarType(installs);
    window_draw_mc_setup();
    // The rows start under the heading; the second row's middle.
    const double rowsTop = a->layout_y.ToReal();  // below the list: find the list's top from the scrollbar call
    const auto bars = ArgsOf("scrollbar_draw");
    ASSERT_EQ(bars.size(), 1u);
    const double listTop = bars[0][3].ToReal() - 2;
    EXPECT_GT(rowsTop, listTop);
    a->mouse_x = VarType(double(W / 2));
    a->mouse_y = VarType(listTop + 36 + 18);
    a->mouse_left_released = true;
    window_draw_mc_setup();
    EXPECT_EQ(mcSetup.selected, 1);
    EXPECT_EQ(a->mouse_cursor, -21);
    const auto buttons = ArgsOf("draw_button_label");
    EXPECT_FALSE(buttons.back()[8].ToBool()) << "the build button is enabled once a version is chosen";
}

TEST_F(Screens, TheBuildingViewShowsTheWholePercentage) {
    a->current_screen = S("mc_setup");
    mcSetup.state = S("build");
    mcSetup.buildVersion = VarType(S("1.20.4"));
    StandIn("mc_assets_build_status", [](const VarArgs&) {
        ArrType s;
        s.Push(VarType(S("running")));
        s.Push(VarType(0.427));
        s.Push(VarType(S("Reading textures")));
        return VarType(s);
    });
    window_draw_mc_setup();
    const auto bar = ArgsOf("draw_loading_bar");
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0][6].ToStr().ToQString(), "42%");
    EXPECT_EQ(bar[0][5].ToStr().ToQString(), "mcsetupbuilding");
    const auto buttons = ArgsOf("draw_button_label");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0][0].ToStr().ToQString(), "mcsetupcancel");
}

TEST_F(Screens, TheLoadingScreenRunsOneStagePerFrameAndEndsOnTheHomeScreen) {
    a->current_screen = S("load_assets");
    const char* stages[] = {"unzip", "biomes", "textures", "misc", "models", "blocks", "done"};
    int stage = 0;
    assets_load_stage = S("unzip");
    StandIn("minecraft_assets_load", [&](const VarArgs&) {
        // The first stage waits for five drawn frames.
        if (assets_load_stage.EqualCStr("unzip") && current_step < 5) return VarType(true);
        if (stage < 6) assets_load_stage = S(stages[++stage]);
        assets_load_progress = stage / 6.0;
        return VarType(true);
    });
    int frames = 0;
    while (a->current_screen.EqualCStr("load_assets") && frames < 40) {
        ClearCalls();
        window_draw_load_assets();
        ++frames;
        if (assets_load_stage.EqualCStr("exit") && frames > 1 && CallCount("draw_dropshadow") == 0 &&
            CallCount("app_startup_interface") == 0)
            EXPECT_EQ(CallCount("draw_brand_veltrum"), 0) << "the frame that finished shows only the cleared window";
    }
    EXPECT_TRUE(a->current_screen.EqualCStr("startup"));
    EXPECT_EQ(frames, 5 + 6 + 1) << "five waiting frames, one per stage, one cleared frame, then the switch";
    EXPECT_EQ(CallCount("app_startup_interface"), 1);
    EXPECT_EQ(CallCount("minecraft_assets_missing_toast"), 1);
    ASSERT_EQ(ArgsOf("setting_sound_play").size(), 1u);
    EXPECT_EQ(ArgsOf("setting_sound_play")[0][0].ToStr().ToQString(), "startup");
}

TEST_F(Screens, TheLoadingCardSitsInTheMiddleAndAFailedLoadEndsTheProgram) {
    a->current_screen = S("load_assets");
    assets_load_stage = S("textures");
    assets_load_progress = 0.5;
    StandIn("minecraft_assets_load", [](const VarArgs&) { return VarType(true); });
    window_draw_load_assets();
    const int x0 = W / 2 - 370, y0 = H / 2 - 225;
    EXPECT_EQ(At(x0 + 400, y0 + 200), Rgb(Panel));
    EXPECT_EQ(At(x0 - 10, y0 + 200), Rgb(Background));
    EXPECT_EQ(At(x0 + 100, y0 + 446), Rgb(color_accent)) << "the progress bar's filled half";
    ASSERT_EQ(ArgsOf("log").size(), 1u) << "the window is asked for the card's size on frame 0";
    EXPECT_EQ(ArgsOf("log")[0][0].ToStr().ToQString(), "Loading window size");

    StandIn("minecraft_assets_load", [](const VarArgs&) { return VarType(false); });
    ClearCalls();
    bool ended = false;
    try {
        window_draw_load_assets();
    } catch (const AppEndRequest&) {
        ended = true;
    }
    EXPECT_TRUE(ended) << "the program ends";
    ASSERT_EQ(ArgsOf("error").size(), 1u);
    EXPECT_EQ(ArgsOf("error")[0][0].ToStr().ToQString(), "errorloadassets");
    EXPECT_EQ(CallCount("draw_dropshadow"), 0);
}

TEST_F(Screens, TheHomeScreenWithoutRecentProjectsCentresItsButtonsUnderTheMessage) {
    a->current_screen = S("startup");
    a->recent_list = ds_list_create();
    a->recent_view = VarType(S("grid"));
    window_draw_startup();
    const auto buttons = ArgsOf("draw_button_label");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0][0].ToStr().ToQString(), "startupbrowse");
    EXPECT_EQ(buttons[1][0].ToStr().ToQString(), "startupnewproject");
    draw_set_font(font);
    const double browseW = double(string_width(S("startupbrowse"))) + 52;
    const double newW = double(string_width(S("startupnewproject"))) + 52;
    EXPECT_EQ(buttons[0][1].ToReal(), std::round(W * 0.5 - (browseW + newW) * 0.5));
    EXPECT_EQ(buttons[1][1].ToReal(), buttons[0][1].ToReal() + browseW + 24);
    EXPECT_EQ(buttons[0][2].ToReal(), 208 + 48);
    EXPECT_EQ(CallCount("draw_recent"), 0);
    EXPECT_EQ(CallCount("draw_button_icon"), 0) << "no display switch";
    EXPECT_EQ(CallCount("draw_textfield"), 0) << "no search field";
    // The message is drawn centred on y 208 in the large font.
    bool text = false;
    for (int x = W / 2 - 80; x < W / 2 + 80 && !text; ++x)
        text = At(x, 208) != Rgb(Background);
    EXPECT_TRUE(text);
    Keep("home_screen_empty");
    ds_list_destroy(a->recent_list);
}

TEST_F(Screens, TheHomeScreenListsRecentProjectsInACentredColumnAtMost1008Wide) {
    a->current_screen = S("startup");
    a->recent_list = ds_list_create();
    ds_list_insert(a->recent_list, 0, VarType(int64_t(12345)));
    a->recent_view = VarType(S("list"));
    a->recent_display_count = VarType(1.0);
    a->recent_search_textbox = VarType(int64_t(-4));
    a->window_width = 1500;
    window_draw_startup();
    const auto lists = ArgsOf("draw_recent");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0][2].ToReal(), 1008);
    EXPECT_EQ(lists[0][0].ToReal(), 1500 * 0.5 - 504);
    EXPECT_EQ(lists[0][3].ToReal(), 1 * 44 + 28) << "one row in the list view";
    EXPECT_EQ(CallCount("draw_textfield"), 1);
    ds_list_destroy(a->recent_list);
}

TEST_F(Screens, ARecordedProjectGetsAThumbnailOfItsOwnThatOutlivesTheProjects) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kept = ProgramFolder();
    SetProgramFolder(dir.path() + "/");
    QDir(dir.path()).mkpath("Data");
    QDir(dir.path()).mkpath("Film");
    QImage picture(240, 180, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.path() + "/Film/thumbnail.png"));
    a->recent_list = ds_list_create();
    a->recent_known_list = VarType(ds_list_create());
    a->recent_list_display = VarType(ds_list_create());
    a->recent_search_textbox = VarType(int64_t(-4));
    a->recent_sort = VarType(int64_t(0));
    a->project_file = VarType(StringType::FromQString(dir.path() + "/Film/Film.zbproject"));
    a->project_folder = StringType::FromQString(dir.path() + "/Film");
    a->project_name = VarType(S("Film"));
    a->project_thumbnail = -4;
    a->project_thumbnail_state = 1;
    a->current_screen = S("startup");
    StandIns({"debug", "texture_free", "render_start", "render_low", "render_done", "surface_save_lib"});

    recent_add();
    ASSERT_EQ(ds_list_size(a->recent_list), 1);
    obj_recent* entry = RecentEntry(ds_list_find_value(a->recent_list, 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(a->project_thumbnail_state, 0);
    EXPECT_GT(a->project_thumbnail, 0);
    EXPECT_GT(entry->thumbnail.ToReal(), 0);
    EXPECT_NE(entry->thumbnail.ToInt(), a->project_thumbnail) << "the entry's picture is its own texture";
    EXPECT_EQ(CallCount("render_start"), 0) << "a thumbnail on disk is not rendered again";
    EXPECT_EQ(entry->name.ToStr().ToQString(), "Film");
    EXPECT_GT(entry->last_opened.ToReal(), 40000);

    recent_destroy();
    ds_list_destroy(a->recent_list);
    ds_list_destroy(a->recent_known_list.ToInt());
    ds_list_destroy(a->recent_list_display.ToInt());
    SetProgramFolder(kept);
}

// The export screen's texts as "id(arguments)", so that the numbers show.
void TextsWithArguments(StandInTable& t) {
    t.StandIn("text_get", [](const VarArgs& args) {
        QStringList values;
        for (int64_t i = 1; i < args.Count(); ++i) values << args[i].ToStr().ToQString();
        return VarType(StringType::FromQString(args[0].ToStr().ToQString() + "(" + values.join(',') + ")"));
    });
}

TEST_F(Screens, TheTimeLeftReadsInHoursMinutesAndSeconds) {
    TextsWithArguments(*this);
    const std::pair<int64_t, const char*> cases[] = {
        {3725, "exporttimelefthour(1), exporttimeleftminutes(2) exporttimeleftand() exporttimeleftseconds(5)"},
        {61, "exporttimeleftminute(1) exporttimeleftand() exporttimeleftsecond(1)"},
        {7200, "exporttimelefthours(2), exporttimeleftseconds(0)"},
        {0, "exporttimeleftseconds(0)"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ExportTimeLeftText(seconds).ToQString(), text) << seconds;
}

class ExportScreen : public Screens {
  protected:
    void SetUp() override {
        Screens::SetUp();
        if (HasFatalFailure()) return;
        TextsWithArguments(*this);
        StandIn("export_update", [this](const VarArgs&) { return VarType(int64_t(running ? 1 : 0)); });
        StandIn("export_window_surface", [this](const VarArgs&) { return VarType(picture); });
        StandIn("export_window_sample_text", [](const VarArgs&) { return VarType("4/10"); });
        StandIns({"draw_surface_box_center", "tab_control_switch", "draw_switch"});
        movie = Make<obj_popup>();
        image = Make<obj_popup>();
        a->popup_exportmovie = movie->id;
        a->popup_exportimage = image->id;
        movie->movie_frame_rate = VarType(int64_t(30));
        a->project_tempo = VarType(int64_t(24));
        a->project_render_samples = VarType(int64_t(10));
        a->export_frame_start = VarType(int64_t(0));
        a->export_frame_end = VarType(int64_t(48));
        a->export_window_time = VarType(double(current_time()) - 10000);
        a->layout_width = VarType(200.0);
        taskbarProgress = TaskbarProgress();
    }
    void TearDown() override {
        for (Object* o : made) Object::Destroy(o);
        if (picture >= 0) surface_free(picture);
        Screens::TearDown();
    }
    template <class T>
    T* Make() {
        made.push_back(new T());
        return static_cast<T*>(made.back());
    }
    // The loading bar's arguments: x, y, width, height, progress, count, percentage.
    std::vector<VarType> Bar() const {
        const auto bars = ArgsOf("draw_loading_bar");
        return bars.size() == 1 ? bars[0] : std::vector<VarType>();
    }
    bool running = true;
    int64_t picture = -1;
    obj_popup *movie = nullptr, *image = nullptr;
    std::vector<Object*> made;
};

TEST_F(ExportScreen, AMovieShowsItsProgressOnTheBarTheTaskbarAndInACentredBox) {
    struct Case {
        int windowHeight;
        bool highQuality;
        double exportTime;
        double progress;
        const char* count;
    };
    // 48 frames at 24 a second, exported at 30: 60 frames; 600 samples in
    // high quality.
    const Case cases[] = {
        {800, false, 15, 0.25, "exportframe(1,60)"},
        {1200, true, 150, 0.25, "exportframe(1,60) (4/10)"},
        {800, true, 600, 1.0, "exportframe(1,60) (4/10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowHeight);
        ClearCalls();
        a->window_height = c.windowHeight;
        a->current_screen = S("export_movie");
        movie->high_quality = VarType(int64_t(c.highQuality ? 1 : 0));
        a->export_time = c.exportTime;
        window_draw_export();
        const double boxH = c.windowHeight >= 1000 ? 500 : c.windowHeight / 2;
        EXPECT_EQ(a->content_height.ToReal(), boxH);
        EXPECT_EQ(a->content_width.ToReal(), W / 2);
        EXPECT_EQ(a->content_x.ToReal(), W / 4);
        EXPECT_EQ(a->content_y.ToReal(), std::floor(c.windowHeight / 2 - boxH / 2));
        const auto bar = Bar();
        ASSERT_EQ(bar.size(), 7u);
        EXPECT_EQ(bar[1].ToReal(), a->content_y.ToReal() + boxH + 40);
        EXPECT_EQ(bar[2].ToReal(), W / 2) << "no picture: the bar is as wide as the box";
        EXPECT_DOUBLE_EQ(bar[4].ToReal(), c.progress);
        EXPECT_EQ(taskbarProgress.permille, int64_t(c.progress * 1000)) << "the taskbar shows the bar's fraction";
        EXPECT_EQ(bar[6].ToStr().ToQString(), QString("exportloading(%1)").arg(int(c.progress * 100)));
        EXPECT_EQ(bar[5].ToStr().ToQString(), c.count);
        EXPECT_EQ(ArgsOf("draw_switch").size(), 1u);
        EXPECT_TRUE(TextIs(a->interface_busy, ""));
    }
}

TEST_F(ExportScreen, AnImageWithoutHighQualityIsOnePictureWithoutACount) {
    a->current_screen = S("export_image");
    a->export_time = 0;
    window_draw_export();
    const auto bar = Bar();
    ASSERT_EQ(bar.size(), 7u);
    EXPECT_EQ(bar[4].ToReal(), 0);
    EXPECT_EQ(bar[5].ToStr().ToQString(), "");
    a->export_time = 1;
    ClearCalls();
    window_draw_export();
    EXPECT_EQ(Bar()[4].ToReal(), 1);
}

TEST_F(ExportScreen, ATempoOf0AndAnEmptyRangeGiveFiniteProgress) {
    a->current_screen = S("export_movie");
    a->project_tempo = VarType(int64_t(0));
    a->export_time = 30;
    window_draw_export();
    ASSERT_EQ(Bar().size(), 7u);
    EXPECT_TRUE(std::isfinite(Bar()[4].ToReal()));
    EXPECT_GT(Bar()[4].ToReal(), 0);
    a->export_frame_end = a->export_frame_start;
    ClearCalls();
    window_draw_export();
    EXPECT_EQ(Bar()[4].ToReal(), 0) << "nothing to export reads as not begun";
}

TEST_F(ExportScreen, AHiddenPreviewShowsItsNoticeAndTheBarKeepsTheBoxWidth) {
    a->current_screen = S("export_movie");
    a->export_time = 6;
    picture = surface_create(100, 400);  // narrower than the box
    window_draw_export();
    ASSERT_EQ(ArgsOf("draw_surface_box_center").size(), 1u);
    EXPECT_EQ(Bar()[2].ToReal(), 100) << "the bar as wide as the picture drawn 400 high";
    a->export_hide_preview = true;
    ClearCalls();
    window_draw_export();
    EXPECT_TRUE(ArgsOf("draw_surface_box_center").empty());
    EXPECT_EQ(Bar()[2].ToReal(), W / 2);
}

TEST_F(ExportScreen, AnExportThatEndedThisStepDrawsNothingMore) {
    a->current_screen = S("export_movie");
    running = false;
    window_draw_export();
    EXPECT_TRUE(ArgsOf("draw_loading_bar").empty());
    EXPECT_TRUE(ArgsOf("draw_switch").empty());
}

class WorldImport : public Screens {
  protected:
    void SetUp() override {
        Screens::SetUp();
        if (HasFatalFailure()) return;
        TextsWithArguments(*this);
        StandIn("world_import_has_selection", [this](const VarArgs&) { return VarType(selection); });
        StandIn("world_objects_options_height", [](const VarArgs&) { return VarType(120.0); });
        StandIn("world_import_get_selection_size", [](const VarArgs&) {
            ArrType size;
            for (int64_t v : {50, 20, 50}) size.Push(VarType(v));
            return VarType(size);
        });
        StandIn("surface_require", [](const VarArgs&) { return VarType(int64_t(-1)); });
        StandIn("world_import_view_empty", [](const VarArgs&) { return VarType(false); });
        StandIn("world_import_unread_text", [](const VarArgs&) { return VarType(StringType()); });
        StandIns({"world_import_update_surface", "draw_button_menu", "draw_divide_vertical", "world_objects_draw_options",
                  "world_import_cancel", "world_import_set_selection"});
        a->font_medium_huge = a->font_medium_large;
        a->toolbar_size = 28;
        a->world_import_dimension = S("overworld");
        a->world_import_world = StringType();
        a->world_import_world_name = VarType("No world");
        a->setting_world_import_filter_list = -4;
    }
    bool selection = false;
};

TEST_F(WorldImport, ThePreviewAndTheBoxItsLowerControlsCoverFollowTheLayout) {
    struct Case {
        const char* what;
        bool selection, objects, shortcuts;
    };
    const Case cases[] = {
        {"no selection", false, false, false},
        {"no selection, shortcut bar", false, false, true},
        {"a selection", true, false, false},
        {"a selection with world objects", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->setting_show_shortcuts_bar = c.shortcuts;
        a->world_import_objects = c.objects;
        const WorldImportLayout l = WorldImportLayoutFor(*a, c.selection);
        const double bar = c.shortcuts ? 28 : 0;
        EXPECT_EQ(l.previewTop, 28 + 40);
        EXPECT_EQ(l.previewHeight, H - 68 - bar);
        EXPECT_EQ(l.rowTop, H - 60 - 64 - bar) << "the Confirm row moves up with the shortcut bar";
        EXPECT_EQ(l.confirmX + l.confirmWidth * 0.5, W / 2) << "Confirm is centred";
        EXPECT_EQ(l.coveredHeight, l.optionsHeight + 64);
        EXPECT_EQ(l.coveredY + l.coveredHeight, l.rowTop + 64);
        if (!c.selection) {
            EXPECT_EQ(l.coveredWidth, 0);
            EXPECT_EQ(l.coveredX, W / 2);
        } else if (c.objects) {
            EXPECT_EQ(l.optionsHeight, 120);
            EXPECT_EQ(l.coveredX, std::min(l.confirmX, W / 2 - 300.0));
            EXPECT_EQ(l.coveredX + l.coveredWidth,
                      std::max(l.confirmX + l.confirmWidth + l.exportWidth + 16, W / 2 + 300.0));
        } else {
            EXPECT_EQ(l.coveredX, l.confirmX);
            EXPECT_EQ(l.coveredWidth, l.confirmWidth + l.exportWidth + 16);
        }
    }
}

TEST_F(WorldImport, TheScreenHandsThePreviewItsBoxesAndShowsTheSelectionsCounts) {
    selection = true;
    a->world_import_world = S("/saves/Castle");
    a->world_import_dimension = S("the_nether");
    window_draw_world_import();
    const auto update = ArgsOf("world_import_update_surface");
    ASSERT_EQ(update.size(), 1u);
    const WorldImportLayout l = WorldImportLayoutFor(*a, true);
    const double expected[] = {0, 68, W, l.previewHeight, std::trunc(l.coveredX), std::trunc(l.coveredY),
                               std::trunc(l.coveredWidth), l.coveredHeight};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(update[0][size_t(i)].type, VarType::TInteger) << i;
        EXPECT_EQ(update[0][size_t(i)].ToReal(), expected[i]) << i;
    }
    const auto menus = ArgsOf("draw_button_menu");
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1][6].ToStr().ToQString(), "worldimportthenether()");
    QStringList counts;
    for (const auto& c : Calls())
        if (c.name == "text_get" && c.args[0].ToStr().ToQString().startsWith("worldimportblocks")) {
            QStringList values;
            for (size_t i = 1; i < c.args.size(); ++i) values << c.args[i].ToStr().ToQString();
            counts << c.args[0].ToStr().ToQString() + ":" + values.join(',');
        }
    EXPECT_EQ(counts, (QStringList{"worldimportblockstotal:50000", "worldimportblockssizes:50,20,50"}));
    const auto buttons = ArgsOf("draw_button_label");
    QStringList names;
    for (const auto& b : buttons) names << b[0].ToStr().ToQString();
    EXPECT_EQ(names, (QStringList{"worldimportcancel", "worldimportselectionsmall", "worldimportselectionmedium",
                                  "worldimportselectionlarge", "worldimportconfirm", "worldimportexportschematic"}));
    EXPECT_FALSE(buttons[1][8].ToBool()) << "presets are enabled with a world";
    EXPECT_EQ(buttons[4][1].ToReal(), l.confirmX);
    EXPECT_EQ(buttons[5][1].ToReal(), l.confirmX + l.confirmWidth + 16);
    EXPECT_EQ(buttons[5][2].ToReal(), l.rowTop + 16);
    EXPECT_EQ(a->content_height.ToReal(), H) << "the content box ends as the whole window";
    Keep("world_import");
}

TEST_F(WorldImport, WithoutAWorldThePresetsAreDisabledAndAClickedPresetSelects) {
    window_draw_world_import();
    auto buttons = ArgsOf("draw_button_label");
    ASSERT_EQ(buttons.size(), 4u) << "no Confirm row without a selection";
    EXPECT_TRUE(buttons[2][8].ToBool());
    a->world_import_world = S("/saves/Castle");
    clickButton = "worldimportselectionmedium";
    ClearCalls();
    window_draw_world_import();
    const auto chosen = ArgsOf("world_import_set_selection");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0][0].ToStr().ToQString(), "medium");
}

}  // namespace
}  // namespace CppProject
