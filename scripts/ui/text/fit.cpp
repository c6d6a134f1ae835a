// Fitting interface text: measuring with a given font, cutting one line to a
// width with "...", wrapping into a box, and the widths of captions.
#include "scripts/ui/text/text_measure.h"
#include "scripts/ui/text/ui_text.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"

#include <cmath>

namespace CppProject {

namespace {

const QString Ellipsis = QStringLiteral("...");

bool BreaksBox(QChar c) { return c == u' ' || c == u',' || c == u'.' || c == u'/' || c == u'-'; }

// Makes a live font current for the life of the object and puts the one
// before back; an id that names no font leaves the current one.
class FontScope {
  public:
    explicit FontScope(int64_t font) {
        PrimitiveRenderer* r = graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr;
        if (!r) return;
        renderer = r;
        saved = r->font;
        if (Asset* a = Asset::Find(font, AssetKey(AssetKind::Font))) r->font = static_cast<Font*>(a);
    }
    ~FontScope() {
        if (renderer) renderer->font = saved;
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

  private:
    PrimitiveRenderer* renderer = nullptr;
    Font* saved = nullptr;
};

}  // namespace

int64_t string_width_font(const VarType& text, int64_t font) {
    FontScope scope(font);
    return TextMeasure().Run(string(text).ToQString());
}

int64_t string_height_font(const VarType& text, int64_t font) {
    FontScope scope(font);
    const TextMeasure measure;
    const QString s = string(text).ToQString();
    return s.isEmpty() ? 0 : (s.count(u'\n') + 1) * measure.LineHeight();
}

VarType string_limit_scripted(const VarType& text, double width, const VarType& ellipsis) {
    const TextMeasure measure;
    const QString end = string(ellipsis).ToQString();
    if (width < double(measure.Run(end))) return VarType(StringType());
    const QString s = string(text).ToQString();
    if (width >= double(measure.Run(s))) return text;
    // q + c + ellipsis: its first line is q, c and the ellipsis's first line.
    const int firstBreak = end.indexOf(u'\n');
    const int64_t endFirst = measure.Run(QStringView(end).left(firstBreak < 0 ? end.size() : firstBreak));
    const int64_t endRest = firstBreak < 0 ? 0 : measure.Run(QStringView(end).mid(firstBreak + 1));
    QString q;
    int64_t qw = 0;
    for (QChar c : s) {
        if (c == u'\n') c = u' ';
        const int64_t cw = measure.Char(c);
        if (double(std::max(qw + cw + endFirst, endRest)) >= width) break;
        q += c;
        qw += cw;
    }
    return VarType(StringType::FromQString(q + Ellipsis));
}

StringType string_limit_ext(const VarType& text, double width, double height) {
    const TextMeasure measure;
    const int64_t h = measure.LineHeight();
    if (height < double(h) || width < double(measure.Run(Ellipsis))) return StringType();
    const QString t = string(text).ToQString();
    QString result;
    // 0-based: line start s, break position b (where the next line may start).
    int s = 0, b = 0;
    int64_t lw = 0, used = 0;
    auto cut = [&](int i) {
        QString prefix = t.mid(s, i - s);
        while (!prefix.isEmpty() && double(measure.Run(prefix) + measure.Run(Ellipsis)) > width) prefix.chop(1);
        return StringType::FromQString(result + prefix + Ellipsis);
    };
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\n') {
            if (height < double(used + 2 * h)) return cut(i);
            used += h;
            result += t.mid(s, i - s) + u'\n';
            lw = 0;
            s = b = i + 1;
            continue;
        }
        if (BreaksBox(c)) b = i + 1;
        lw += measure.Char(c);
        // The text's very first character never wraps.
        if (width < double(lw) && i >= 1) {
            if (height < double(used + 2 * h)) return cut(i);
            used += h;
            const int e = b != s ? b : i;
            result += t.mid(s, e - s) + u'\n';
            lw = measure.Run(QStringView(t).mid(e, i - e + 1));
            s = b = e;
        }
    }
    return StringType::FromQString(result + t.mid(s));
}

int64_t text_caption_width(const VarArgs& captions) {
    app* a = AppInstance;
    FontScope scope(a ? a->font_bold : -1);
    const TextMeasure measure;
    int64_t widest = 0;
    for (int64_t k = 0; k < captions.Count(); ++k) {
        const VarType& caption = captions[k];
        const QString shown = string(text_exists(caption) ? TextOf(caption) : caption).ToQString();
        widest = std::max(widest, measure.Run(shown) + 8);
    }
    return widest;
}

int64_t text_max_width(const VarArgs& captions) {
    const TextMeasure measure;
    int64_t widest = 0;
    for (int64_t k = 0; k < captions.Count(); ++k)
        widest = std::max(widest, measure.Run(string(TextOf(captions[k])).ToQString() + u':'));
    return widest;
}

ZB_SCRIPT(string_width_font);
ZB_SCRIPT(string_height_font);
ZB_SCRIPT(string_limit_scripted, "...");
ZB_SCRIPT(string_limit_ext);
ZB_SCRIPT(text_caption_width);
ZB_SCRIPT(text_max_width);

}  // namespace CppProject
