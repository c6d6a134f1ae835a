// The updates section of the program settings: the update source, the
// automatic switches, where the update stands and the buttons that move it
// on. It keeps no state; every frame shows the update state as it is.
#include "scripts/app/update/update.h"
#include "scripts/app/update/update_kit.h"

#include "project/objects/app_instance.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings_page_kit.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

namespace CppProject {

namespace {

using namespace SettingsPage;

// Icon frames of the icon sheet for the page's buttons.
enum Icon : int64_t { IconDownload = 95, IconFolder = 136, IconRefresh = 279, IconCheck = 348, IconWeb = 382 };

// The product's release notes page.
constexpr const char* ReleasePage = "https://tavrazezud.example/releases";

// One text row 18 units high, cut to the row's width.
void TextRow(app& a, const VarType& text, int64_t colour, double alpha) {
    Ui("tab_control", {VarType(int64_t(18))});
    const VarType shown = Ui("string_limit", {text, a.layout_width, VarType("...")});
    Label(shown.ToStr(), a.layout_x.ToReal(), a.layout_y.ToReal(), 0, 0, colour, alpha);
    Ui("tab_next", {});
}

// A button row; true when pressed.
bool ButtonRow(app& a, const char* textId, int64_t icon, const char* action, bool disabled) {
    Ui("tab_control_button_label", {});
    const bool pressed = Ui("draw_button_label", {VarType(textId), a.layout_x, a.layout_y, a.layout_width, VarType(icon),
                                                   VarType(int64_t(1)), action ? ScriptRef(action) : VarType(int64_t(-4)),
                                                   VarType(false), VarType(disabled), VarType("")})
                             .ToBool();
    Ui("tab_next", {});
    return pressed;
}

// The status line's text for the update state; "" when there is none.
VarType StatusText(const app& a) {
    const QString state = a.update_state.ToQString();
    if (state == QLatin1String("checking")) return UpdateKit::Text("settingsupdatechecking");
    if (state == QLatin1String("latest"))
        return UpdateKit::Text("settingsupdatelatest",
                               VarType(StringType::FromQString(QStringLiteral("Tav Razezud ") + UpdateProgramVersion)));
    if (state == QLatin1String("available")) return UpdateKit::Text("settingsupdateavailable", a.update_version);
    if (state == QLatin1String("downloading"))
        return UpdateKit::Text("settingsupdatedownloading",
                               VarType(StringType::FromQString(QString::number(int64_t(a.update_progress * 100)))));
    if (state == QLatin1String("downloaded")) return UpdateKit::Text("settingsupdatedownloaded", a.update_version);
    if (state == QLatin1String("error")) return a.update_error;
    return VarType(StringType());
}

}  // namespace

void action_setting_update_check(const VarType& value) { AppFor("action_setting_update_check").setting_update_check = value; }
void action_setting_update_auto(const VarType& value) { AppFor("action_setting_update_auto").setting_update_auto = value.ToReal(); }
void action_setting_update_backup(const VarType& value) {
    AppFor("action_setting_update_backup").setting_update_backup = value.ToBool();
}
void action_setting_update_beta(const VarType& value) { AppFor("action_setting_update_beta").setting_update_beta = value.ToBool(); }

void tab_settings_program_update() {
    app& a = AppFor("tab_settings_program_update");
    Heading(a, "settingsupdates", 21);

    // The source: line breaks and spaces never reach the setting, and an
    // empty field means the official address.
    const obj_category* category = SettingsCategory(a, 0);
    Ui("tab_control_textfield", {VarType(true)});
    const VarType box = category ? VarType(category->tbx_update_url) : VarType(int64_t(-4));
    if (Ui("draw_textfield", {VarType("settingsupdateurl"), a.layout_x, a.layout_y, a.layout_width, VarType(int64_t(24)),
                              box, VarType(int64_t(-4)), VarType(StringType::FromQString(UpdateOfficialManifest())),
                              VarType("top")})
            .ToBool()) {
        auto* field = static_cast<obj_textbox*>(Asset::Find(box.ToInt(), AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
        QString text = field ? field->text.ToStr().ToQString() : QString();
        text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(' '));
        a.setting_update_url = StringType::FromQString(text);
    }
    Ui("tab_next", {});

    SwitchRow(a, "settingsupdatecheck", a.setting_update_check, "action_setting_update_check", "settingsupdatechecktip");
    SwitchRow(a, "settingsupdateauto", VarType(a.setting_update_auto > 0), "action_setting_update_auto",
              "settingsupdateautotip");
    if (a.setting_update_auto > 0)
        SwitchRow(a, "settingsupdatebackup", VarType(a.setting_update_backup), "action_setting_update_backup",
                  "settingsupdatebackuptip");
    if (a.setting_update_url.ToQString().isEmpty())
        SwitchRow(a, "settingsupdatebeta", VarType(a.setting_update_beta), "action_setting_update_beta",
                  "settingsupdatebetatip");

    const VarType status = StatusText(a);
    const bool error = a.update_state.EqualCStr("error");
    if (!status.ToStr().ToQString().isEmpty())
        TextRow(a, status, error ? color_error : color_text_secondary, error ? 1 : alpha_text_secondary);
    const bool offered = a.update_state.EqualCStr("available") || a.update_state.EqualCStr("downloaded");
    if (offered && !a.update_notes.ToStr().ToQString().isEmpty())
        TextRow(a, a.update_notes, color_text_tertiary, alpha_text_tertiary);

    const bool downloading = a.update_state.EqualCStr("downloading");
    if (a.update_state.EqualCStr("available")) {
        ButtonRow(a, "settingsupdatedownload", IconDownload, "action_update_download", false);
    } else if (a.update_state.EqualCStr("downloaded")) {
        ButtonRow(a, "settingsupdateinstall", IconCheck, "action_update_install", false);
    } else if (ButtonRow(a, "settingsupdatecheckbutton", IconRefresh, nullptr, downloading)) {
        VarType manual(true);
        update_check(VarArgs(&manual, &manual + 1));
    }
    ButtonRow(a, "settingsupdatefromfile", IconFolder, "action_update_from_file", downloading);
    if (ButtonRow(a, "settingsupdatewhatsnew", IconWeb, nullptr, false))
        UpdateKit::Call("popup_open_url", {VarType(ReleasePage)});
}

ZB_SCRIPT(action_setting_update_check);
ZB_SCRIPT(action_setting_update_auto);
ZB_SCRIPT(action_setting_update_backup);
ZB_SCRIPT(action_setting_update_beta);
ZB_SCRIPT(tab_settings_program_update);

}  // namespace CppProject
