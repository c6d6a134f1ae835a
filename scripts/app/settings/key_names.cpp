// Keybind values: the none test, and the text the interface shows for one:
// the key's name (from the key name table) after the names of its modifiers.
#include "generated/scripts/app/settings/settings_tables.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"

namespace CppProject {

namespace {

QString Text(const char* id) {
    VarType arg(id);
    return text_get(VarArgs(&arg, &arg + 1)).ToStr().ToQString();
}

QString Numpad(const QString& key) { return Text("keynumpadkey").replace(QStringLiteral("%1"), key); }

QString KeyName(int64_t key) {
    using SettingsTables::KeyName;
    for (const KeyName& row : SettingsTables::keyNames) {
        if (key < row.first || key > row.last) continue;
        switch (row.kind) {
            case KeyName::Empty: return QString();
            case KeyName::Text: return Text(row.argument);
            case KeyName::Numpad: return Numpad(QString::fromUtf8(row.argument));
            case KeyName::NumpadDigit: return Numpad(QString::number(key - 96));
            case KeyName::Function: return QStringLiteral("F") + QString::number(key - 111);
            case KeyName::Char: return QString::fromUtf8(row.argument);
        }
    }
    if (key < 0 || key > 0x10FFFF) return QString();  // no character has that code
    const char32_t character = char32_t(key);
    return QString::fromUcs4(&character, 1);
}

}  // namespace

bool keybind_is_none(const VarType& value) {
    return value.type == VarType::TArray && ArrayElement(value, 0) == VarType(int64_t(-1));
}

StringType text_control_name(const VarType& value) {
    QString result = KeyName(ArrayElement(value, 0).ToInt());
    // Each modifier goes in front of what is there: Shift, Control, Alt, key.
    const std::pair<int64_t, const char*> modifiers[] = {{3, "keyalt"}, {1, "keycontrol"}, {2, "keyshift"}};
    for (const auto& [element, textId] : modifiers) {
        if (!(ArrayElement(value, element).ToReal() > 0)) continue;
        result = result.isEmpty() ? Text(textId) : Text(textId) + QStringLiteral(" + ") + result;
    }
    return StringType::FromQString(result);
}

ZB_SCRIPT(keybind_is_none);
ZB_SCRIPT(text_control_name);

}  // namespace CppProject
