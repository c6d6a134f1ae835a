// What the screens' drawing shares: labels through the interface's label
// primitive, sprites by name, and calls of the interface's controls.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>
#include <initializer_list>

namespace CppProject {

// A label anchored at (x, y): halign 0 left, 1 centre, 2 right; valign 0
// upper edge, 1 middle, 2 lower edge; wrapped at `wrap` with the line height
// when wrap is above 0.
void ScreenLabel(const VarType& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha,
                 int64_t font, double lineHeight = -1, double wrap = -1);
// The sprite of the asset table with that name.
int64_t ScreenSprite(const char* name);
// A control or drawing script of the interface, by name; its result.
VarType ScreenCall(const char* name, std::initializer_list<VarType> args);
// The text id as a value.
VarType TextIdValue(const char* id);

}  // namespace CppProject
