// The JSON writer scripts. A caller opens a document with json_save_start,
// writes objects, arrays and named values in document order and finishes with
// json_save_done, which saves the text atomically. The output is UTF-8 with
// CR LF line ends and one tab per nesting level; one document at a time.
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// The writer's state (script globals). The output buffer is the JSON natives'
// json_save_buffer.
extern VarType json_file;      // the target given to json_save_start
extern int64_t json_depth;     // tabs at the start of each new line
extern bool json_at_start;     // no object opened yet
extern bool json_add_comma;    // the next element needs a "," first

// Called once by start-up; does nothing.
void json_startup();
// Starts a document: keeps the file name, resets the state and makes a new
// growable 8-byte buffer the output.
void json_save_start(const VarType& file);
// Opens an object; args: optional name (written, as every name, escaped as a
// JSON string). Only the first object of a document starts without a line
// break.
void json_save_object_start(VarArgs args);
void json_save_object_done();
// Opens an array; args: optional name. Always starts on a new line.
void json_save_array_start(VarArgs args);
void json_save_array_done();
// One unnamed element of the open array.
void json_save_array_value(const VarType& value);
// One named value: numbers as number text, booleans as 1 or 0, vectors,
// matrices and arrays inline, anything else as a JSON string.
void json_save_var(const VarType& name, const VarType& value);
// The bare word true when the value is a String or a number above 0, else
// false.
void json_save_var_bool(const VarType& name, const VarType& value);
// The string "#" and six upper-case hexadecimal digits, red, green, blue.
void json_save_var_color(const VarType& name, const VarType& color);
// -4 (none) is written as the string "null"; other values as json_save_var.
void json_save_var_nullable(const VarType& name, const VarType& value);
// -4 gives "null"; else elements 0 and 1 (and 2) of a vector or array, as a
// vector of that size.
void json_save_var_point2D(const VarType& name, const VarType& point);
void json_save_var_point3D(const VarType& name, const VarType& point);
// -4 gives "null"; else save_id_get of the value, and a template, timeline
// or resource it names gets its save flag set.
void json_save_var_save_id(const VarType& name, const VarType& object);
// A named object holding element i as the name of element i + 1, for every
// even i of the array; an odd last name gets Undefined.
void json_save_var_state_vars(const VarType& name, const VarType& list);
// The value alone: no head, no comma bookkeeping.
void json_save_value(const VarType& value);
// The first count elements of an array, vector or matrix as one inline
// array, no head; any other value as json_save_value.
void json_save_array(const VarType& value, int64_t count);
// json_depth tabs.
void json_save_indent();
// Cuts the buffer to what was written, saves it atomically (keeping the
// previous file as ".backup0" when the flag is true), logs "Could not save: "
// and the name on failure, and frees the buffer in every case. True when the
// file was saved.
bool json_save_done(const VarType& backup);

}  // namespace CppProject
