// Interface texts: text_get and its cache, string_limit and tip_short with
// theirs.
#include "runtime/builtins/interface_text.h"

#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/layout_check.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/primitive_renderer.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace CppProject {

LanguageMaps languageMaps;

namespace {

// The layout check tells interface texts from other texts by these maps.
[[maybe_unused]] const bool layoutSourceInstalled = (SetLayoutLanguageSource([](int64_t& current, int64_t& english) {
                                        current = languageMaps.current;
                                        english = languageMaps.english;
                                    }),
                                    true);

Map* FindMap(int64_t id) { return static_cast<Map*>(Asset::Find(id, AssetKey(AssetKind::Map))); }

Font* CurrentFont() {
    const PrimitiveRenderer* r = graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr;
    return r ? r->font : nullptr;
}

// The caches hold their keys' Strings, so that an id cannot be freed and
// handed to another text while it is a key.
struct TextLookupCache {
    std::unordered_map<StringType, VarType, StringTypeHash> values;
    int64_t currentId = -1, currentSize = -1, englishId = -1, englishSize = -1;
};
TextLookupCache& Texts() {
    static TextLookupCache cache;
    return cache;
}

struct LimitKey {
    int64_t font;
    StringType text;
    StringType ending;
    int64_t widthKind;  // 1 Real, 2 Integer
    int64_t widthBits;
    bool operator==(const LimitKey& o) const {
        return font == o.font && text == o.text && ending == o.ending && widthKind == o.widthKind &&
               widthBits == o.widthBits;
    }
};
struct LimitKeyHash {
    size_t operator()(const LimitKey& k) const {
        size_t h = std::hash<int64_t>()(k.font);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(qHash(k.text, 0));
        mix(qHash(k.ending, 0));
        mix(size_t(k.widthKind));
        mix(std::hash<int64_t>()(k.widthBits));
        return h;
    }
};
struct LimitCache {
    std::unordered_map<LimitKey, VarType, LimitKeyHash> values;
    QString language;
};
LimitCache& Limits() {
    static LimitCache cache;
    return cache;
}

std::unordered_map<StringType, VarType, StringTypeHash>& Tips() {
    static std::unordered_map<StringType, VarType, StringTypeHash> cache;
    return cache;
}

// "%1" to "%9", made once.
const StringType& Placeholder(int64_t k) {
    static const std::vector<StringType> table = [] {
        std::vector<StringType> t;
        for (int i = 1; i <= 9; ++i) t.push_back(StringType::FromQString(u'%' + QString::number(i)));
        return t;
    }();
    return table[size_t(k - 1)];
}

// A script version of a native built-in, by its asset-table name.
VarType CallScriptVersion(const char* name, std::initializer_list<VarType> args) {
    return CallScriptNamed(name, args, "CppProject::CallScriptVersion");
}

}  // namespace

// ---- Text lookup -------------------------------------------------------

VarType text_get(const VarArgs& args) {
    TextLookupCache& cache = Texts();
    Map* current = FindMap(languageMaps.current);
    Map* english = FindMap(languageMaps.english);
    const int64_t currentId = current ? current->id : -1, currentSize = current ? current->Size() : -1;
    const int64_t englishId = english ? english->id : -1, englishSize = english ? english->Size() : -1;
    if (currentId != cache.currentId || currentSize != cache.currentSize || englishId != cache.englishId ||
        englishSize != cache.englishSize) {
        cache.values.clear();
        cache.currentId = currentId, cache.currentSize = currentSize;
        cache.englishId = englishId, cache.englishSize = englishSize;
    }

    const VarType& id = args[0];
    const bool isString = id.type == VarType::TString;
    VarType value;
    bool found = false;
    if (isString) {
        auto it = cache.values.find(*id.Str());
        if (it != cache.values.end()) {
            value = it->second;
            found = true;
        }
    }
    if (!found) {
        if (current && current->Exists(id))
            value = current->Find(id);
        else if (english && english->Exists(id))
            value = english->Find(id);
        else
            return VarType(StringType::FromQString(QStringLiteral("<No text found for \"") +
                                                   string(id).ToQString() + QStringLiteral("\">")));
        if (isString && english && english->Exists(id)) {
            if (cache.values.size() > 32768) cache.values.clear();
            cache.values.emplace(*id.Str(), value);
        }
    }

    const int64_t count = args.Count();
    if (count < 2) return value;
    const QString text = string(value).ToQString();
    // All placeholders are found in the stored text first and filled in one
    // pass, so an argument holding "%2" is never taken for a placeholder.
    // "%k" claims its first occurrence that no earlier placeholder claimed
    // ("%1" therefore takes the start of "%10" first).
    struct Claim {
        int at, size;
        int64_t k;
    };
    std::vector<Claim> claims;
    for (int64_t k = 1; k < count; ++k) {
        const QString placeholder = k <= 9 ? Placeholder(k).ToQString() : u'%' + QString::number(k);
        int at = text.indexOf(placeholder);
        while (at >= 0 && std::any_of(claims.begin(), claims.end(), [&](const Claim& c) {
                   return at < c.at + c.size && c.at < at + placeholder.size();
               }))
            at = text.indexOf(placeholder, at + 1);
        if (at >= 0) claims.push_back({at, int(placeholder.size()), k});
    }
    std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) { return a.at < b.at; });
    QString filled;
    int from = 0;
    for (const Claim& c : claims) {
        filled += QStringView(text).mid(from, c.at - from);
        filled += string(args[c.k]).ToQString();
        from = c.at + c.size;
    }
    filled += QStringView(text).mid(from);
    return VarType(StringType::FromQString(filled));
}
ZB_SCRIPT(text_get);

VarType TextOf(const VarType& id) {
    VarType one[1] = {id};
    return text_get(VarArgs(one, one + 1));
}

void text_cache_clear() {
    TextLookupCache& cache = Texts();
    cache.values.clear();
    cache.currentId = cache.currentSize = cache.englishId = cache.englishSize = -1;
    Limits().values.clear();
}
ZB_SCRIPT(text_cache_clear);

bool text_exists(const VarType& id) {
    Map* english = FindMap(languageMaps.english);
    return english && english->Exists(id);
}
ZB_SCRIPT(text_exists);

// ---- Cutting to a width ------------------------------------------------

VarType string_limit_core(Font* font, const VarType& text, const VarType& width, const StringType& ending) {
    const double w = width.ToReal();
    if (width.IsNumeric() && w < double(font->StringWidth(ending))) return VarType(StringType());
    const StringType s = string(text);
    if (w >= double(font->StringWidth(s))) return text;
    int64_t reserve = 0;
    for (QChar c : *ending.QStrPtr()) reserve += font->CharWidth(c.unicode());
    QString head;
    int64_t total = 0;
    for (QChar c : *s.QStrPtr()) {
        if (c == u'\n') c = u' ';
        total += font->CharWidth(c.unicode());
        if (w <= double(total + reserve)) break;
        head += c;
    }
    return VarType(StringType::FromQString(head + ending.ToQString()));
}

VarType string_limit(const VarType& text, const VarType& width, StringType ending) {
    const bool isString = text.type == VarType::TString;
    if (LayoutRecording() && isString && width.IsNumeric()) {
        const int64_t needed = CurrentFontWidth(text.Str()->ToQString());
        if (width.ToReal() < double(needed)) layout_record_cut(text.Str()->ToQString(), double(needed), width.ToReal());
    }
    Font* font = CurrentFont();
    if (!font || ending.QStrPtr()->contains(u'\n'))
        return CallScriptVersion("string_limit_scripted", {text, width, VarType(ending)});

    const bool cached = isString && (width.type == VarType::TReal || width.type == VarType::TInteger);
    if (!cached) return string_limit_core(font, text, width, ending);
    LimitCache& cache = Limits();
    if (cache.language != fontFallback.language || cache.values.size() > 8192) {
        cache.values.clear();
        cache.language = fontFallback.language;
    }
    LimitKey key{font->id, *text.Str(), ending, width.type == VarType::TReal ? 1 : 2, 0};
    if (key.widthKind == 1) {
        const double real = width.ToReal();
        std::memcpy(&key.widthBits, &real, sizeof real);
    } else {
        key.widthBits = width.ToInt();
    }
    auto it = cache.values.find(key);
    if (it != cache.values.end()) return it->second;
    VarType result = string_limit_core(font, text, width, ending);
    cache.values.emplace(std::move(key), result);
    return result;
}
ZB_SCRIPT(string_limit, "...");

VarType tip_short(const VarType& text) {
    if (text.type != VarType::TString) return CallScriptVersion("tip_short_scripted", {text});
    auto& cache = Tips();
    auto it = cache.find(*text.Str());
    if (it != cache.end()) return it->second;
    VarType result = CallScriptVersion("tip_short_scripted", {text});
    if (cache.size() > 8192) cache.clear();
    cache.emplace(*text.Str(), result);
    return result;
}
ZB_SCRIPT(tip_short);

}  // namespace CppProject
