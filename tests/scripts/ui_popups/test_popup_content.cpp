// Popup contents driven through their controls: the world import filter's
// move buttons, the loading popup's bars and step, and the new project
// popup's folder that follows the typed name.
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/popups/popups.h"

#include "runtime/builtins/core/system_builtins.h"
#include "runtime/graphics/graphics_handler.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <QTemporaryDir>

namespace CppProject {

void action_toolbar_new();
void action_toolbar_save_as();

namespace {

using Testing::StepFixture;

QString S(const VarType& v) { return v.ToStr().ToQString(); }

std::vector<double> Values(int64_t list) {
    std::vector<double> out;
    for (int64_t i = 0; i < ds_list_size(list); ++i) out.push_back(ds_list_find_value(list, i).ToReal());
    return out;
}

class PopupContent : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        StandIns({"log", "tab_control", "tab_control_switch", "tab_control_togglebutton", "tab_control_sortlist",
                  "tab_control_loading", "tab_control_button_label", "tab_control_textfield", "tab_next",
                  "draw_switch", "togglebutton_add", "draw_togglebutton", "sortlist_draw", "draw_tooltip_label",
                  "draw_loading_bar", "draw_button_label", "draw_label_value", "action_tl_play_break",
                  "context_menu_close"});
        StandIn("draw_button_icon", [this](const VarArgs& args) {
            return VarType(int64_t(S(args[0]) == pressed ? 1 : 0));
        });
        StandIn("directory_name", [](const VarArgs&) { return VarType("Projects/"); });
        a->layout_x = a->layout_y = VarType(int64_t(0));
        a->layout_width = a->content_width = VarType(int64_t(576));
        a->layout_height = VarType(int64_t(400));
    }
    // The arguments of the script's first call since the calls were cleared.
    std::vector<VarType> ArgsOf(const char* script) {
        for (const auto& call : Calls())
            if (call.name == QLatin1String(script)) return call.args;
        return {};
    }
    void TearDown() override {
        if (textsMade) {
            for (int64_t id : {languageMaps.current, languageMaps.english}) ds_map_destroy(id);
            languageMaps = savedMaps;
            text_cache_clear();
        }
        StepFixture::TearDown();
    }
    // English texts for the ids given.
    void Texts(std::initializer_list<std::pair<const char*, const char*>> texts) {
        savedMaps = languageMaps;
        textsMade = true;
        languageMaps.english = ds_map_create();
        languageMaps.current = ds_map_create();
        for (const auto& [id, text] : texts)
            for (int64_t map : {languageMaps.english, languageMaps.current}) ds_map_add(map, VarType(id), VarType(text));
        text_cache_clear();
    }
    LanguageMaps savedMaps;
    bool textsMade = false;
    QString pressed;
};

TEST_F(PopupContent, AFilteredBlockGoesBackBetweenItsNeighbours) {
    StandIns({"sortlist_add", "sortlist_remove", "sortlist_update"});
    auto* all = Make<obj_sortlist>();
    all->list = ds_list_create();
    for (int64_t i : {0, 1, 2, 3, 4, 6, 7}) DsFindList(VarType(all->list))->Append(VarType(i));
    auto* filtered = Make<obj_sortlist>();
    a->filter_blocks_list = VarType(all->id);
    a->filter_filtered_list = VarType(filtered->id);
    a->setting_world_import_filter_list = ds_list_create();
    for (int64_t i : {9, 5, 5}) DsFindList(VarType(a->setting_world_import_filter_list))->Append(VarType(i));
    a->setting_world_import_filter_enabled = true;
    a->filter_blocks_selected = VarType(int64_t(-4));
    a->filter_filtered_selected = VarType(int64_t(5));

    pressed = "worldsettingsfilterleft";
    popup_worldsettings_draw();
    const auto add = ArgsOf("sortlist_add");
    ASSERT_EQ(add.size(), 3u);
    EXPECT_EQ(add[0].ToInt(), all->id);
    EXPECT_EQ(add[2].ToInt(), 5) << "between 4 and 6";
    EXPECT_EQ(Values(a->setting_world_import_filter_list), std::vector<double>{9}) << "every 5 leaves the filter";
    EXPECT_EQ(a->filter_filtered_selected.ToReal(), -4);

    ClearCalls();
    a->filter_blocks_selected = VarType(int64_t(2));
    pressed = "worldsettingsfilterright";
    popup_worldsettings_draw();
    EXPECT_EQ(ArgsOf("sortlist_add")[2].ToInt(), -1) << "appended to the filtered list";
    EXPECT_EQ(Values(a->setting_world_import_filter_list), (std::vector<double>{9, 2}));
    EXPECT_EQ(a->filter_blocks_selected.ToReal(), -4);

    ClearCalls();
    a->setting_world_import_filter_enabled = false;
    popup_worldsettings_draw();
    EXPECT_EQ(CallCount("draw_switch"), 3);
    EXPECT_EQ(CallCount("sortlist_draw"), 0) << "without the filter only the three switches";
}

TEST_F(PopupContent, TheLoadingBarsAndOneStepPerShownFrame) {
    Texts({{"loadingpercent", "%1%"}});
    app_startup_interface_popups();
    obj_popup& p = *LiveInstance<obj_popup>(VarType(a->popup_loading));
    a->popup = p.id;
    auto* resource = Make<obj_resource>();
    int steps = 0;
    StandIn("res_load_start", [&](const VarArgs&) {
        ++steps;
        return VarType();
    });
    p.target = VarType(resource->id);
    p.callback = Asset::IndexByName(QStringLiteral("res_load_start"));
    p.load_total = 4;
    p.load_progress = 0.5;
    while (LoadQueueSize() > 0) ds_priority_delete_max(LoadQueue());
    for (int i = 0; i < 3; ++i) ds_priority_add(LoadQueue(), VarType(int64_t(i + 1)), 0);

    a->popup_transition_amount = VarType(0.5);
    popup_loading_draw();
    EXPECT_EQ(steps, 0) << "no step while the popup opens";
    EXPECT_EQ(CallCount("draw_loading_bar"), 2);
    const auto queueBar = ArgsOf("draw_loading_bar");
    EXPECT_DOUBLE_EQ(queueBar[4].ToReal(), 0.375);
    EXPECT_EQ(S(queueBar[6]), QStringLiteral("37%"));
    EXPECT_EQ(CallCount("draw_button_label"), 0) << "no cancel for a resource pack";

    a->popup_transition_amount = VarType(int64_t(1));
    popup_loading_draw();
    EXPECT_EQ(steps, 1);

    ClearCalls();
    p.load_total = 1;
    popup_loading_draw();
    EXPECT_EQ(CallCount("draw_loading_bar"), 1) << "one load: only its own bar";

    StandIn("res_load_scenery");
    StandIn("load_cancel_scenery");
    StandIn("draw_button_label", [](const VarArgs& args) {
        return VarType(int64_t(S(args[0]) == QLatin1String("loadingcancel") ? 1 : 0));
    });
    p.callback = Asset::IndexByName(QStringLiteral("res_load_scenery"));
    popup_loading_draw();
    ASSERT_EQ(CallCount("load_cancel_scenery"), 1) << "scenery can be cancelled";
    EXPECT_EQ(ArgsOf("load_cancel_scenery")[0].ToInt(), resource->id);
    while (LoadQueueSize() > 0) ds_priority_delete_max(LoadQueue());
}

TEST_F(PopupContent, TheFolderFollowsTheNameAndStaysFree) {
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("Test"));
    a->setting_project_folder = StringType::FromQString(root.path() + QLatin1Char('/'));
    app_startup_interface_popups();
    obj_popup& p = *LiveInstance<obj_popup>(VarType(a->popup_newproject));
    a->popup = p.id;
    LiveInstance<obj_textbox>(VarType(p.tbx_name))->text = VarType("Test");
    p.folder = VarType("Film");
    bool edited = false;
    StandIn("draw_textfield", [&](const VarArgs& args) {
        return VarType(int64_t(edited && args[5].ToInt() == p.tbx_name ? 1 : 0));
    });
    popup_newproject_draw();
    EXPECT_EQ(S(p.folder), "Film") << "a free folder stays while the name is not edited";
    edited = true;
    ClearCalls();
    popup_newproject_draw();
    EXPECT_EQ(S(p.folder), "Test (2)");
    EXPECT_EQ(S(ArgsOf("draw_label_value")[5]), "../Projects/Test (2)");

    edited = false;
    QDir(root.path()).mkdir(QStringLiteral("Test (2)"));
    popup_newproject_draw();
    EXPECT_EQ(S(p.folder), "Test (3)") << "a folder made meanwhile is replaced at once";

    a->current_screen = StringType::FromCStr("startup");
    a->popup_switch_to = 12;
    StandIn("project_create");
    StandIn("draw_button_label", [](const VarArgs& args) {
        return VarType(int64_t(S(args[0]) == QLatin1String("newprojectcreate") ? 1 : 0));
    });
    popup_newproject_draw();
    EXPECT_EQ(CallCount("project_create"), 1);
    EXPECT_EQ(a->current_screen.ToQString(), "");
    EXPECT_EQ(a->popup_switch_to, -4);
}

TEST_F(PopupContent, OpeningClearsTheNameAndFolderAndKeepsTheRest) {
    Texts({{"newprojectnamedefault", "New project"}, {"saveascopy", "%1 (copy)"}});
    app_startup_interface_popups();
    obj_popup& created = *LiveInstance<obj_popup>(VarType(a->popup_newproject));
    LiveInstance<obj_textbox>(VarType(created.tbx_name))->text = VarType("Old");
    LiveInstance<obj_textbox>(VarType(created.tbx_author))->text = VarType("Ann");
    a->project_changed = 0;
    action_toolbar_new();
    EXPECT_EQ(a->popup, created.id);
    EXPECT_EQ(S(LiveInstance<obj_textbox>(VarType(created.tbx_name))->text), "New project");
    EXPECT_EQ(S(created.folder), "New project");
    EXPECT_EQ(S(LiveInstance<obj_textbox>(VarType(created.tbx_author))->text), "Ann");

    a->project_name = VarType("Film");
    a->project_folder = StringType::FromCStr("/work/Projects/Film folder");
    action_toolbar_save_as();
    obj_popup& saved = *LiveInstance<obj_popup>(VarType(a->popup_saveas));
    EXPECT_EQ(a->popup, saved.id);
    EXPECT_EQ(S(LiveInstance<obj_textbox>(VarType(saved.tbx_name))->text), "Film (copy)");
    EXPECT_EQ(S(saved.folder), "Film folder (copy)");
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

class WelcomePopup : public Testing::StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        previous = graphicsHandler;
        handler = std::make_unique<GraphicsApiHandler>();
        graphicsHandler = handler.get();
        StandIns({"log", "tab_control_button_label", "tab_next", "draw_label", "draw_checkbox", "draw_button_icon",
                  "draw_button_label", "open_url", "action_setting_program_mode", "action_tl_play_break",
                  "context_menu_close"});
        StandIn("file_exists_lib", [this](const VarArgs& args) {
            return VarType(installed.contains(QFileInfo(args[0].ToStr().ToQString()).fileName()));
        });
        app_startup_interface_popups();
        a->popup = a->popup_welcome;
        a->layout_x = a->layout_y = VarType(int64_t(12));
        a->layout_width = VarType(int64_t(536));
    }
    void TearDown() override {
        graphicsHandler = previous;
        handler.reset();
        StepFixture::TearDown();
    }
    // (name, right edge, disabled) of the language buttons in drawing order.
    QStringList Languages() {
        QStringList out;
        for (const auto& call : Calls())
            if (call.name == QLatin1String("draw_button_label") &&
                call.args[0].ToStr().ToQString().startsWith(QLatin1String("welcome")) && call.args[3].ToReal() == 80)
                out << QStringLiteral("%1@%2%3").arg(call.args[0].ToStr().ToQString()).arg(call.args[1].ToReal())
                           .arg(call.args[8].ToBool() ? QStringLiteral(" off") : QString());
        return out;
    }
    QStringList installed;
    GraphicsApiHandler* previous = nullptr;
    std::unique_ptr<GraphicsApiHandler> handler;
};

TEST_F(WelcomePopup, LanguageButtonsCloseUpAgainstTheRightEdge) {
    a->setting_language_filename = VarType(StringType::FromQString(ProgramFolder() + "Data/Languages/english.zblanguage"));
    popup_welcome_draw();
    EXPECT_EQ(Languages(), QStringList{"welcomeenglish@548 off"}) << "English is never skipped";

    installed = QStringList{"korean.zblanguage", "japanese.zblanguage", "chinese_simplified.zblanguage"};
    a->setting_language_filename = VarType(StringType::FromQString(ProgramFolder() + "Data/Languages/japanese.zblanguage"));
    ClearCalls();
    popup_welcome_draw();
    EXPECT_EQ(Languages(), (QStringList{"welcomechinese@548", "welcomejapanese@460 off", "welcomekorean@372",
                                        "welcomeenglish@284"}));
}

TEST_F(WelcomePopup, EveryControlTheInterfaceTestLooksForIsDrawn) {
    popup_welcome_draw();
    QStringList names;
    for (const auto& call : Calls())
        if (call.name.startsWith(QLatin1String("draw_"))) names << call.args[0].ToStr().ToQString();
    for (const char* name : {"welcomesite", "welcomeyoutube", "welcometwitter", "welcomediscord", "welcomedownload",
                             "welcomepatreon", "welcomeshowstartup", "welcomecontinue"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
}

TEST_F(WelcomePopup, TheChosenModeIsTheFilledButton) {
    for (double mode : {1.0, 0.0}) {
        a->setting_advanced_mode = mode;
        ClearCalls();
        popup_welcome_draw();
        for (const auto& call : Calls()) {
            if (call.name != QLatin1String("draw_button_label")) continue;
            const QString name = call.args[0].ToStr().ToQString();
            if (name == QLatin1String("settingsmodeadvanced")) EXPECT_EQ(call.args[5].ToInt(), mode > 0 ? 0 : 1);
            if (name == QLatin1String("settingsmodesimple")) EXPECT_EQ(call.args[5].ToInt(), mode > 0 ? 1 : 0);
        }
    }
}

}  // namespace
}  // namespace CppProject
