// The new project and save-as popups: name, author and description, and the
// folder the project goes in, named after the project and always free.
#include "scripts/ui/popups/popups.h"

#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/app/step/app_step.h"

#include <QDir>
#include <QFileInfo>

namespace CppProject {

namespace {

using namespace PopupKit;

// A name the file system takes: its forbidden and control characters become
// "_" and the blanks at its end go.
QString ValidName(const QString& name) {
    static const QString Forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out = name;
    for (QChar& c : out)
        if (Forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('_');
    while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
    return out;
}

bool Unusable(const QString& name) { return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."); }

VarType TextOfBox(int64_t tbx) {
    const obj_textbox* t = LiveInstance<obj_textbox>(VarType(tbx));
    return t ? t->text : VarType("");
}

void SetBoxText(int64_t tbx, const VarType& text) {
    if (obj_textbox* t = LiveInstance<obj_textbox>(VarType(tbx))) t->text = text;
}

QString SaveAsCopy(const VarType& of) { return Text("saveascopy", {of}).ToStr().ToQString(); }

QString Fallback(const app& a, bool saveAs) {
    return saveAs ? SaveAsCopy(a.project_name) : Text("newprojectnamedefault").ToStr().ToQString();
}

void TextfieldRow(app& a, const char* name, int64_t height, int64_t tbx, const VarType& placeholder, bool* changed) {
    Ui("tab_control_textfield", {VarType(true), VarType(height)});
    const VarType result = Ui("draw_textfield", {VarType(name), a.layout_x, a.layout_y, a.layout_width,
                                                 VarType(height), VarType(tbx), VarType(int64_t(-4)), placeholder,
                                                 VarType("top")});
    if (changed) *changed = On(result);
    Ui("tab_next", {});
}

void ProjectDraw(bool saveAs) {
    app& a = App();
    obj_popup& p = Open(a);
    const QString parent = a.setting_project_folder.ToQString();
    const QString folder = p.folder.ToStr().ToQString();
    const bool refresh = folder.isEmpty() || QFileInfo(parent + folder).isDir();

    bool changed = false;
    const VarType placeholder = saveAs ? Str(SaveAsCopy(a.project_name)) : p.folder;
    TextfieldRow(a, "newprojectname", 24, p.tbx_name, placeholder, &changed);
    if (refresh || changed)
        p.folder = Str(ProjectFolderName(TextOfBox(p.tbx_name).ToStr().ToQString(), Fallback(a, saveAs), parent));
    TextfieldRow(a, "newprojectauthor", 24, p.tbx_author, VarType(""), nullptr);
    TextfieldRow(a, "newprojectdescription", 76, p.tbx_description, VarType(""), nullptr);

    Ui("tab_control", {VarType(int64_t(40))});
    QString shown = p.folder.ToStr().ToQString();
    shown.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const VarType location = Str(QStringLiteral("../") + Ui("directory_name", {Str(parent)}).ToStr().ToQString() + shown);
    Ui("draw_label_value", {a.layout_x, a.layout_y, VarType(Dw(a) - 28), VarType(int64_t(40)), Text("newprojectlocation"),
                            location});
    if (ButtonIcon("newprojectchangefolder", Dx(a) + Dw(a) - 24, Dy(a) + 8, 139, VarType(int64_t(-4)), false,
                   VarType("tooltipchangefolder"))) {
        const VarType path = Ui("file_dialog_save_project", {p.folder});
        if (path.type == VarType::TString && path.ToStr().Length() > 0) {
            p.folder = VarType(filename_name(path.ToStr()));
            Ui("action_setting_project_folder", {VarType(filename_path(path.ToStr()))});
        }
    }
    Ui("tab_next", {});

    Ui("tab_control_button_label", {});
    if (!saveAs) {
        if (ButtonLabel("newprojectcreate", Dx(a) + Dw(a), Dy(a), -4, -4, 0, VarType(int64_t(-4)), 2, false)) {
            if (TextIs(VarType(a.current_screen), "startup")) a.current_screen = StringType();
            a.popup_switch_to = -4;
            Ui("project_create", {});
        }
    } else if (ButtonLabel("saveassave", Dx(a) + Dw(a), Dy(a), -4, -4, 0, VarType(int64_t(-4)), 2, false)) {
        Ui("project_save_as", {});
    }
    Ui("tab_next", {});
}

}  // namespace

QString ProjectFolderName(const QString& typed, const QString& fallback, const QString& parent) {
    QString name = ValidName(typed);
    if (Unusable(name)) name = ValidName(fallback);
    if (Unusable(name)) name = QStringLiteral("Project");
    if (!QFileInfo::exists(parent + name)) return name;
    const QFileInfo info(name);
    const QString base = info.suffix().isEmpty() ? name : info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = base + QStringLiteral(" (%1)").arg(n) + extension;
        if (!QFileInfo::exists(parent + candidate)) return candidate;
    }
}

void popup_newproject_draw() { ProjectDraw(false); }
void popup_saveas_draw() { ProjectDraw(true); }

void popup_newproject_clear() {
    app& a = App();
    obj_popup* p = Popup(VarType(a.popup_newproject));
    if (!p) FatalError(QStringLiteral("popup_newproject_clear: the popup does not exist (start-up has not made it)"));
    const VarType name = Text("newprojectnamedefault");
    SetBoxText(p->tbx_name, name);
    p->folder = Str(ValidName(name.ToStr().ToQString()));
}

void popup_saveas_clear() {
    app& a = App();
    obj_popup* p = Popup(VarType(a.popup_saveas));
    if (!p) FatalError(QStringLiteral("popup_saveas_clear: the popup does not exist (start-up has not made it)"));
    SetBoxText(p->tbx_name, Str(SaveAsCopy(a.project_name)));
    p->folder = Str(SaveAsCopy(VarType(filename_name(a.project_folder))));
}

// Unsaved changes are saved, dropped or kept (the new project not started)
// as the user answers.
void action_toolbar_new() {
    app& a = App();
    if (a.project_changed > 0) {
        const int64_t answer = show_message_ext(
            StringType::FromCStr("Tav Razezud"), Text("questionconfirmnew", {a.project_name}).ToStr(),
            Text("questionsave").ToStr(), Text("questiondontsave").ToStr(), Text("questioncancel").ToStr());
        if (answer == 0)
            Ui("project_save", {});
        else if (answer != 1)
            return;
    }
    popup_newproject_clear();
    popup_show(VarType(a.popup_newproject));
}

void action_toolbar_save_as() {
    popup_saveas_clear();
    popup_show(VarType(App().popup_saveas));
}

ZB_SCRIPT(popup_newproject_draw);
ZB_SCRIPT(popup_saveas_draw);
ZB_SCRIPT(popup_newproject_clear);
ZB_SCRIPT(popup_saveas_clear);
ZB_SCRIPT(action_toolbar_new);
ZB_SCRIPT(action_toolbar_save_as);

}  // namespace CppProject
