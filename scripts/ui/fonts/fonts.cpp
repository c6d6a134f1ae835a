// The interface fonts and their CJK fallbacks.
#include "scripts/ui/fonts/ui_fonts.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/font.h"

#include <QFile>
#include <QFileInfo>

namespace CppProject {

namespace {

struct InterfaceFont {
    int64_t app::*member;  // null: the dynamic variable font_regular_huge
    const char* file;
    int64_t size;
    const char* weight;
};

const InterfaceFont interfaceFonts[] = {
    {&app::font_medium_small, "rubik_medium.ttf", 8, "Medium"},
    {&app::font_bold, "noto_bold.ttf", 9, "Bold"},
    {&app::font_regular, "noto_regular.ttf", 9, "Regular"},
    {&app::font_mono, "notomono_regular.ttf", 9, "Regular"},
    {&app::font_regular_small, "noto_regular.ttf", 8, "Regular"},
    {&app::font_medium, "rubik_medium.ttf", 9, "Medium"},
    {nullptr, "noto_regular.ttf", 18, "Regular"},
    {&app::font_medium_large, "rubik_medium.ttf", 10, "Medium"},
    {&app::font_regular_large, "noto_regular.ttf", 12, "Regular"},
    {&app::font_medium_huge, "rubik_medium.ttf", 13, "Medium"},
};

QString Text(const VarType& v) { return string(v).ToQString(); }

}  // namespace

QString UiFontFolder() { return ProgramFolder() + QStringLiteral("Data/Fonts/"); }

StringType font_cjk_file(const VarType& language, const VarType& weight) {
    const QString lang = Text(language);
    const QString region = lang == QStringLiteral("ja") ? QStringLiteral("JP")
                           : lang == QStringLiteral("zh") ? QStringLiteral("SC")
                                                          : QStringLiteral("KR");
    const QString base = UiFontFolder() + QStringLiteral("NotoSans") + region + u'-';
    const QString w = Text(weight);
    for (const QString& name : {base + w + QStringLiteral(".ttf"), base + w + QStringLiteral(".otf"),
                                base + QStringLiteral("Regular.ttf"), base + QStringLiteral("Regular.otf")})
        if (QFileInfo(name).isFile()) return StringType::FromQString(name);
    return StringType();
}

StringType font_korean_file(const VarType& weight) { return font_cjk_file(VarType("ko"), weight); }

void font_fallback_cjk(const VarType& weight, bool flag) {
    font_fallback_set(font_korean_file(weight).ToQString(), flag);
    font_fallback_add(QStringLiteral("ja"), font_cjk_file(VarType("ja"), weight).ToQString());
    font_fallback_add(QStringLiteral("zh"), font_cjk_file(VarType("zh"), weight).ToQString());
}

void app_startup_fonts() {
    app* a = AppInstance;
    if (!a) FatalError(QStringLiteral("app_startup_fonts: the app object does not exist"));
    const char* weight = nullptr;
    for (const InterfaceFont& f : interfaceFonts) {
        if (!weight || qstrcmp(weight, f.weight) != 0) {
            weight = f.weight;
            font_fallback_cjk(VarType(weight), true);
        }
        const int64_t id =
            font_add(StringType::FromQString(UiFontFolder() + QLatin1String(f.file)), f.size, false, false, 32, 1024);
        if (f.member)
            a->*f.member = id;
        else
            a->DynamicVar(MemberName::font_regular_huge) = VarType(id);
    }
    font_fallback_set(QString(), true);
}

int64_t font_add_lib(const VarType& path, int64_t size, const VarType& bold, bool italic, bool antialiased) {
    // The font reads the file itself, later too (glyphs load on demand): no
    // shared temporary copy that a later call could replace under it.
    const QString file = Text(path);
    if (file.isEmpty() || !QFileInfo(file).isFile() || !QFile(file).open(QIODevice::ReadOnly)) return -4;
    const VarType weight(bold > 0 ? "Bold" : "Regular");
    font_fallback_set(font_korean_file(weight).ToQString(), false);
    font_fallback_add(QStringLiteral("ja"), font_cjk_file(VarType("ja"), weight).ToQString());
    font_fallback_add(QStringLiteral("zh"), font_cjk_file(VarType("zh"), weight).ToQString());
    font_antialias_set(antialiased);
    const int64_t id = font_add(StringType::FromQString(file), size, bold > 0, italic, 32, 1024);
    font_antialias_set(true);
    font_fallback_set(QString(), true);
    return font_exists(id) ? id : -4;
}

StringType language_cjk_code() {
    const QString code = Text(TextOf(VarType("filelocale"))).left(2).toLower();
    if (code == QStringLiteral("ko") || code == QStringLiteral("ja") || code == QStringLiteral("zh"))
        return StringType::FromQString(code);
    return StringType();
}

ZB_SCRIPT(app_startup_fonts);
ZB_SCRIPT(font_cjk_file);
ZB_SCRIPT(font_fallback_cjk);
ZB_SCRIPT(font_korean_file);
ZB_SCRIPT(font_add_lib, true);
ZB_SCRIPT(language_cjk_code);

}  // namespace CppProject
