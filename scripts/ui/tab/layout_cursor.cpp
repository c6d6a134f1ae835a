// The row layout cursor: tab_control, tab_next and tab_set_collumns.
#include "scripts/ui/tab/layout_cursor.h"

#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"

#include <cmath>

namespace CppProject {

int64_t collapse_map = -1;
VarType collapse_amount = VarType(int64_t(1));

namespace {

bool ColumnsOn(const app& a) { return a.columns_active.type != VarType::TString && a.columns_active.ToReal() > 0; }

}  // namespace

void tab_control(double height) {
    app* a = AppInstance;
    if (!a) return;
    a->layout_row_height = height;
    a->row_caption_left = false;
    if (!ColumnsOn(*a)) return;
    const double count = a->columns_count.ToReal();
    const double width = (a->columns_row_width.ToReal() - (count - 1) * 8) / count;
    a->layout_width = VarType(width);
    a->layout_x = a->columns_row_x + VarType(std::ceil(width * a->column_index) + a->column_index * 8);
}

void tab_next(const VarType& spacing) {
    app* a = AppInstance;
    if (!a) return;
    if (a->row_indented) {
        a->layout_x -= int64_t(16);
        a->layout_width += int64_t(16);
        a->row_indented = false;
    }
    if (ColumnsOn(*a)) {
        const double count = a->columns_count.ToReal();
        double next = std::fmod(a->column_index + 1, count);
        if (next < 0) next += count;
        a->column_index = next;
        if (next != 0) return;
        a->layout_x = a->columns_row_x;
    }
    a->layout_y += spacing.ToReal() * 8 + a->layout_row_height;
}

void tab_set_collumns(const VarType& on, const VarType& count) {
    app* a = AppInstance;
    if (!a) return;
    const bool switchOn = on.type == VarType::TString || on.ToReal() > 0;
    a->columns_active = on;
    if (switchOn) {
        a->columns_row_x = a->layout_x;
        a->columns_count = count.type == VarType::TUndefined ? VarType(int64_t(2)) : count;
        a->column_index = 0;
        a->columns_row_width = a->layout_width;
        return;
    }
    a->layout_width = a->columns_row_width;
    // A partly filled row is closed; with the columns off tab_next moves down.
    if (a->column_index != 0) tab_next(VarType(true));
    a->layout_x = a->columns_row_x;
}

ZB_SCRIPT(tab_control);
ZB_SCRIPT(tab_next, true);
ZB_SCRIPT(tab_set_collumns, ScriptUndefined);

}  // namespace CppProject
