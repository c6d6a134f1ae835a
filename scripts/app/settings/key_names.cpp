// Keybind values: the none test and the text the interface shows for one.
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings_actions.h"

namespace CppProject {

namespace {

QString Text(const char* id) {
    VarType arg(id);
    return text_get(VarArgs(&arg, &arg + 1)).ToStr().ToQString();
}

QString Numpad(const QString& key) { return Text("keynumpadkey").replace(QStringLiteral("%1"), key); }

// The name of a key code: an interface text, a fixed character, or the
// character of that code for codes the table does not list.
QString KeyName(int64_t key) {
    struct Named {
        int64_t code;
        const char* textId;
    };
    static const Named named[] = {
        {8, "keybackspace"},     {9, "keytab"},           {13, "keyenter"},         {16, "keyshift"},
        {17, "keycontrol"},      {18, "keyalt"},          {19, "keypause"},         {20, "keycapslock"},
        {27, "keyescape"},       {32, "keyspace"},        {33, "keypageup"},        {34, "keypagedown"},
        {35, "keyend"},          {36, "keyhome"},         {37, "keyleft"},          {38, "keyup"},
        {39, "keyright"},        {40, "keydown"},         {44, "keyprintscreen"},   {45, "keyinsert"},
        {46, "keydelete"},       {91, "keyleftwindows"},  {92, "keyrightwindows"},  {93, "keymenu"},
        {144, "keynumpadlock"},  {145, "keyscrolllock"},  {160, "keyleftshift"},    {161, "keyrightshift"},
        {162, "keyleftcontrol"}, {163, "keyrightcontrol"}, {164, "keyleftalt"},     {165, "keyrightalt"},
        {170, "keysearch"},      {173, "keyvolumemute"},  {174, "keyvolumedown"},   {175, "keyvolumeup"},
        {176, "keynexttrack"},   {177, "keyprevtrack"},   {178, "keystopmedia"},    {179, "keyplaymedia"},
    };
    struct Fixed {
        int64_t code;
        const char* text;
    };
    static const Fixed fixed[] = {{186, ";"}, {187, "="}, {188, ","}, {189, "-"}, {190, "."},  {191, "/"},
                                  {192, "`"}, {219, "["}, {220, "\\"}, {221, "]"}, {222, "'"}};
    if (key == -4 || key == -1 || key == 0 || key == 1) return QString();
    for (const Named& n : named)
        if (n.code == key) return Text(n.textId);
    for (const Fixed& f : fixed)
        if (f.code == key) return QString::fromUtf8(f.text);
    if (key == 12) return Numpad(QStringLiteral("5"));
    if (key >= 96 && key <= 105) return Numpad(QString::number(key - 96));
    switch (key) {
        case 106: return Numpad(QStringLiteral("*"));
        case 107: return Numpad(QStringLiteral("+"));
        case 109: return Numpad(QStringLiteral("-"));
        case 110: return Numpad(QStringLiteral("."));
        case 111: return Numpad(QStringLiteral("/"));
        default: break;
    }
    if (key >= 112 && key <= 123) return QStringLiteral("F") + QString::number(key - 111);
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
