// The interface object constructors: the editing state of a text or number
// field, plain and in its typed forms.
#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"

#include <cmath>

namespace CppProject {

namespace {

// The characters a number field also accepts, so that a formula can be typed.
constexpr const char* ExpressionChars = "+-/*^()";

int64_t Typed(int64_t singleLine, int64_t maxLength, const QString& allowed) {
    return new_textbox(VarType(singleLine), VarType(maxLength), VarType(StringType::FromQString(allowed)));
}

}  // namespace

int64_t new_textbox(const VarType& singleLine, const VarType& maxLength, const VarType& allowedChars) {
    auto* t = new obj_textbox();
    t->text = VarType(StringType());
    t->single_line = singleLine.ToReal();
    t->read_only = 0;
    t->max_length = int64_t(std::trunc(maxLength.ToReal()));
    // A missing filter reads as the empty text: every character.
    t->allowed_chars = allowedChars.type == VarType::TUndefined ? StringType() : allowedChars.ToStr();
    t->input_mask = StringType();  // the insert-text rule: none
    t->select_on_focus = 1;        // the selection is reset when the box is taken
    t->suffix = VarType(StringType());
    t->view_start = VarType(int64_t(0));
    t->lines = VarType(int64_t(1));
    t->line_list = ArrType();
    t->line_list.Push(VarType(StringType()));
    t->wrap_flags_a = ArrType();
    t->wrap_flags_a.Push(VarType(int64_t(0)));
    t->wrap_flags_b = ArrType();
    t->wrap_flags_b.Push(VarType(int64_t(0)));
    t->text_flag = false;  // the mouse-press state
    t->text_last = VarType(StringType());
    t->text_last_width = VarType(int64_t(0));
    return t->id;
}

int64_t new_textbox_integer() { return Typed(1, 64, QStringLiteral("0123456789") + QLatin1String(ExpressionChars)); }
int64_t new_textbox_decimals() { return Typed(1, 64, QStringLiteral(".0123456789") + QLatin1String(ExpressionChars)); }
int64_t new_textbox_ndecimals() { return Typed(1, 64, QStringLiteral("-.0123456789") + QLatin1String(ExpressionChars)); }
int64_t new_textbox_ninteger() { return Typed(1, 64, QStringLiteral(" - 0123456789") + QLatin1String(ExpressionChars)); }
int64_t new_textbox_hex() { return Typed(1, 6, QStringLiteral("0123456789ABCDEFabcdef")); }

ZB_SCRIPT(new_textbox);
ZB_SCRIPT(new_textbox_integer);
ZB_SCRIPT(new_textbox_decimals);
ZB_SCRIPT(new_textbox_ndecimals);
ZB_SCRIPT(new_textbox_ninteger);
ZB_SCRIPT(new_textbox_hex);

}  // namespace CppProject
