// The font built-ins: making fonts from files and sprites, testing and
// freeing them, how new fonts are rasterised, measuring text with the
// current font, and instance_create, which answers object creation by value.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Whether fonts made afterwards are antialiased (their later glyphs too).
void font_antialias_set(bool on);
// -1 when no file exists at the path; otherwise the id of a new font of that
// size in points (a file that is no font still gives a font, without
// glyphs). bold, italic, first and last have no effect.
int64_t font_add(StringType file, int64_t size, bool bold, bool italic, int64_t first, int64_t last);
// -1 when the id names no sprite; otherwise a sprite font of its frames, one
// per character of chars. proportional has no effect.
int64_t font_add_sprite(int64_t sprite, StringType chars, bool proportional, int64_t spacing);
// Destroys the font when the id names a live one; otherwise nothing.
void font_delete(int64_t font);
bool font_exists(int64_t font);
// Makes nothing: releases the value and answers the Integer -1.
VarType instance_create(int64_t a, int64_t b, int64_t c, VarType object);

// Measuring with the current font; 0 while none is set.
int64_t string_width(StringType str);
// (line feeds + 1) x line height.
int64_t string_height(StringType str);
// The height of str word-wrapped to width; sep is accepted and ignored.
int64_t string_height_ext(StringType str, int64_t sep, int64_t width);

}  // namespace CppProject
