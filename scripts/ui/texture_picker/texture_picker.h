// Texture sheets hold equally sized pictures ("slots") in a grid, numbered
// row by row from 0. The slot draws one of them; the picker draws every slot
// of a static sheet and, after it, of an animated sheet, marks the selected
// one and calls an action script with the index of a clicked one.
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// draw_texture_slot(texture, slot, x, y, width, height, columns, rows,
// [colour]): the slot scaled to fit the box, anchored at its top-left.
void draw_texture_slot(const VarArgs& args);
// draw_texture_picker(value, texture, x, y, width, height, count, columns,
// rows, scrollbar, script, [animated textures, animated count, animated
// columns, animated rows], [tint resource], [name]).
void draw_texture_picker(ScriptScope scope, const VarArgs& args);

// The grid of a picker: cell size from the static sheet, clamped to 16..64;
// columns that fit beside the scrollbar (at least one).
struct TexturePickerGrid {
    double cellWidth, cellHeight, columns;
};
TexturePickerGrid texture_picker_grid(double sheetWidth, double sheetHeight, double sheetColumns,
                                      double sheetRows, double width, bool scrollbarShown);

}  // namespace CppProject
