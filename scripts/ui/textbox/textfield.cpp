// draw_textfield: an input box with its caption above, to its left, or none.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/textbox/textbox.h"
#include "scripts/ui/textbox/textbox_controls.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <cmath>

namespace CppProject {

double draw_textfield(const VarArgs& args) {
    app* a = AppInstance;
    const VarType name = args[0];
    const double x = args[1].ToReal(), y = args[2].ToReal(), width = args[3].ToReal(), height = args[4].ToReal();
    const VarType tbx = args[5], script = args[6];
    const VarType placeholder = args.Count() > 7 && args[7].type != VarType::TUndefined ? args[7] : VarType("");
    const QString position =
        args.Count() > 8 && args[8].type != VarType::TUndefined ? string(args[8]).ToQString() : QStringLiteral("top");
    const bool error = args.Count() > 9 && FlagOn(args[9]);

    VarType id = name;
    const QString caption = string(text_get(VarArgs(&id, &id + 1))).ToQString();
    draw_set_font(a->font_bold);
    double boxY = y, offset = 0;
    if (position == QLatin1String("top")) boxY = y + 17;
    else if (position != QLatin1String("none")) offset = TextWidth(caption) + 8;

    if (OutsideContent(x, y, width, height)) {
        if (a->tab_collect) TabRecord(tbx, y);
        return 0;
    }
    VarType boxArgs[] = {name, VarType(x + offset), VarType(boxY), VarType(width - offset), VarType(height),
                         placeholder, tbx, script, VarType(false), VarType(error)};
    const double result = draw_inputbox(VarArgs(boxArgs, boxArgs + 10));
    draw_set_font(a->font_bold);

    const VarType& amounts = microAnimations.result;
    const double hover = ArrayElement(amounts, 0).ToReal(), active = ArrayElement(amounts, 3).ToReal();
    int64_t colour = Merge(Merge(color_text_secondary, color_text_main, hover), color_accent, active);
    double opacity = 0.6 + (0.9 - 0.6) * hover;
    opacity += (1.0 - opacity) * active;
    if (error) {
        colour = color_error;
        opacity = 1;
    }
    if (position == QLatin1String("top")) {
        const double rowWidth = a->layout_width.ToReal();
        const QString shown = Limit(caption, rowWidth);
        LabelAt(shown, x, y - 3, 0, 0, colour, opacity);
        if (rowWidth > TextWidth(shown) + 28)
            CallScriptNamed("draw_help_circle",
                            {VarType(""), VarType(x + TextWidth(shown) + 4), VarType(y - 5), VarType(false), name},
                            "CppProject::draw_textfield");
    } else if (position != QLatin1String("none")) {
        LabelAt(caption, x, y + height * 0.5, 0, 1, colour, opacity);
    }
    return result;
}

ZB_SCRIPT(draw_textfield);

}  // namespace CppProject
