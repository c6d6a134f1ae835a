// The picture names of sequence exports and the shown names of render presets.
#include "runtime/app/sequence_names.h"

#include "runtime/core/script_adapter.h"

#include <cmath>
#include <cstdint>

namespace CppProject {

namespace {

// The text before the last "." of the last path component, or the whole text
// when that component has no ".".
QString WithoutExtension(const QString& file) {
    for (int i = file.size() - 1; i >= 0; --i) {
        const QChar c = file[i];
        if (c == QLatin1Char('.')) return file.left(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) break;
    }
    return file;
}

}  // namespace

StringType export_sequence_file(const StringType& file, double frame, double length, double tempo, double rate) {
    const double count = std::ceil(length / tempo * rate);
    // Only the width of the count's text matters; the three letters of "inf"
    // stand for a count that is not finite.
    int width = 3;
    if (std::isfinite(count)) {
        // Beyond the int64 range the conversion saturates; the width of such
        // counts is already longer than any frame number.
        const int64_t whole = count >= 9.2e18 ? INT64_MAX : count <= -9.2e18 ? INT64_MIN : int64_t(count);
        width = QString::number(qint64(whole)).size();
    }
    const double truncated = std::trunc(frame);
    QString number = std::fabs(truncated) < 9.2e18 ? QString::number(qint64(int64_t(truncated) + 1))
                                                   : QString::number(truncated + 1, 'f', 0);
    if (number.size() < width) number = QString(width - number.size(), QLatin1Char('0')) + number;
    return StringType::FromQString(WithoutExtension(file.ToQString()) + QLatin1Char('_') + number +
                                   QStringLiteral(".png"));
}

StringType render_preset_name(const StringType& nameText) {
    QString name = nameText.ToQString();
    if (name.startsWith(QLatin1String("./")) || name.startsWith(QLatin1String(".\\"))) name.remove(0, 2);
    if (name.startsWith(QLatin1String("TOR-Q "), Qt::CaseInsensitive))
        return StringType::FromQString(QStringLiteral("Advanced ") + name.mid(6));
    return StringType::FromQString(name);
}

ZB_SCRIPT(export_sequence_file);
ZB_SCRIPT(render_preset_name);

}  // namespace CppProject
