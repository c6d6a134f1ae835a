// The script JSON reader over the bytes of the current buffer (the JSON
// writer's buffer): objects become maps, arrays lists (nested ones marked so
// that destroying the outer one destroys them), null -4. Every script gives
// true, or false with the first error's message in the JSON error text.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

extern int64_t json_char;        // the current byte
extern int64_t json_line;        // line feeds read
extern int64_t json_column;      // a tab counts 4
extern VarType json_value;       // the value read last
extern int64_t json_value_type;  // 0 number, 1 string, 2 boolean, 3 null, 4 array, 5 object
extern int64_t json_typemap;     // -4, or a map that gets each object's key kinds

// Moves to the next byte that is no blank (nor 127 and above).
bool json_load_char();
// The value that starts at json_char.
bool json_load_value();
// true, false or null, told by the first letter alone.
bool json_load_word();
// A string from its opening quote; "\u" needs four hexadecimal digits.
bool json_load_string();
bool json_load_number();
bool json_load_array();
// An object; root: the document's own object, which may end the data.
bool json_load_object(const VarType& root);
// Copies the file as it is (the name is historical); 1 copied, else 0.
double json_file_convert_unicode(const VarType& source, const VarType& target);

}  // namespace CppProject
