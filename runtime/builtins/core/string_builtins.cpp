// The string built-ins. Results too long for a text end as an allocation
// failure (std::bad_alloc), the way the frame loop reports running out of
// memory, never as a wrapped size.
#include "runtime/builtins/core/string_builtins.h"

#include "runtime/core/var_type.h"

#include <QRegularExpression>
#include <new>

namespace CppProject {

namespace {

// The longest text the built-ins make, in UTF-16 code units.
constexpr int64_t MaxTextLength = (int64_t(1) << 30) - 64;

void CheckLength(int64_t length) {
    if (length > MaxTextLength) throw std::bad_alloc();
}

// A position or count clamped into the range of QString's int sizes.
int ClampToText(int64_t value) {
    if (value < -MaxTextLength) return int(-MaxTextLength);
    if (value > MaxTextLength) return int(MaxTextLength);
    return int(value);
}

}  // namespace

int64_t string_length(StringType str) { return str.Length(); }

StringType string_char_at(StringType str, int64_t index) {
    const QString& text = *str.QStrPtr();
    if (index < 1 || index > text.size()) return StringType();
    return StringType::FromQString(QString(text[int(index - 1)]));
}

StringType string_copy(StringType str, int64_t index, int64_t count) {
    const QString& text = *str.QStrPtr();
    if (index < 1) index = 1;
    if (index > text.size()) return StringType();
    return StringType::FromQString(text.mid(int(index - 1), count < 0 ? -1 : ClampToText(count)));
}

StringType string_delete(StringType str, int64_t index, int64_t count) {
    const QString& text = *str.QStrPtr();
    if (index < 1) index = 1;  // as string_copy; never counted from the end
    if (count <= 0 || index > text.size()) return str;
    QString result = text;
    result.remove(int(index - 1), ClampToText(count));
    return StringType::FromQString(result);
}

StringType string_insert(StringType substr, StringType str, int64_t index) {
    const QString& text = *str.QStrPtr();
    const QString& inserted = *substr.QStrPtr();
    if (index < 1 || inserted.isEmpty()) return str;
    const int64_t position = index - 1;
    CheckLength(std::max<int64_t>(position, text.size()) + inserted.size());
    QString result = text;
    result.insert(int(position), inserted);
    return StringType::FromQString(result);
}

int64_t StringIndexOf(const StringType& haystack, const StringType& needle) {
    return haystack.QStrPtr()->indexOf(*needle.QStrPtr(), 0, Qt::CaseSensitive);
}

int64_t string_pos(StringType substr, StringType str) {
    if (substr.Length() == 0) return 0;
    return StringIndexOf(str, substr) + 1;
}

int64_t string_last_pos(StringType substr, StringType str) {
    if (substr.Length() == 0) return 0;
    return str.QStrPtr()->lastIndexOf(*substr.QStrPtr(), -1, Qt::CaseSensitive) + 1;
}

int64_t string_count(StringType substr, StringType str) {
    return str.QStrPtr()->count(*substr.QStrPtr(), Qt::CaseSensitive);
}

StringType string_replace(StringType str, StringType substr, StringType newstr) {
    const int64_t position = StringIndexOf(str, substr);
    if (position < 0) return str;
    const QString& text = *str.QStrPtr();
    const QString& replacement = *newstr.QStrPtr();
    CheckLength(int64_t(text.size()) - substr.Length() + replacement.size());
    QString result = text;
    result.replace(int(position), int(substr.Length()), replacement);
    return StringType::FromQString(result);
}

StringType StringReplaceAll(const StringType& s, const StringType& find, QString replacement) {
    const QString& text = *s.QStrPtr();
    const QString& before = *find.QStrPtr();
    const int64_t matches = text.count(before, Qt::CaseSensitive);
    CheckLength(int64_t(text.size()) + matches * (int64_t(replacement.size()) - before.size()));
    QString result = text;
    result.replace(before, replacement, Qt::CaseSensitive);
    return StringType::FromQString(result);
}

StringType string_replace_all(StringType str, StringType substr, StringType newstr) {
    return StringReplaceAll(str, substr, newstr.ToQString());
}

StringType string_repeat(StringType str, int64_t count) {
    if (count < 1 || str.Length() == 0) return StringType();
    if (count > MaxTextLength) throw std::bad_alloc();
    CheckLength(str.Length() * count);
    return StringType::FromQString(str.QStrPtr()->repeated(int(count)));
}

StringType string_lower(StringType str) { return StringType::FromQString(str.QStrPtr()->toLower()); }

StringType string_upper(StringType str) { return StringType::FromQString(str.QStrPtr()->toUpper()); }

StringType string_digits(StringType str) {
    // Without Unicode properties \d is 0 to 9 only.
    const QRegularExpression notDigit(QStringLiteral("[^\\d]"));
    QString result = *str.QStrPtr();
    result.remove(notDigit);
    return StringType::FromQString(result);
}

StringType string_format(double x, int64_t total, int64_t decimals) {
    QString text;
    if (decimals == 0) {
        // NaN and reals outside the 64-bit range give INT64_MIN, as every
        // conversion of a real to an integer does.
        text = QString::number(RealToInt(x));
    } else {
        // A negative count of decimals is no precision at all, as in C.
        text = QString::asprintf("%.*f", ClampToText(decimals), x);
    }
    const int64_t width = decimals != 0 ? total + decimals + 1 : total;
    if (width > text.size()) {
        CheckLength(width);
        text.prepend(QString(int(width - text.size()), QLatin1Char(' ')));
    }
    return StringType::FromQString(text);
}

StringType StringFromBytes(const QByteArray& bytes) {
    return StringType::FromQString(QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size())))));
}

}  // namespace CppProject
