// Interface text layout: the line breaker and its cache, the fit built-ins
// and the view range.
#include "runtime/builtins/text_layout.h"

#include "runtime/builtins/layout_check.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/primitive_renderer.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace CppProject {

namespace {

Font* CurrentFont() {
    const PrimitiveRenderer* r = graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr;
    return r ? r->font : nullptr;
}

int64_t Width(Font* font, const QString& text) {
    return font && !text.isEmpty() ? font->StringWidth(StringType::FromQString(text)) : 0;
}

bool IsCjk(char16_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Characters that never begin a line broken at a CJK boundary.
bool NoBreakStart(char16_t c) {
    static const QSet<char16_t> set = [] {
        QSet<char16_t> s;
        const QString chars = QString::fromUtf8(
            "、。，．・：；？！ー）」』】〕｝〉》ぁぃぅぇぉっゃゅょァィゥェォッャュョ,.:;!?)]}%");
        for (QChar c : chars) s.insert(c.unicode());
        return s;
    }();
    return set.contains(c);
}

// The widths of a script array: numbers as they are, other elements,
// negatives and NaN as 0; a value that is not an array gives none.
std::vector<double> WidthList(const VarType& widths) {
    std::vector<double> out;
    if (widths.type != VarType::TArray) return out;
    const ArrType* a = widths.Arr();
    if (!a) return out;
    out.reserve(size_t(a->length));
    for (int64_t i = 0; i < a->length; ++i) {
        const VarType& e = a->data[i];
        double w = e.IsNumeric() ? e.ToReal() : 0;
        if (!(w >= 0)) w = 0;
        out.push_back(w);
    }
    return out;
}

ArrType RealArray(const std::vector<double>& values) {
    ArrType a;
    a.Reserve(int64_t(values.size()));
    for (double v : values) a.Push(VarType(v));
    return a;
}

// The wrap cache key: font, fallback language, width to 6 significant
// digits, line limit and the text (held, so that its id stays its own).
struct WrapKey {
    int64_t font;
    QString language;
    double width;
    int64_t lines;
    StringType text;
    bool operator==(const WrapKey& o) const {
        return font == o.font && width == o.width && lines == o.lines && text == o.text && language == o.language;
    }
};
struct WrapKeyHash {
    size_t operator()(const WrapKey& k) const {
        size_t h = qHash(k.text, 0);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<int64_t>()(k.font));
        mix(std::hash<double>()(k.width));
        mix(std::hash<int64_t>()(k.lines));
        mix(qHash(k.language));
        return h;
    }
};
std::unordered_map<WrapKey, StringType, WrapKeyHash>& WrapCache() {
    static std::unordered_map<WrapKey, StringType, WrapKeyHash> cache;
    return cache;
}

// The width as the key writes it: 6 significant digits. Whole widths below
// a million are written exactly and skip the formatting.
double KeyWidth(double w) {
    if (w == std::floor(w) && std::fabs(w) < 1e6) return w;
    return QString::number(w, 'g', 6).toDouble();
}

}  // namespace

int64_t CurrentFontWidth(const QString& text) { return Width(CurrentFont(), text); }

QStringList text_wrap_lines(const QString& s, double W, int64_t maxLines, bool& cut) {
    QStringList lines;
    cut = false;
    if (s.isEmpty()) return lines;
    Font* font = CurrentFont();
    const int n = s.size();
    int start = 0;
    while (true) {
        if (lines.size() == maxLines - 1) {
            QString rest = s.mid(start);
            if (Width(font, rest) <= W) {
                lines.append(rest);
            } else {
                cut = true;
                while (!rest.isEmpty() && Width(font, rest + QStringLiteral("...")) > W) rest.chop(1);
                lines.append(rest.trimmed() + QStringLiteral("..."));
            }
            break;
        }
        int end = n;
        int latestBreak = -1;
        for (int i = start; i < n; ++i) {
            const char16_t c = s[i].unicode();
            if (c == u'\n') {
                end = i;
                break;
            }
            if (Width(font, s.mid(start, i - start + 1)) > W) {
                end = latestBreak > start ? latestBreak : std::max(i, start + 1);
                break;
            }
            if (i + 1 == n) {
                latestBreak = i + 1;
            } else {
                const char16_t next = s[i + 1].unicode();
                if (next == u'\n' || next == u' ' || ((IsCjk(c) || IsCjk(next)) && !NoBreakStart(next)))
                    latestBreak = i + 1;
            }
        }
        lines.append(s.mid(start, end - start).trimmed());
        start = end;
        while (start < n && (s[start] == u' ' || s[start] == u'\n')) ++start;
        if (start >= n) break;
    }
    return lines;
}

VarType ui_text_wrap(const VarType& text, double W, int64_t N) {
    if (text.type != VarType::TString) return VarType(StringType());
    StringType str;
    text.ToStr(str);
    const QString& s = *str.QStrPtr();
    Font* font = CurrentFont();
    const int64_t whole = font && str.Id() != 0 ? font->StringWidth(str) : 0;
    if (!(W > 0) || N <= 0 || whole <= W) return VarType(str);

    WrapKey key{font ? font->id : -1, fontFallback.language, KeyWidth(W), N, str};
    auto& cache = WrapCache();
    auto found = cache.find(key);
    if (found != cache.end()) {
        if (LayoutRecording() && found->second.QStrPtr()->endsWith(QStringLiteral("...")))
            layout_record_cut(s, double(whole), double(N) * W);
        return VarType(found->second);
    }
    if (cache.size() > 1024) cache.clear();
    bool cut = false;
    QStringList lines = text_wrap_lines(s, W, N, cut);
    if (cut) {
        layout_record_cut(s, double(whole), double(N) * W);
    } else if (lines.size() > 1) {
        // The narrowest width that keeps the line count without a cut.
        double lo = double(whole) / lines.size(), hi = W;
        for (int k = 0; k < 8 && hi - lo > 1; ++k) {
            const double mid = (hi + lo) / 2;
            bool midCut = false;
            if (text_wrap_lines(s, mid, N, midCut).size() == lines.size() && !midCut)
                hi = mid;
            else
                lo = mid;
        }
        lines = text_wrap_lines(s, hi, N, cut);
    }
    const StringType result = StringType::FromQString(lines.join(u'\n'));
    cache.emplace(std::move(key), result);
    return VarType(result);
}
ZB_SCRIPT(ui_text_wrap);

double fit_fair_cap(std::vector<double> w, double T) {
    if (w.empty()) return 0;
    std::sort(w.begin(), w.end());
    double sum = 0;
    const size_t n = w.size();
    for (size_t i = 0; i < n; ++i) {
        const double share = (T - sum) / double(n - i);
        if (share <= w[i]) return std::max(share, 0.0);
        sum += w[i];
    }
    return w.back();
}

double fit_spread_level(std::vector<double> w, double T) {
    std::sort(w.begin(), w.end(), std::greater<double>());
    double sum = 0;
    const size_t n = w.size();
    for (size_t i = 0; i < n; ++i) {
        const double share = (T - sum) / double(n - i);
        if (share >= w[i]) return share;
        sum += w[i];
    }
    return 0;
}

ArrType ui_fit_share(const VarType& widths, double total, double max) {
    std::vector<double> w = WidthList(widths);
    for (double& x : w) x = std::min(x, max);
    const double cap = fit_fair_cap(w, total);
    for (double& x : w) x = std::floor(std::min(cap, x));
    return RealArray(w);
}
ZB_SCRIPT(ui_fit_share);

ArrType ui_fit_spread(const VarType& widths, double total) {
    std::vector<double> w = WidthList(widths);
    if (w.empty()) return ArrType();
    double sum = 0;
    for (double x : w) sum += x;
    if (total >= sum) {
        const double level = fit_spread_level(w, total);
        for (double& x : w) x = std::max(level, x);
    } else {
        const double level = fit_fair_cap(w, total);
        for (double& x : w) x = std::min(level, x);
    }
    return RealArray(w);
}
ZB_SCRIPT(ui_fit_spread);

double ui_fit_rows(const VarType& widths, double total) {
    const std::vector<double> w = WidthList(widths);
    const int64_t n = int64_t(w.size());
    if (n < 2) return 1;
    for (int64_t r = 1; r < n; ++r) {
        const int64_t per = (n + r - 1) / r;
        bool fits = true;
        for (int64_t first = 0; first < n && fits; first += per) {
            double sum = 0;
            for (int64_t i = first; i < std::min(n, first + per); ++i) sum += w[size_t(i)];
            fits = sum <= total;
        }
        if (fits) return double(r);
    }
    return double(n);
}
ZB_SCRIPT(ui_fit_rows);

ArrType ui_view_range(double a, double b, double minSpan, double maxSpan, double limit) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        a = -1;
        b = 1;
    } else if (a > b) {
        std::swap(a, b);
    }
    double centre = a * 0.5 + b * 0.5;
    if (limit < centre)
        centre = limit;
    else if (-limit > centre)
        centre = -limit;
    double span = b - a;
    if (span > maxSpan)
        span = maxSpan;
    else if (minSpan > span)
        span = minSpan;
    return RealArray({centre - span / 2, centre + span / 2});
}
ZB_SCRIPT(ui_view_range);

}  // namespace CppProject
