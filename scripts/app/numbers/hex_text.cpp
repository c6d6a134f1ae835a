// Hexadecimal number and colour texts.
#include "scripts/app/numbers/hex_text.h"

#include "runtime/builtins/color_builtins.h"
#include "runtime/core/script_adapter.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

const QLatin1String Digits("0123456789ABCDEF");

int64_t Digit(QChar c) { return Digits.indexOf(c); }

}  // namespace

StringType dec_to_hex(double number, int64_t minLength) {
    if (!(number > 0)) return StringType::FromCStr("0");
    uint64_t value = number >= 18446744073709551615.0 ? ~uint64_t(0) : uint64_t(std::floor(number));
    QString text;
    do {
        const unsigned byte = unsigned(value & 0xFF);
        text.prepend(Digits[byte & 0xF]);
        text.prepend(Digits[byte >> 4]);
        value >>= 8;
    } while (value != 0);
    if (text.size() < minLength) text.prepend(QString(int(minLength - text.size()), QLatin1Char('0')));
    return StringType::FromQString(text);
}

double hex_to_dec(const StringType& textValue) {
    const QString text = textValue.ToQString().toUpper();
    int64_t value = 0;
    for (const QChar c : text) value = int64_t(uint64_t(value) << 4) | Digit(c);
    return double(value);
}

int64_t hex_to_color_scripted(const VarType& value) {
    QString text = value.ToStr().ToQString();
    const int hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0) text.remove(hash, 1);
    if (text.size() < 6) text += QString(6 - text.size(), QLatin1Char('0'));
    text = text.toUpper();
    // A character that is no hexadecimal digit counts as -1; the channel is
    // then held within 0..255.
    auto channel = [&](int at) { return std::clamp<int64_t>(Digit(text[at]) * 16 + Digit(text[at + 1]), 0, 255); };
    return make_color_rgb(channel(0), channel(2), channel(4));
}

ZB_SCRIPT(dec_to_hex, 0);
ZB_SCRIPT(hex_to_dec);
ZB_SCRIPT(hex_to_color_scripted);

}  // namespace CppProject
