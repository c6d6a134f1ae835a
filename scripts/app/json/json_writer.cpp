// The JSON writer scripts: element heads, values, objects and arrays appended
// to the writer's buffer, and the atomic save at the end.
#include "scripts/app/json/json_writer.h"

#include "runtime/app/log.h"
#include "runtime/builtins/atomic_save.h"
#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/vec_type.h"

#include <QByteArray>
#include <cstring>

namespace CppProject {

VarType json_file;
int64_t json_depth = 0;
bool json_at_start = false;
bool json_add_comma = false;

namespace {

void Bytes(const char* text, int64_t n) { JsonAppendBytes(text, n); }
void Text(const char* text) { Bytes(text, int64_t(std::strlen(text))); }

void Tabs() {
    for (int64_t i = 0; i < json_depth; ++i) Bytes("\t", 1);
}

// The head of an element: comma, line break (unless told not to), tabs and,
// for a named element, the name unescaped with its colon.
void Head(const VarType* name, bool lineBreak = true) {
    if (json_add_comma) Bytes(",", 1);
    if (lineBreak) Bytes("\r\n", 2);
    Tabs();
    if (name) {
        const QByteArray text = name->ToStr().ToQString().toUtf8();
        Bytes("\"", 1);
        Bytes(text.constData(), text.size());
        Bytes("\": ", 3);
    }
}

void Close(const char* bracket) {
    Bytes("\r\n", 2);
    --json_depth;
    Tabs();
    Text(bracket);
    json_add_comma = true;
}

void Numbers(const double* values, int count) {
    Bytes("[ ", 2);
    for (int i = 0; i < count; ++i) {
        if (i > 0) Bytes(", ", 2);
        json_write_number(values[i]);
    }
    Bytes(" ]", 2);
}

void Value(const VarType& value);

void ArrayValue(const VarType& value, int64_t count) {
    if (json_save_number_array(value, count)) return;
    const ArrType& elements = *value.Arr();
    Bytes("[ ", 2);
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0) Bytes(", ", 2);
        Value(elements.data[i]);
    }
    Bytes(" ]", 2);
}

void Value(const VarType& value) {
    switch (value.type) {
        case VarType::TReal:
        case VarType::TInteger: json_write_number(value.ToReal()); return;
        case VarType::TBoolean: Text(value.ToBool() ? "1" : "0"); return;
        case VarType::TVector: {
            const VecType* v = value.Vec();
            Numbers(v->v, v->size);
            return;
        }
        case VarType::TMatrix: Numbers(value.Mat()->m.m, 16); return;
        case VarType::TArray: ArrayValue(value, value.Arr()->length); return;
        default: json_write_string(value.ToStr()); return;
    }
}

}  // namespace

void json_startup() {}

void json_save_start(const VarType& file) {
    json_file = file;
    json_depth = 0;
    json_at_start = true;
    json_add_comma = false;
    JsonSaveBuffer() = VarType(buffer_create(8, 1, 1));
}

void json_save_object_start(VarArgs args) {
    Head(args.Count() > 0 ? &args[0] : nullptr, !json_at_start);
    json_at_start = false;
    Bytes("{", 1);
    ++json_depth;
    json_add_comma = false;
}

void json_save_object_done() { Close("}"); }

void json_save_array_start(VarArgs args) {
    Head(args.Count() > 0 ? &args[0] : nullptr);
    Bytes("[", 1);
    ++json_depth;
    json_add_comma = false;
}

void json_save_array_done() { Close("]"); }

void json_save_array_value(const VarType& value) {
    Head(nullptr);
    Value(value);
    json_add_comma = true;
}

void json_save_var(const VarType& name, const VarType& value) {
    Head(&name);
    Value(value);
    json_add_comma = true;
}

void json_save_var_bool(const VarType& name, const VarType& value) {
    Head(&name);
    const bool on = value.type == VarType::TString || (value.IsNumeric() && value.ToReal() > 0);
    Text(on ? "true" : "false");
    json_add_comma = true;
}

void json_save_value(const VarType& value) { Value(value); }

void json_save_array(const VarType& value, int64_t count) {
    // Vectors and matrices are cut to count as arrays are; a count past the
    // end writes the elements there are.
    auto limit = [count](int64_t length) { return int(count < 0 ? 0 : count > length ? length : count); };
    switch (value.type) {
        case VarType::TArray: ArrayValue(value, limit(value.Arr()->length)); return;
        case VarType::TVector: Numbers(value.Vec()->v, limit(value.Vec()->size)); return;
        case VarType::TMatrix: Numbers(value.Mat()->m.m, limit(16)); return;
        default: Value(value); return;
    }
}

void json_save_indent() { Tabs(); }

void json_save_done(const VarType& backup) {
    const VarType buffer = JsonSaveBuffer();
    const int64_t id = buffer.ToInt();
    buffer_resize(id, buffer_tell(id));
    const StringType name = json_file.ToStr();
    if (!file_save_atomic(buffer, name, backup.ToBool())) LogWrite("Could not save: " + name.ToQString());
    buffer_delete(id);
}

ZB_SCRIPT(json_startup);
ZB_SCRIPT(json_save_start);
ZB_SCRIPT(json_save_object_start);
ZB_SCRIPT(json_save_object_done);
ZB_SCRIPT(json_save_array_start);
ZB_SCRIPT(json_save_array_done);
ZB_SCRIPT(json_save_array_value);
ZB_SCRIPT(json_save_var);
ZB_SCRIPT(json_save_var_bool);
ZB_SCRIPT(json_save_value);
ZB_SCRIPT(json_save_array);
ZB_SCRIPT(json_save_indent);
ZB_SCRIPT(json_save_done, false);

}  // namespace CppProject
