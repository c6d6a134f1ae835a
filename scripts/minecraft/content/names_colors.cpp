// Shown names of Minecraft things, colour references through the swatches,
// and the dye mix of colours.
#include "scripts/minecraft/content/content.h"

#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QStringList>
#include <algorithm>

namespace CppProject {

using namespace McKit;

int64_t mod_block_names = -4;

namespace {

constexpr int64_t White = 16777215;

VarType Readable(const QString& text) {
    return CallScriptNamed("string_format_snakecase", {VarType(Str(text))}, "minecraft_asset_get_name");
}

obj_swatch* SwatchAt(int64_t i) { return InstanceOf<obj_swatch>(swatch_list.Value(i)); }

int64_t SwatchCount() { return swatch_list.type == VarType::TArray ? swatch_list.Arr()->length : 0; }

}  // namespace

VarType minecraft_asset_get_name(const VarType& prefix, const VarType& name) {
    const QString t = Text(name);
    if (name.type == VarType::TString && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return name;
    const int colon = int(t.indexOf(QLatin1Char(':')));
    if (colon < 0) {
        const VarType id = VarType(Str(Text(prefix) + t));
        if (text_exists(id)) {
            VarType args[] = {id};
            return text_get(VarArgs(args, args + 1));
        }
        return Readable(t);
    }
    const VarType shown = MapGet(VarType(mod_block_names), name);
    if (shown.type == VarType::TString) return shown;
    return Readable(t.mid(colon + 1));
}

int64_t minecraft_get_color(const VarType& value) {
    const QString text = Text(value);
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() >= 2)
        for (int64_t i = 0; i < SwatchCount(); ++i) {
            obj_swatch* s = SwatchAt(i);
            if (!s || Text(s->name) != parts[0]) continue;
            for (int64_t k = 0; k < s->color_names.length; ++k)
                if (s->color_names.Get(k).type == VarType::TString && Text(s->color_names.Get(k)) == parts[1])
                    return s->color_values.Get(k).ToInt();
        }
    if (text.contains(QLatin1Char('#'))) return hex_to_color(value).ToInt();
    return White;
}

int64_t minecraft_get_swatch(const VarType& name) {
    if (name.type != VarType::TString) return -4;
    for (int64_t i = 0; i < SwatchCount(); ++i)
        if (obj_swatch* s = SwatchAt(i); s && s->name.type == VarType::TString && Text(s->name) == Text(name))
            return s->id;
    return -4;
}

int64_t minecraft_mix_colors(const VarType& colors) {
    const int64_t n = colors.type == VarType::TArray ? colors.Arr()->length : 0;
    double red = 0, green = 0, blue = 0, strength = 0;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t c = colors.Value(i).ToInt();
        const double r = double(color_get_red(c)), g = double(color_get_green(c)), b = double(color_get_blue(c));
        red += r;
        green += g;
        blue += b;
        strength += std::max({r, g, b});
    }
    if (n == 0) return 0;
    const double ar = red / double(n), ag = green / double(n), ab = blue / double(n);
    const double top = std::max({ar, ag, ab});
    // Only black (or nothing) has no strongest channel to scale: black.
    if (top <= 0) return 0;
    const double gain = strength / double(n) / top;
    return make_color_rgb(int64_t(ar * gain), int64_t(ag * gain), int64_t(ab * gain));
}

ZB_SCRIPT(minecraft_asset_get_name);
ZB_SCRIPT(minecraft_get_color);
ZB_SCRIPT(minecraft_get_swatch);
ZB_SCRIPT(minecraft_mix_colors);

}  // namespace CppProject
