// The export popups' rows as the controls receive them: the odd-size error
// of a movie and the buttons it disables, the image popup taking any size,
// and the rows that come and go with the format and the presets.
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/graphics/graphics_handler.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/popups/popups.h"

#include <memory>

namespace CppProject {
namespace {

using Testing::StepFixture;

class ExportDraw : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        previous = graphicsHandler;
        handler = std::make_unique<GraphicsApiHandler>();
        graphicsHandler = handler.get();
        StandIns({"log", "tab_control_menu", "tab_control_checkbox", "tab_control_switch", "tab_control_dragger",
                  "tab_control_textfield_group", "tab_control_button_label", "tab_next", "draw_button_menu",
                  "draw_button_icon", "textfield_group_add", "draw_textfield_group", "draw_tooltip_label",
                  "draw_switch", "draw_checkbox", "draw_button_label", "draw_label", "draw_dragger"});
        StandIn("encoder_can_send", [](const VarArgs&) { return VarType(true); });
        new_videoquality(VarType("high"), VarType(int64_t(2500000)));
        app_startup_interface_popups();
        a->layout_x = a->layout_y = VarType(int64_t(0));
        a->layout_width = VarType(int64_t(326));
        a->project_video_template = VarType(int64_t(0));
    }
    void TearDown() override {
        graphicsHandler = previous;
        handler.reset();
        StepFixture::TearDown();
    }
    void Draw(int64_t popup, const char* format, int64_t width, int64_t height) {
        a->popup = popup;
        if (format) LiveInstance<obj_popup>(VarType(popup))->movie_format = VarType(format);
        a->project_video_width = VarType(width);
        a->project_video_height = VarType(height);
        ClearCalls();
        if (popup == a->popup_exportmovie)
            popup_exportmovie_draw();
        else
            popup_exportimage_draw();
    }
    // The disabled flag a label button was drawn with.
    bool Disabled(const char* name) {
        for (const auto& call : Calls())
            if (call.name == QLatin1String("draw_button_label") && call.args[0].ToStr().ToQString() == QLatin1String(name))
                return call.args[8].ToBool();
        ADD_FAILURE() << name << " was not drawn";
        return false;
    }
    QStringList Named(const char* control) {
        QStringList names;
        for (const auto& call : Calls())
            if (call.name == QLatin1String(control)) names << call.args[0].ToStr().ToQString();
        return names;
    }
    GraphicsApiHandler* previous = nullptr;
    std::unique_ptr<GraphicsApiHandler> handler;
};

TEST_F(ExportDraw, AnOddMovieSizeShowsTheErrorAndDisablesBothButtons) {
    Draw(a->popup_exportmovie, "mp4", 1921, 1080);
    EXPECT_TRUE(Named("draw_tooltip_label").contains("exportmovievideosizecustomerror"));
    EXPECT_TRUE(Disabled("exportmoviesave"));
    EXPECT_TRUE(Disabled("exportpagebackground"));

    Draw(a->popup_exportmovie, "wmv", 1921, 1080);
    EXPECT_FALSE(Named("draw_tooltip_label").contains("exportmovievideosizecustomerror"));
    EXPECT_FALSE(Disabled("exportmoviesave"));
    EXPECT_FALSE(Disabled("exportpagebackground"));

    Draw(a->popup_exportimage, nullptr, 1921, 1081);
    EXPECT_TRUE(Named("draw_tooltip_label").isEmpty());
    EXPECT_FALSE(Disabled("exportimagesave"));
}

TEST_F(ExportDraw, TheBackgroundButtonWaitsForTheEncoder) {
    StandIn("encoder_can_send", [](const VarArgs&) { return VarType(false); });
    Draw(a->popup_exportmovie, "mp4", 1920, 1080);
    EXPECT_FALSE(Disabled("exportmoviesave"));
    EXPECT_TRUE(Disabled("exportpagebackground"));
}

TEST_F(ExportDraw, RowsFollowTheFormatAndThePresets) {
    Draw(a->popup_exportmovie, "mp4", 1920, 1080);
    EXPECT_TRUE(Named("draw_checkbox").contains("exportmovielegacyformat"));
    EXPECT_TRUE(Named("draw_checkbox").contains("exportmovieincludeaudio"));
    EXPECT_TRUE(Named("draw_dragger").isEmpty()) << "a preset quality and a preset frame rate";
    bool mbps = false;
    for (const auto& call : Calls())
        if (call.name == QLatin1String("draw_label")) mbps |= call.args[0].ToStr().ToQString() == QLatin1String("2.5 Mbps");
    EXPECT_TRUE(mbps) << Named("draw_label").join(", ").toStdString();

    obj_popup* movie = LiveInstance<obj_popup>(VarType(a->popup_exportmovie));
    movie->remove_background = VarType(true);
    movie->video_quality = VarType(int64_t(0));
    movie->movie_frame_rate = VarType(int64_t(0));
    Draw(a->popup_exportmovie, "png", 1920, 1080);
    EXPECT_FALSE(Named("draw_checkbox").contains("exportmovielegacyformat"));
    EXPECT_FALSE(Named("draw_checkbox").contains("exportmovieincludeaudio"));
    EXPECT_TRUE(Named("draw_checkbox").contains("exportmovieremovebackground"));
    EXPECT_TRUE(Named("draw_tooltip_label").contains("exportimageblendmodewarning"));
    EXPECT_EQ(Named("draw_dragger"), QStringList{"exportmovieframespersecond"}) << "no bit rate for pictures";

    a->project_video_template =
        VarType(new_videotemplate(VarType("fhd_1080p"), VarType(int64_t(1920)), VarType(int64_t(1080))));
    Draw(a->popup_exportmovie, "mp4", 1921, 1080);
    EXPECT_TRUE(Named("textfield_group_add").isEmpty()) << "the custom rows only for a custom size";
    for (const auto& call : Calls())
        if (call.name == QLatin1String("draw_button_menu") &&
            call.args[0].ToStr().ToQString() == QLatin1String("exportmovievideosize"))
            EXPECT_TRUE(call.args[7].ToStr().ToQString().endsWith(" (1920x1080)")) << call.args[7].ToStr().ToQString().toStdString();
    EXPECT_TRUE(Disabled("exportmoviesave")) << "the error holds whatever the size mode";
}

}  // namespace
}  // namespace CppProject
