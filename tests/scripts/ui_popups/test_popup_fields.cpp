// The rules behind the popups' fields: the project folder name, the movie
// size error, the bit rate in Mbit/s, the movie export's value actions, the
// loading queue's share and the world import filter's lists.
#include "tests/scripts/app_step/step_fixture.h"

#include "project/objects/frame_delta.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/popups/popups.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>

namespace CppProject {

void action_toolbar_exportmovie_video_quality(const VarType& value);
void action_toolbar_exportmovie_bit_rate(const VarType& value, const VarType& add);
void action_toolbar_exportmovie_frame_rate(const VarType& value);
void action_toolbar_exportmovie_framespersecond(const VarType& value, const VarType& add);
void action_toolbar_exportmovie_watermark();
void action_encoder_background_movie();

namespace {

using Testing::StepFixture;

TEST(ProjectFolderName, ForbiddenCharactersBlanksAndTakenNames) {
    QTemporaryDir root;
    const QString parent = root.path() + QLatin1Char('/');
    for (const char* taken : {"Test", "Test (2)", "New project"}) QDir(root.path()).mkdir(QLatin1String(taken));
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"Test", "Test (3)"},
        {"A/B:C?", "A_B_C_"},
        {"Trip   ", "Trip"},
        {"", "New project (2)"},
        {"  ", "New project (2)"},
        {".", "New project (2)"},
        {"..", "New project (2)"},
        {"Tab\there\nnow", "Tab_here_now"},
        {"<*|\"\\>", "______"},
        {"Film.v2", "Film.v2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectFolderName(QString::fromUtf8(c.typed), QStringLiteral("New project"), parent),
                  QString::fromUtf8(c.expected))
            << c.typed;
    QDir(root.path()).mkdir(QStringLiteral("Film.v2"));
    EXPECT_EQ(ProjectFolderName(QStringLiteral("Film.v2"), QStringLiteral("x"), parent), QStringLiteral("Film (2).v2"))
        << "the number goes before the extension";
}

TEST(MovieSizeError, EvenSizesForMp4AndMovOnly) {
    const struct {
        const char* format;
        int64_t width, height;
        bool error;
    } cases[] = {{"mp4", 1921, 1080, true}, {"mov", 1920, 1081, true}, {"mp4", 1920, 1080, false},
                 {"wmv", 1921, 1081, false}, {"png", 1921, 1081, false}, {"mov", 2, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(MovieSizeError(VarType(c.format), VarType(c.width), VarType(c.height)), c.error)
            << c.format << " " << c.width << "x" << c.height;
}

TEST(BitRateMbps, OneDecimal) {
    const struct {
        double bits, mbps;
    } cases[] = {{2500000, 2.5}, {5000000, 5}, {350000, 0.4}, {20000000, 20}, {40000, 0}, {1234567, 1.2}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(BitRateMbps(c.bits), c.mbps) << c.bits;
}

TEST(LoadQueueProgress, ShareDoneOfTheQueue) {
    const struct {
        double total, waiting, current, share, totalAfter;
    } cases[] = {
        {4, 3, 0.5, 0.375, 4},
        {4, 3, 1, 0.25, 4},  // a finished load not yet moved on counts once
        {2, 5, 0, 0, 5},     // queued later: the total grows, the bar never goes below 0
        {4, 1, 0.9, 0.975, 4},
    };
    for (const auto& c : cases) {
        double total = c.total;
        EXPECT_DOUBLE_EQ(LoadQueueProgress(total, c.waiting, c.current), c.share);
        EXPECT_EQ(total, c.totalAfter);
    }
}

class ExportActions : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        StandIns({"log", "action_tl_play_break", "context_menu_close"});
        high = new_videoquality(VarType("high"), VarType(int64_t(2500000)));
        app_startup_interface_popups();
        a->popup = a->popup_exportmovie;
        movie = LiveInstance<obj_popup>(VarType(a->popup_exportmovie));
    }
    int64_t high = -4;
    obj_popup* movie = nullptr;
};

TEST_F(ExportActions, QualityPresetsAndTheCustomBitRate) {
    action_toolbar_exportmovie_video_quality(VarType(int64_t(0)));
    EXPECT_DOUBLE_EQ(movie->bit_rate_custom, 2.5) << "custom starts from the preset's rate";
    action_toolbar_exportmovie_bit_rate(VarType(1000.0), VarType(int64_t(1)));
    EXPECT_DOUBLE_EQ(movie->bit_rate_custom, 500);
    EXPECT_EQ(movie->bit_rate.ToReal(), 500000000);
    action_toolbar_exportmovie_bit_rate(VarType(0.0), VarType(int64_t(0)));
    EXPECT_DOUBLE_EQ(movie->bit_rate_custom, 0.1);
    EXPECT_EQ(movie->bit_rate.ToReal(), 100000);
    action_toolbar_exportmovie_video_quality(VarType(high));
    EXPECT_EQ(movie->bit_rate.ToReal(), 2500000);
    EXPECT_EQ(movie->video_quality.ToInt(), high);
}

TEST_F(ExportActions, FrameRatesStayAtLeastOneWithUnlimitedValues) {
    a->setting_unlimited_values = 1;
    action_toolbar_exportmovie_frame_rate(VarType(int64_t(60)));
    EXPECT_EQ(movie->movie_fps.ToReal(), 60);
    action_toolbar_exportmovie_frame_rate(VarType(int64_t(0)));
    EXPECT_EQ(movie->movie_fps.ToReal(), 60) << "the custom item keeps the rate";
    action_toolbar_exportmovie_framespersecond(VarType(-100.0), VarType(int64_t(1)));
    EXPECT_EQ(movie->movie_fps.ToReal(), 1);
    action_toolbar_exportmovie_framespersecond(VarType(0.0), VarType(int64_t(0)));
    EXPECT_EQ(movie->movie_fps.ToReal(), 1);
    action_toolbar_exportmovie_framespersecond(VarType(24.4), VarType(int64_t(0)));
    EXPECT_EQ(movie->movie_fps.ToReal(), 24);
    const bool before = movie->watermark.ToBool();
    action_toolbar_exportmovie_watermark();
    EXPECT_EQ(movie->watermark.ToBool(), !before);
}

TEST_F(ExportActions, TheBackgroundJobGetsThePathAsChosen) {
    StandIn("encoder_can_send", [](const VarArgs&) { return VarType(true); });
    StandIn("file_dialog_save_movie_mp4", [](const VarArgs&) { return VarType("/home/me/Films/take/one.mp4"); });
    StandIn("encoder_job_create", [](const VarArgs& args) { return args[1]; });
    StandIn("encoder_request_add");
    movie->movie_format = VarType("mp4");
    action_encoder_background_movie();
    ASSERT_EQ(CallCount("encoder_request_add"), 1);
    EXPECT_EQ(a->popup_transition.ToQString(), "hide") << "the popup closes";
    for (const auto& call : Calls())
        if (call.name == QLatin1String("encoder_job_create")) {
            EXPECT_EQ(call.args[0].ToStr().ToQString(), "movie");
            EXPECT_EQ(call.args[1].ToStr().ToQString(), "/home/me/Films/take/one.mp4");
        }

    ClearCalls();
    StandIn("encoder_can_send", [](const VarArgs&) { return VarType(false); });
    action_encoder_background_movie();
    EXPECT_EQ(CallCount("file_dialog_save_movie_mp4"), 0);
    EXPECT_EQ(CallCount("encoder_request_add"), 0);
}

}  // namespace
}  // namespace CppProject

namespace CppProject {

bool encoder_can_send();
void action_tl_play_break();

namespace {

class Handover : public Testing::StepFixture {};

TEST_F(Handover, TheEncoderTakesAJobOnlyFromASavedIdleProject) {
    QTemporaryDir folder;
    const auto reset = [&] {
        a->project_folder = StringType::FromQString(folder.path());
        a->current_screen = StringType();
        a->phys_bake_running = false;
        a->encoder_requests = ds_list_create();
    };
    reset();
    EXPECT_TRUE(encoder_can_send());
    const std::function<void()> blocks[] = {
        [&] { a->project_folder = StringType(); },
        [&] { a->project_folder = StringType::FromQString(folder.path() + QStringLiteral("/gone")); },
        [&] { a->current_screen = StringType::FromCStr("export_movie"); },
        [&] { a->phys_bake_running = true; },
        [&] { DsFindList(VarType(a->encoder_requests))->Append(VarType("job")); },
    };
    for (size_t i = 0; i < std::size(blocks); ++i) {
        reset();
        blocks[i]();
        EXPECT_FALSE(encoder_can_send()) << i;
    }
}

TEST_F(Handover, ABreakStopsOnlyARunningPlayback) {
    a->timeline_playing = 1;
    action_tl_play_break();
    EXPECT_EQ(a->timeline_playing, 0);
    action_tl_play_break();
    EXPECT_EQ(a->timeline_playing, 0);
}

}  // namespace
}  // namespace CppProject
