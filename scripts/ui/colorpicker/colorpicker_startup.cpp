// The program's one colour picker: no owner, no colour, the RGB fields shown,
// and its seven text fields (six of up to three digits, one of up to six
// hexadecimal digits).
#include "generated/project/objects/object_types.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/log/log.h"

namespace CppProject {

void colorpicker_startup() {
    if (!AppInstance) FatalError(QStringLiteral("colorpicker_startup: the app object does not exist"));
    auto* p = new obj_colorpicker();
    AppInstance->colorpicker = p->id;
    p->value_name = VarType(StringType());
    p->callback = -4;
    p->color = VarType(int64_t(-4));
    p->default_color = VarType(int64_t(-4));
    p->hue = VarType(int64_t(0));
    p->saturation = VarType(int64_t(0));
    auto digits = [] {
        return CallScriptNamed("new_textbox", {VarType(int64_t(1)), VarType(int64_t(3)), VarType("0123456789")},
                               "colorpicker_startup")
            .ToInt();
    };
    p->tbx_red = digits();
    p->tbx_green = digits();
    p->tbx_blue = digits();
    p->tbx_color_correction_hue = digits();
    p->tbx_saturation = digits();
    p->tbx_color_correction_brightness = digits();
    p->tbx_hex = CallScriptNamed("new_textbox_hex", {}, "colorpicker_startup").ToInt();
    p->color_mode = ZB_LIT("rgb");
}

ZB_SCRIPT(colorpicker_startup);

}  // namespace CppProject
