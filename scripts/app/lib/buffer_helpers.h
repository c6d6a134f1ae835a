// Reading and writing the current buffer (the JSON writer's output buffer)
// field by field: little-endian numbers, big-endian numbers signed and
// unsigned, strings of one byte per character and RGBA pixels.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

int64_t buffer_read_byte();
double buffer_read_short();
double buffer_read_int();
int64_t buffer_read_int_uns();
double buffer_read_float();
double buffer_read_double();
// Big-endian, unsigned.
double buffer_read_short_be();
double buffer_read_int_be();
double buffer_read_long_be();
// Big-endian, signed (NBT's numbers).
double buffer_read_short_be_signed();
double buffer_read_int_be_signed();
double buffer_read_long_be_signed();
double buffer_read_float_be();
double buffer_read_double_be();
// A length, then that many bytes as characters; the length is cut to the
// bytes left, and 0 or less gives "".
StringType buffer_read_string_int();
StringType buffer_read_string_short_be();
bool buffer_is_eof();
void buffer_skip(double count);
double buffer_read_alpha(double x, double y, double width);
int64_t buffer_read_color(double x, double y, double width);
void buffer_write_byte(double value);
void buffer_write_short(double value);
void buffer_write_int(double value);
void buffer_write_double(double value);
void buffer_write_double_be(double value);
void buffer_write_float_be(double value);
void buffer_write_string_int(const VarType& text);
// A new buffer with the whole file; -1 when missing, unreadable or empty.
int64_t buffer_load_lib(const VarType& file);
void buffer_save_lib(const VarType& buffer, const VarType& file);

}  // namespace CppProject
