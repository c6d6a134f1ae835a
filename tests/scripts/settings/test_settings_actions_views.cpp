// Settings actions that act on the interface: returning to the home screen,
// switching the language, the viewports' optimisation, the secondary view
// and the mouse lock; and the log lines of reading the settings file.
#include "tests/scripts/settings/settings_fixture.h"

#include "runtime/log/log.h"
#include "runtime/core/map.h"

namespace CppProject {
namespace {

using Testing::NoEvent;
using Testing::SettingsTest;

std::vector<QString> called;

template <const char* Name>
VarType Note(int64_t, int64_t, const VarArgs& args) {
    called.push_back(QString::fromLatin1(Name) + (args.Count() > 0 ? ":" + args[0].ToStr().ToQString() : QString()));
    return VarType();
}

constexpr char ContextMenuClose[] = "context_menu_close", PopupClose[] = "popup_close",
               SearchClear[] = "recent_search_clear", RecentLoad[] = "recent_load", RecentScan[] = "recent_scan",
               VbufferDestroy[] = "vbuffer_destroy", UpdateShape[] = "tl_update_model_shape",
               TemplateName[] = "temp_update_display_name", TimelineName[] = "tl_update_type_name";

class InterfaceActions : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        settings_startup();
        called.clear();
        for (int64_t type : {obj_timeline::TypeNumber, obj_view::TypeNumber, obj_popup::TypeNumber}) {
            const TypeInfo* info = FindTypeInfo(type);
            for (const char* event : {info->createEvent, info->destroyEvent})
                if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&NoEvent, nullptr});
        }
    }
    void TearDown() override {
        for (Object* o : made) Object::Destroy(o);
        SettingsTest::TearDown();
    }
    template <class T>
    T* Make() {
        auto* o = new T();
        made.push_back(o);
        return o;
    }
    std::vector<Object*> made;
};

TEST_F(InterfaceActions, GoingHomeWithoutChangesClosesMenusAndRefreshesTheRecentList) {
    Replace("context_menu_close", &Note<ContextMenuClose>);
    Replace("popup_close", &Note<PopupClose>);
    Replace("recent_search_clear", &Note<SearchClear>);
    Replace("recent_load", &Note<RecentLoad>);
    Replace("recent_scan", &Note<RecentScan>);
    state->project_changed = 0;
    state->current_screen = StringType::FromQString("editor");
    state->interface_busy = VarType("timelinemove");
    state->settings_menu_ani = VarType(0.5);
    LogCapture log;
    action_setting_home_screen();
    EXPECT_EQ(state->current_screen.ToQString(), "startup");
    EXPECT_EQ(state->interface_busy, VarType(""));
    EXPECT_EQ(state->settings_menu_ani.ToReal(), 0);
    EXPECT_EQ(called, (std::vector<QString>{"context_menu_close", "popup_close", "recent_search_clear", "recent_load:0",
                                            "recent_scan"}));
    EXPECT_TRUE(log.Lines().contains("Returning to home screen"));
}

TEST_F(InterfaceActions, ALanguageSwitchRenewsKeptTextsAndSavesOnlyForAnExistingFile) {
    Replace("temp_update_display_name", &Note<TemplateName>);
    Replace("tl_update_type_name", &Note<TimelineName>);
    const VarType before = state->setting_language_filename;
    action_setting_language_load(VarType("/no/such/file.zblanguage"));
    EXPECT_EQ(state->setting_language_filename, before);
    EXPECT_TRUE(SettingsFile().isEmpty()) << "nothing is saved";

    Make<obj_timeline>();
    auto* popup = Make<obj_popup>();
    popup->name = VarType("exportmovie");
    const QString file = Data("Languages/other.zblanguage");
    Touch(file, R"({"exportmoviecaption": "Film"})");
    action_setting_language_load(VarType(StringType::FromQString(file)));
    EXPECT_EQ(state->setting_language_filename.ToStr().ToQString(), file);
    EXPECT_EQ(called, (std::vector<QString>{"tl_update_type_name"}));
    EXPECT_FALSE(popup->caption.ToStr().ToQString().isEmpty()) << "the caption is looked up again";
    EXPECT_TRUE(SettingsFile().contains("other.zblanguage")) << "written at once";
}

TEST_F(InterfaceActions, ViewportOptimisationRebuildsTheShapeBuffersOfTimelinesThatHaveThem) {
    Replace("vbuffer_destroy", &Note<VbufferDestroy>);
    Replace("tl_update_model_shape", &Note<UpdateShape>);
    auto* without = Make<obj_timeline>();
    without->model_shape_vbuffer_map = VarType(int64_t(-4));
    without->model_shape_alpha_map = -4;
    auto* with = Make<obj_timeline>();
    const int64_t buffers = ds_map_create(), alphas = ds_map_create();
    ds_map_add(buffers, VarType("head"), VarType(int64_t(11)));
    ds_map_add(buffers, VarType("body"), VarType(int64_t(12)));
    with->model_shape_vbuffer_map = VarType(buffers);
    with->model_shape_alpha_map = alphas;
    state->render_unchanged_frames = 3;

    action_setting_viewport_optimization(VarType(false));
    EXPECT_FALSE(state->setting_viewport_optimization.ToBool());
    EXPECT_EQ(state->render_unchanged_frames, 0);
    std::sort(called.begin(), called.end());
    EXPECT_EQ(called, (std::vector<QString>{"tl_update_model_shape", "vbuffer_destroy:11", "vbuffer_destroy:12"}));
    EXPECT_EQ(with->model_shape_vbuffer_map, VarType(int64_t(-4)));
    EXPECT_EQ(with->model_shape_alpha_map, -4);
    EXPECT_FALSE(ds_exists(VarType(buffers), 1));
    EXPECT_FALSE(ds_exists(VarType(alphas), 1));
}

TEST_F(InterfaceActions, TheSecondaryViewReturnsToItsRememberedPlace) {
    auto* view = Make<obj_view>();
    view->show = 0;
    view->location = StringType::FromQString("full");
    view->location_last = StringType::FromQString("right_bottom");
    state->view_second = view->id;
    action_setting_secondary_view();
    EXPECT_EQ(view->show, 1);
    EXPECT_EQ(view->location.ToQString(), "right_bottom");
    action_setting_secondary_view();
    EXPECT_EQ(view->show, 0);
}

// The file keeps what the views and export dialogs hold once they exist,
// and the settings they start from before.
TEST_F(InterfaceActions, TheWriterTakesTheLiveViewsAndExportDialogs) {
    settings_save();
    EXPECT_TRUE(SettingsFile().contains("\"view_main_location\": \"full\","));
    EXPECT_TRUE(SettingsFile().contains("\"exportmovie_format\": \"mp4\","));

    auto* view = Make<obj_view>();
    view->overlays = VarType(false);
    view->location = StringType::FromQString("left");
    state->view_main = view->id;
    state->view_split = 0.25;
    auto* movie = Make<obj_popup>();
    movie->movie_format = VarType("mov");
    movie->bit_rate = VarType(int64_t(8000000));
    state->popup_exportmovie = movie->id;
    state->setting_pelkwork_popup_hidden = VarType(false);
    auto* pelkwork = Make<obj_popup>();
    pelkwork->pelkwork_hidden = true;
    state->popup_pelkwork = pelkwork->id;
    settings_save();
    const QByteArray file = SettingsFile();
    for (const char* present : {"\"view_main_overlays\": false,", "\"view_main_location\": \"left\",",
                                "\"view_split\": 0.25,", "\"exportmovie_format\": \"mov\",",
                                "\"exportmovie_bit_rate\": 8000000,", "\"pelkwork_popup_hidden\": true"})
        EXPECT_TRUE(file.contains(present)) << present;
}

TEST_F(InterfaceActions, AFileOfANewerFormatIsNotReadAndSaysSo) {
    LogCapture log;
    StartWith(R"({"format": 30, "program": {"backup_time": 9}})");
    const QStringList lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("Loading settings: "); }));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("load_format"); }));
    log.Clear();
    StartWith(R"({"format": 29})");
    EXPECT_TRUE(log.Lines().contains("load_format: 29"));
}

}  // namespace
}  // namespace CppProject
