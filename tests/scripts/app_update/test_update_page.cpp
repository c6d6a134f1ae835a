// The updates section of the program settings: which rows and buttons the
// update state shows, and what the source field stores. The controls are
// recording stand-ins; their arguments tell what was drawn.
#include "tests/scripts/app_update/update_fixture.h"

#include "scripts/app/update/update.h"

namespace CppProject {
namespace Testing {
namespace {

QStringList Ids(std::initializer_list<const char*> ids) {
    QStringList list;
    for (const char* id : ids) list << id;
    return list;
}

class UpdatePage : public UpdateFixture {
  protected:
    void SetUp() override {
        UpdateFixture::SetUp();
        for (const char* name : {"tab_control", "tab_next", "tab_control_textfield", "tab_control_switch",
                                 "tab_control_button_label", "draw_switch", "popup_open_url"})
            StandIn(name);
        StandIn("string_limit", [](const VarArgs& args) { return args[0]; });
        StandIn("draw_textfield", [this](const VarArgs&) { return VarType(fieldChanged); });
        StandIn("draw_button_label", [this](const VarArgs& args) {
            return VarType(args[0].ToStr().ToQString() == pressed);
        });
    }
    // The text ids of the switches and buttons drawn, in order.
    QStringList Drawn() {
        ClearCalls();
        tab_settings_program_update();
        QStringList ids;
        for (const Call& c : Calls())
            if (c.name == "draw_switch" || c.name == "draw_button_label")
                ids << c.args[0].ToStr().ToQString() + (c.name == "draw_button_label" && c.args[8].ToBool() ? " off" : "");
        return ids;
    }
    bool fieldChanged = false;
    QString pressed;
};

TEST_F(UpdatePage, TheRowsFollowTheSettingsAndTheState) {
    const QStringList always{"settingsupdatecheck", "settingsupdateauto"};
    const QStringList tail{"settingsupdatefromfile", "settingsupdatewhatsnew"};
    a->setting_update_auto = 0;
    EXPECT_EQ(Drawn(), always + Ids({"settingsupdatebeta", "settingsupdatecheckbutton"}) + tail);

    a->setting_update_auto = 1;
    a->setting_update_url = StringType::FromCStr("https://mirror.test/u.json");
    a->update_state = StringType::FromCStr("available");
    EXPECT_EQ(Drawn(), always + Ids({"settingsupdatebackup", "settingsupdatedownload"}) + tail)
        << "a user's source hides the beta switch";

    a->update_state = StringType::FromCStr("downloading");
    EXPECT_EQ(Drawn(), always + Ids({"settingsupdatebackup", "settingsupdatecheckbutton off",
                                     "settingsupdatefromfile off", "settingsupdatewhatsnew"}));
    a->update_state = StringType::FromCStr("downloaded");
    EXPECT_EQ(Drawn(), always + Ids({"settingsupdatebackup", "settingsupdateinstall"}) + tail);
}

TEST_F(UpdatePage, TheCheckButtonStartsAManualCheck) {
    a->setting_update_url = StringType::FromCStr("http://mirror.test/u.json");
    pressed = "settingsupdatecheckbutton";
    Drawn();
    EXPECT_TRUE(a->update_check_manual);
    EXPECT_EQ(a->update_state.ToQString(), "error") << "the check ran and refused the address";
    pressed = "settingsupdatewhatsnew";
    Drawn();
    EXPECT_EQ(CallCount("popup_open_url"), 1);
}

}  // namespace
}  // namespace Testing
}  // namespace CppProject
