// The shortcut bar's entries per context and their drawing.
#include "scripts/ui/shortcut_bar/shortcut_bar.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings_actions.h"
#include "scripts/ui/draw/ui_draw.h"

#include <QStringList>

#include <cmath>

namespace CppProject {

namespace {

const VarType None(int64_t(-4));

// The current key combination of the keybind registered under `name`; the
// none value when no keybind has that name.
VarType Keybind(const char* name) {
    const StringType wanted = StringType::FromCStr(name);
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_keybind::TypeNumber, false))) {
        auto* k = static_cast<obj_keybind*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_keybind::TypeNumber)));
        if (k && k->name == wanted) return k->keybind;
    }
    ArrType unbound;
    for (int64_t v : {-1, 0, 0, 0}) unbound.Push(VarType(v));
    return VarType(unbound);
}

// A keybind value [key, control, shift, alt]; key -4 for modifiers alone.
VarType Keys(int64_t key, bool control, bool shift, bool alt) {
    ArrType keys;
    keys.Push(VarType(key));
    keys.Push(VarType(control));
    keys.Push(VarType(shift));
    keys.Push(VarType(alt));
    return VarType(keys);
}
const VarType Shift() { return Keys(-4, false, true, false); }
const VarType Control() { return Keys(-4, true, false, false); }
const VarType Alt() { return Keys(-4, false, false, true); }

void Add(const VarType& keybind, int64_t mouse, const char* name) {
    shortcut_bar_add(keybind, mouse < 0 ? None : VarType(mouse), VarType(name));
}

bool ContextIs(const QString& context, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (context == QLatin1String(n)) return true;
    return false;
}

void AddEntries(const QString& c) {
    if (ContextIs(c, {"viewport", "viewportcam"})) {
        Add(None, 0, "select");
        if (c == QLatin1String("viewport")) Add(Keybind("camviewtimeline"), -4, "viewtimeline");
        Add(None, 3, "orbit");
        Add(Shift(), 3, "pan");
        Add(None, 6, "zoom");
        Add(None, 5, "walk");
    }
    if (ContextIs(c, {"cameramove", "tlcameramove"})) {
        Add(Keybind("camforward"), -4, "forward");
        Add(Keybind("camleft"), -4, "left");
        Add(Keybind("camback"), -4, "back");
        Add(Keybind("camright"), -4, "right");
        Add(Keybind("camascend"), -4, "ascend");
        Add(Keybind("camdescend"), -4, "descend");
        Add(Keybind("camfast"), -4, "faster");
        Add(Keybind("camslow"), -4, "slower");
        if (c == QLatin1String("tlcameramove")) {
            Add(Keybind("camrollforward"), -4, "rollforward");
            Add(Keybind("camrollback"), -4, "rollback");
            Add(Keybind("camrollreset"), -4, "rollreset");
        }
        if (!(AppInstance->current_screen == StringType::FromCStr("world_import")))
            Add(Keybind("camreset"), -4, "reset");
    }
    if (c.contains(QLatin1String("timeline"))) {
        if (c == QLatin1String("timelinekeyframes")) {
            Add(None, 0, "tlkeyframeselect");
            Add(Shift(), 0, "tlkeyframeselectadd");
            Add(None, 3, "tlkeyframeselectgroup");
            Add(Shift(), 3, "tlkeyframeselectgroupadd");
            Add(Control(), 0, "tlkeyframedeselect");
            Add(Control(), 3, "tlkeyframedeselectgroup");
            Add(Alt(), 3, "tlkeyframestretch");
            Add(Keybind("keyframesstretch"), -4, "tlkeyframestretch");
        }
        if (c == QLatin1String("timelinenames")) {
            Add(None, 0, "tltimelineselect");
            Add(Shift(), 0, "tltimelineselectadd");
            Add(None, 3, "tltimelineselectgroup");
            Add(Shift(), 3, "tltimelineselectgroupadd");
            Add(Control(), 0, "tltimelinedeselect");
            Add(Control(), 3, "tltimelinedeselectgroup");
        }
        if (c == QLatin1String("timelinebar")) {
            Add(None, 3, "tlsettime");
            Add(None, 5, "tlsetregion");
            Add(None, 6, "scrollvertical");
            Add(Shift(), 6, "scrollhorizontal");
            Add(Control(), 6, "zoom");
        }
    }
    if (c == QLatin1String("stretchkeyframes")) {
        Add(Keys(13, false, false, false), -4, "tlstretchapply");
        Add(Keys(27, false, false, false), -4, "tlstretchcancel");
        Add(Control(), -4, "tlstretchsnap");
    }
    if (c == QLatin1String("worldimport")) {
        Add(None, 0, "worldcreateselection");
        Add(None, 3, "orbit");
        Add(Alt(), -4, "worldignoreselection");
        Add(Shift(), 3, "pan");
        Add(None, 6, "zoom");
        Add(None, 5, "walk");
    }
    if (c == QLatin1String("worldimportselection")) {
        Add(None, 0, "worldfinishselection");
        Add(None, 2, "worldclearselection");
    }
}

int64_t MouseIcon(const VarType& code) {
    static const int64_t frames[] = {60, 61, 62, 96, 97, 98, 300};
    const int64_t c = code.ToInt();
    return c >= 0 && c <= 6 && code.type != VarType::TString ? frames[c] : 154;
}

double Width(const QString& text) { return double(string_width(StringType::FromQString(text))); }

// The key caps of a keybind value: its display text split at " + ", each
// part without its first "+ ".
QStringList Caps(const VarType& keybind) {
    if (keybind.type != VarType::TArray) return {};
    QStringList parts = text_control_name(keybind).ToQString().split(QStringLiteral(" + "));
    for (QString& p : parts) {
        const int at = p.indexOf(QStringLiteral("+ "));
        if (at >= 0) p.remove(at, 2);
    }
    return parts;
}

// A left-aligned, vertically centred label.
void Label(const QString& text, double x, double y, int64_t colour, double alpha) {
    VarType args[] = {VarType(StringType::FromQString(text)), VarType(x), VarType(y), VarType(int64_t(0)),
                      VarType(int64_t(1)), VarType(colour), VarType(alpha)};
    draw_label(VarArgs(args, args + 7));
}

// The sprite of the interface icons (its asset-table row).
constexpr int64_t SprIcons = 108;

void Image(int64_t frame, double x, double y, int64_t colour, double alpha) {
    CallScriptNamed("draw_image",
                    {VarType(SprIcons), VarType(frame), VarType(x), VarType(y), VarType(int64_t(1)),
                     VarType(int64_t(1)), VarType(colour), VarType(alpha)},
                    "CppProject::shortcut_draw");
}

}  // namespace

void shortcut_bar_add(const VarType& keybind, const VarType& mouse, const VarType& name) {
    app* a = AppInstance;
    VarType id(StringType::FromCStr("shortcut") + string(name));
    const VarType text = text_get(VarArgs(&id, &id + 1));
    ArrType entry;
    if (!keybind_is_none(keybind)) {
        entry.Push(keybind);
    } else if (!(mouse.type != VarType::TString && mouse.ToReal() == -4)) {
        entry.Push(None);
    } else {
        return;
    }
    entry.Push(mouse);
    entry.Push(text);
    DsFindList(VarType(a->shortcut_bar_list))->Append(VarType(entry));
}

void shortcut_bar_update() {
    app* a = AppInstance;
    if (a->interface_busy == StringType::FromCStr("timelinestretchkeyframes"))
        a->shortcut_bar_context = StringType::FromCStr("stretchkeyframes");
    if (!(a->shortcut_bar_context == a->shortcut_bar_context_shown)) {
        ds_list_clear(a->shortcut_bar_list);
        AddEntries(a->shortcut_bar_context.ToQString());
    }
    a->shortcut_bar_context_shown = a->shortcut_bar_context;
    a->shortcut_bar_context = StringType();
}

void shortcut_draw(const VarType& entry) {
    app* a = AppInstance;
    const VarType keybind = ArrayElement(entry, 0), mouse = ArrayElement(entry, 1), text = ArrayElement(entry, 2);
    const bool hasMouse = !(mouse.type != VarType::TString && mouse.ToReal() == -4);
    const double y = a->layout_y.ToReal() + a->layout_height.ToReal() / 2;
    const QStringList caps = Caps(keybind);

    draw_set_font(a->font_bold);
    double w = 0;
    for (int i = 0; i < caps.size(); ++i) w += Width(caps[i]) + 12 + (i + 1 < caps.size() ? 4 : 0);
    if (!caps.isEmpty()) w += hasMouse ? 4 : 10;
    if (hasMouse) w += 30;
    draw_set_font(a->font_regular);
    const QString description = string(text).ToQString();
    w += Width(description);
    w = std::floor(w);
    const double right = a->content_x.ToReal() + a->content_width.ToReal();
    if (a->layout_x.ToReal() + w > right - 12) {
        a->layout_x = VarType(right);
        return;
    }

    double x = a->layout_x.ToReal();
    draw_set_font(a->font_bold);
    for (int i = 0; i < caps.size(); ++i) {
        const double kw = Width(caps[i]);
        draw_box(x, y - 8, kw + 12, 16, false, VarType(color_text_tertiary), alpha_text_tertiary);
        draw_box(x + 2, y - 6, kw + 8, 12, false, VarType(color_level_top), 1);
        Label(caps[i], x + 6, y, color_text_tertiary, alpha_text_tertiary);
        x += kw + 12 + (i + 1 < caps.size() ? 4 : 0);
    }
    if (!caps.isEmpty()) x += hasMouse ? 4 : 10;
    if (hasMouse) {
        Image(MouseIcon(mouse), x + 10, y, color_text_tertiary, alpha_text_tertiary);
        x += 30;
    }
    draw_set_font(a->font_regular);
    Label(description, x, y, color_text_secondary, alpha_text_secondary);
    a->layout_x = VarType(x + Width(description) + 36);
}

void shortcut_bar_draw() {
    app* a = AppInstance;
    if (!a->setting_show_shortcuts_bar) return;
    a->content_x = VarType(int64_t(0));
    a->content_y = VarType(a->window_height - 28);
    a->content_width = VarType(a->window_width);
    a->content_height = VarType(int64_t(28));
    a->layout_x = VarType(12.0);
    a->layout_y = a->content_y;
    a->layout_width = a->content_width;
    a->layout_height = VarType(int64_t(28));
    const double top = a->window_height - 28;
    draw_box(0, top, a->window_width, 28, false, VarType(color_level_top), 1);
    CallScriptNamed("draw_divide", {VarType(0.0), VarType(top), VarType(a->window_width)}, "CppProject::shortcut_bar_draw");
    CallScriptNamed("draw_gradient",
                    {VarType(0.0), VarType(top - 5), VarType(a->window_width), VarType(5.0), VarType(int64_t(0)),
                     VarType(0.0), VarType(0.0), VarType(0.1), VarType(0.1)},
                    "CppProject::shortcut_bar_draw");
    shortcut_bar_update();
    const List* list = DsFindList(VarType(a->shortcut_bar_list));
    for (int64_t i = 0; list && i < list->Size(); ++i) shortcut_draw(list->Get(i).value);
}

void app_startup_shortcut_bar() {
    app* a = AppInstance;
    a->shortcut_bar_list = ds_list_create();
    a->shortcut_bar_context = StringType();
    a->shortcut_bar_context_shown = StringType();
}

ZB_SCRIPT(app_startup_shortcut_bar);
ZB_SCRIPT(shortcut_bar_add);
ZB_SCRIPT(shortcut_bar_update);
ZB_SCRIPT(shortcut_bar_draw);
ZB_SCRIPT(shortcut_draw);

}  // namespace CppProject
