// File names: valid names from user input, extensions replaced, and free
// numbered names beside existing files.
#include "scripts/app/lib/file_lib.h"

#include "runtime/builtins/file_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

StringType filename_get_valid(const VarType& nameValue) {
    QString name;
    for (const QChar c : nameValue.ToStr().ToQString()) {
        const bool reserved = QStringLiteral("/\\:*?\"<>|").contains(c);
        name += reserved || c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(QLatin1Char('_')) : c;
    }
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    // The longest name a Linux file system takes, cut on a whole character.
    while (name.toUtf8().size() > 255) name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    if (name == QLatin1String(".") || name == QLatin1String("..")) return StringType();
    return StringType::FromQString(name);
}

StringType filename_new_ext(const VarType& pathValue, const VarType& extension) {
    const QString path = pathValue.ToStr().ToQString();
    const QString ext = extension.ToStr().ToQString();
    for (int n = path.size() - 1; n >= 0; --n) {
        const QChar c = path.at(n);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) break;
        if (c == QLatin1Char('.')) return StringType::FromQString(path.left(n) + ext);
    }
    return StringType::FromQString(path + ext);
}

StringType filename_get_unique(const VarType& pathValue) {
    const StringType path = pathValue.ToStr();
    if (file_exists_lib(VarType(path)) == 0) return path;
    const StringType name = filename_name(path);
    const QString folder = filename_dir(path).ToQString() + QLatin1Char('/');
    const QString base = filename_new_ext(VarType(name), VarType(StringType())).ToQString();
    const QString ext = filename_ext(name).ToQString();
    for (int64_t k = 2;; ++k) {
        const StringType candidate = StringType::FromQString(folder + base + QStringLiteral(" (%1)").arg(k) + ext);
        if (file_exists_lib(VarType(candidate)) == 0) return candidate;
    }
}

ZB_SCRIPT(filename_get_valid);
ZB_SCRIPT(filename_new_ext);
ZB_SCRIPT(filename_get_unique);

}  // namespace CppProject
