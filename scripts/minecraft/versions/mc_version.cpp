// Version keys and the order of version names.
#include "scripts/minecraft/versions/mc_version.h"

#include "runtime/core/script_adapter.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace CppProject {

namespace {

int32_t Piece(const QString& digits) {
    bool ok = false;
    const int32_t v = digits.toInt(&ok, 10);
    return ok ? v : 0;
}

}  // namespace

McVersionKey mc_version_key(const QString& name) {
    const QString s = name.trimmed().toLower();
    McVersionKey key;
    if (s.isEmpty()) return key;

    static const QRegularExpression weekly(QStringLiteral("^(\\d\\d)w(\\d\\d)[a-z]?$"));
    const QRegularExpressionMatch week = weekly.match(s);
    if (week.hasMatch()) return {Piece(week.captured(1)) - 4, 99, Piece(week.captured(2))};

    static const QRegularExpression notNumeric(QStringLiteral("[^0-9.]"));
    const int rest = int(s.indexOf(notNumeric));
    const QString numeric = rest < 0 ? s : s.left(rest);
    for (const QString& piece : numeric.split(QLatin1Char('.'), Qt::SkipEmptyParts)) key.push_back(Piece(piece));
    if (key.size() >= 2 && key.front() == 1) key.erase(key.begin());
    if (rest >= 0) {
        static const QRegularExpression lastNumber(QStringLiteral("(\\d+)\\D*$"));
        const QRegularExpressionMatch m = lastNumber.match(s, rest);
        const int32_t t = m.hasMatch() ? Piece(m.captured(1)) : 0;
        key.push_back(t - 1000);
    }
    return key;
}

int mc_version_order(const QString& a, const QString& b) {
    if (a == b) return 0;
    const McVersionKey ka = mc_version_key(a), kb = mc_version_key(b);
    const size_t n = std::max(ka.size(), kb.size());
    for (size_t i = 0; i < n; ++i) {
        const int32_t x = i < ka.size() ? ka[i] : 0;
        const int32_t y = i < kb.size() ? kb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return QString::compare(a, b, Qt::CaseSensitive) < 0 ? -1 : 1;
}

double mc_version_compare(const VarType& a, const VarType& b) {
    return mc_version_order(a.ToStr().ToQString(), b.ToStr().ToQString());
}

ZB_SCRIPT(mc_version_compare);

}  // namespace CppProject
