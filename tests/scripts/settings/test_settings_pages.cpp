// The settings pages' rows: which controls each page draws, in which order,
// for which settings, and which rows come and go with a setting. The
// interface's controls are stood in for by a recorder of the calls.
#include "tests/scripts/settings/settings_fixture.h"

#include "runtime/core/map.h"

#include <array>
#include <utility>

namespace CppProject {
namespace {

using Testing::SettingsTest;

constexpr std::array Controls = {
    "tab_control", "tab_control_switch", "tab_control_dragger", "tab_control_menu", "tab_control_meter",
    "tab_control_togglebutton", "tab_control_button_label", "tab_control_menu_caption", "tab_next",
    "tab_collapse_start", "tab_collapse_end", "draw_switch", "draw_dragger", "draw_meter", "draw_button_collapse",
    "draw_button_icon", "draw_button_label", "draw_button_menu", "draw_button_accent", "draw_togglebutton",
    "togglebutton_add", "draw_tooltip_label", "draw_label_value", "draw_minecraft_heading", "draw_keybind",
    "draw_image", "tip_set", "string_wrap", "minecraft_assets_info", "string_limit", "tab_control_textfield",
    "draw_textfield"};

struct Call {
    QString script;
    VarType first;  // the first argument: the control's name or text id
    std::vector<VarType> args;
};
std::vector<Call> calls;
VarType assetsInfo("");  // what minecraft_assets_info answers

template <size_t N>
VarType Record(int64_t, int64_t, const VarArgs& args) {
    std::vector<VarType> all;
    for (int64_t i = 0; i < args.Count(); ++i) all.push_back(args[i]);
    calls.push_back({QString::fromLatin1(Controls[N]), args[0], all});
    if (QLatin1String(Controls[N]) == QLatin1String("string_wrap")) return args[0];
    if (QLatin1String(Controls[N]) == QLatin1String("minecraft_assets_info")) return assetsInfo;
    return VarType(false);
}

class SettingsPages : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        [this]<size_t... N>(std::index_sequence<N...>) {
            (Replace(Controls[N], &Record<N>), ...);
        }(std::make_index_sequence<Controls.size()>());
        settings_startup();
        calls.clear();
        assetsInfo = VarType("");
    }
    // The first arguments of every call of one control, in order.
    std::vector<QString> Named(const char* script) const {
        std::vector<QString> out;
        for (const Call& c : calls)
            if (c.script == QLatin1String(script)) out.push_back(c.first.ToStr().ToQString());
        return out;
    }
    // The arguments of the call of a control with that name.
    std::vector<VarType> Args(const char* script, const char* name) const {
        for (const Call& c : calls)
            if (c.script == QLatin1String(script) && c.first == VarType(name)) return c.args;
        ADD_FAILURE() << "no " << script << " named " << name;
        return {};
    }
    int Count(const char* script) const { return int(Named(script).size()); }
    bool Drew(const char* script, const char* name) const {
        for (const QString& n : Named(script))
            if (n == QLatin1String(name)) return true;
        return false;
    }
    void Open(const char* section, bool open) {
        DsFindMap(VarType(collapse_map))->Set(VarType(section), DsEntry(VarType(open)));
    }
};

TEST_F(SettingsPages, TheProgramPageShowsSectionRowsOnlyWhileTheirSwitchIsOnAndTheSectionOpen) {
    state->setting_backup = true;
    Open("backup", false);
    tab_settings_program();
    EXPECT_FALSE(Drew("draw_dragger", "settingsbackuptime"));
    EXPECT_EQ(Named("draw_dragger"), (std::vector<QString>{"settingscamworkpov", "settingsgizmossize"}));
    EXPECT_EQ(Named("draw_button_collapse"),
              (std::vector<QString>{"backup", "watermark", "soundstartup", "sounddone"}));
    EXPECT_EQ(Named("draw_switch"), (std::vector<QString>{"settingsspawncameras", "settingssceneryremoveedges",
                                                          "settingsviewportoptimization", "settingsunstablefeatures",
                                                          "settingsupdatecheck", "settingsupdateauto",
                                                          "settingsupdatebeta"}))
        << "simple mode: no unlimited values row; the updates section last";
    EXPECT_TRUE(Drew("draw_tooltip_label", "settingsmodesimpletip"));

    calls.clear();
    Open("backup", true);
    state->setting_advanced_mode = 1;
    tab_settings_program();
    EXPECT_EQ(Named("draw_dragger"), (std::vector<QString>{"settingscamworkpov", "settingsgizmossize",
                                                          "settingsbackuptime", "settingsbackupamount"}));
    EXPECT_TRUE(Drew("draw_switch", "settingsunlimitedvalues"));
    EXPECT_TRUE(Drew("draw_tooltip_label", "settingsmodeadvancedtip"));
    EXPECT_EQ(Count("tab_collapse_start"), Count("tab_collapse_end"));

    calls.clear();
    state->setting_backup = false;
    tab_settings_program();
    EXPECT_FALSE(Drew("draw_dragger", "settingsbackuptime")) << "open but switched off";
    EXPECT_TRUE(Drew("draw_tooltip_label", "settingsmodblocksnone")) << "no mod packs";
    EXPECT_TRUE(Drew("draw_button_label", "settingsmodblocksadd"));
    EXPECT_EQ(Count("string_wrap"), 0) << "no asset note while the assets have nothing to say";

    calls.clear();
    assetsInfo = VarType("Assets of 26.3 are missing");
    tab_settings_program();
    std::vector<QString> order;
    for (const Call& c : calls)
        if (c.script == "draw_button_menu" || c.script == "string_wrap" || c.script == "draw_button_label")
            order.push_back(c.first.ToStr().ToQString());
    EXPECT_EQ(order.at(0), "settingsminecraftversion");
    EXPECT_EQ(order.at(1), "Assets of 26.3 are missing") << "the note follows the version menu";
    EXPECT_EQ(order.at(2), "settingsminecraftassetssetup");
}

TEST_F(SettingsPages, TheWatermarkAndSoundSectionsShowTheirFilesAndMeters) {
    state->setting_watermark_custom = VarType(true);
    state->setting_sound_done = VarType(true);
    Open("watermark", true);
    DsFindMap(VarType(collapse_map))->Set(VarType("sounddone"), DsEntry(VarType(true)));
    tab_settings_program();
    EXPECT_EQ(Named("draw_meter"), (std::vector<QString>{"settingswatermarkpadding", "settingswatermarkscale",
                                                        "settingswatermarkopacity", "settingssounddonevolume"}));
    EXPECT_EQ(Named("draw_togglebutton"),
              (std::vector<QString>{"settingsmode", "settingswatermarkhalign", "settingswatermarkvalign"}));
    EXPECT_TRUE(Drew("draw_button_icon", "settingssounddoneplay"));
    EXPECT_TRUE(Drew("draw_button_icon", "settingssounddonereset"));
    EXPECT_FALSE(Drew("draw_button_icon", "settingssoundstartupplay")) << "its section is closed";
}

TEST_F(SettingsPages, TheControlsPageListsEveryGroupAndOpensTheirKeybindRows) {
    tab_settings_controls();
    EXPECT_EQ(Named("draw_button_collapse"), (std::vector<QString>{"file", "edit", "tools", "viewport",
                                                                  "controlsmeshedit", "timeline", "camera"}));
    EXPECT_EQ(Count("draw_keybind"), 0);
    EXPECT_EQ(Named("draw_dragger"), (std::vector<QString>{"settingsmovespeed", "settingslooksensitivity",
                                                          "settingsfastmodifier", "settingsslowmodifier"}));
    EXPECT_TRUE(Drew("draw_button_label", "settingscontrolsrestoredefaults"));

    calls.clear();
    Open("controlsmeshedit", true);
    tab_settings_controls();
    EXPECT_EQ(Count("draw_keybind"), 41);
    EXPECT_EQ(calls.front().script, "tab_control") << "the caption row";

    calls.clear();
    for (const char* group : {"file", "edit", "tools", "viewport", "controlsmeshedit", "timeline", "camera"})
        Open(group, true);
    tab_settings_controls();
    std::vector<int64_t> slots;
    for (const Call& c : calls)
        if (c.script == "draw_keybind") slots.push_back(c.first.ToInt());
    EXPECT_EQ(slots.size(), size_t(KeybindSlots - 1)) << "every keybind but renderscaling";
    EXPECT_EQ(std::count(slots.begin(), slots.end(), Keybind("renderscaling").keybind_index), 0);
    EXPECT_EQ(slots.front(), Keybind("projectnew").keybind_index);
    EXPECT_EQ(slots.back(), Keybind("camviewtimeline").keybind_index);
}

TEST_F(SettingsPages, TheInterfaceAndFilePathPages) {
    tab_settings_interface();
    EXPECT_EQ(Named("draw_togglebutton"),
              (std::vector<QString>{"settingstheme", "settingsenvtimecontrol", "settingstimelinekeyedit"}));
    EXPECT_EQ(Count("draw_button_accent"), 10);
    EXPECT_EQ(Named("draw_button_menu"), (std::vector<QString>{"settingslanguage", "settingsinterfacescale"}));
    EXPECT_EQ(Count("draw_switch"), 17);
    EXPECT_TRUE(Drew("draw_switch", "settingscameralockmouse"));

    // The scale menu: value 0 and the automatic text while the scale follows
    // the screen, else the chosen scale and its percentage; the caption
    // placement goes in argument 16, the language's locale text in 12.
    std::vector<VarType> scale = Args("draw_button_menu", "settingsinterfacescale");
    ASSERT_EQ(scale.size(), 17u);
    EXPECT_EQ(scale[6], VarType(int64_t(0)));
    EXPECT_TRUE(scale[7].ToStr().ToQString().contains("settingsinterfacescaleautomatic"));
    EXPECT_EQ(scale[16], VarType(false)) << "what tab_control_menu_caption answered";
    EXPECT_EQ(Args("draw_button_menu", "settingslanguage").at(12), VarType(StringType::FromQString(Testing::TextOf("filelocale"))));

    calls.clear();
    state->setting_interface_scale_auto = 0;
    state->setting_interface_scale = VarType(1.5);
    interface_scale_set(1.5);
    tab_settings_interface();
    scale = Args("draw_button_menu", "settingsinterfacescale");
    EXPECT_EQ(scale[6], VarType(1.5));
    EXPECT_EQ(scale[7], VarType("150%"));

    calls.clear();
    tab_settings_filepath();
    EXPECT_EQ(Named("draw_button_label"), (std::vector<QString>{"settingsfilepathproject", "settingsfilepathzorbite",
                                                               "settingsfilepathlanguage", "settingsfilepathmctemp"}));
    EXPECT_EQ(Count("tab_next"), 4);
}

}  // namespace
}  // namespace CppProject
