// The JSON built-ins: reading a file or text into a tree of maps and lists
// (with the repair pass for damaged files), and the natives of the JSON
// writer (number text, string escaping, number arrays, whole map trees).
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace CppProject {

// The JSON kind codes a kind register records per object member.
enum e_json_type : int64_t {
    e_json_type_number = 0,
    e_json_type_string = 1,
    e_json_type_boolean = 2,
    e_json_type_null = 3,
    e_json_type_array = 4,
    e_json_type_object = 5,
};

// Counters shared by the reader, the writer and the atomic save; zero at
// start-up, process-wide, interface thread only.
struct JsonRepairCounters {
    int64_t notNumbersWritten = 0;  // 1: non-finite numbers the writer wrote as 0 since the last atomic save
    int64_t notNumbersRepaired = 0; // 2: values that were not numbers set to 0 by the last repair
    int64_t bytesCut = 0;           // 3: bytes cut from the end by the last repair
};
JsonRepairCounters& JsonCounters();

// `json_error`: the text of the last JSON parse error (without the
// "JSON error: " prefix); empty at start-up. The reader scripts write it too.
StringType& JsonErrorText();

// `json_save_buffer`: the id of the Buffer the writer appends to (set by the
// writer scripts between json_save_start and json_save_done).
VarType& JsonSaveBuffer();

// ---- Reading ----------------------------------------------------------

// The id of a new StringHashMap holding the file's top-level object, or -1
// when the file cannot be opened or read as JSON even after the repair pass.
// `kinds` may name an IntHashMap used as kind register (anything else: none).
int64_t json_load(StringType path, const VarType& kinds);
// json_load_from_string without a kind register.
int64_t json_decode(StringType text);
// Parses a text (no repair); same result and kinds rule as json_load.
int64_t json_load_from_string(StringType text, const VarType& kinds);
// The repair pass alone: the repaired text, or "" when it cannot be repaired.
// Sets counters 2 and 3.
StringType json_load_repair_text(StringType text);
// [values set to 0, bytes cut] of the last repair, as Integers.
ArrType json_load_repair();
// Sets counters 2 and 3 to 0.
void json_load_repair_clear();

// The byte forms behind the built-ins above (the text as UTF-8).
int64_t JsonLoadFromUtf8(const QByteArray& utf8, const VarType& kinds);
// The repair pass over UTF-8 bytes; sets counters 2 and 3 and gives the
// repaired bytes, or an empty array when the text cannot be repaired.
QByteArray JsonRepairUtf8(const QByteArray& utf8);
// Whether the bytes parse as a JSON document.
bool JsonParses(const QByteArray& utf8);

// ---- Writing ----------------------------------------------------------

// x when finite; otherwise counts one in counter 1 and gives 0.
double json_number_safe(double x);
// Appends the number text of x to the output buffer.
void json_write_number(double x);
// Appends the text as a quoted, escaped JSON string to the output buffer.
void json_write_string(StringType text);
// The text unchanged (json_write_string does all the escaping).
StringType json_string_encode(StringType text);
// Writes the first count elements of an array as one line of numbers when
// they are all Real or Integer; false, with nothing written, otherwise.
bool json_save_number_array(const VarType& array, int64_t count);
// The indented JSON text of a map tree; "" when the id names no map.
StringType json_encode_ds(const VarType& mapId);
// Writes the same text (UTF-8) to the file in place; false when the id names
// no map or the file cannot be opened.
bool json_save_ds(const VarType& mapId, StringType path);

// The number text of the writer: 2 decimals for integral values, else 5
// (rounded), trailing zeros and a trailing point removed, never an exponent.
// NaN and the infinities are written as 0 and counted (counter 1).
QByteArray JsonFormatNumber(double x);
// Appends bytes at the output buffer's position, growing the buffer (fixed or
// not) when they pass its end; nothing without an output buffer or with a
// negative position. Also the byte path of the UTF-8 text append.
void JsonAppendBytes(const char* bytes, int64_t n);

}  // namespace CppProject
