// The JSON writer scripts: element heads, values, objects and arrays appended
// to the writer's buffer, and the atomic save at the end.
#include "scripts/app/json/json_writer.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/atomic_save.h"
#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/vec_type.h"
#include "scripts/app/save_id/save_id.h"

#include <QByteArray>
#include <cstdio>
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
// for a named element, the name as a JSON string with its colon.
void Head(const VarType* name, bool lineBreak = true) {
    if (json_add_comma) Bytes(",", 1);
    if (lineBreak) Bytes("\r\n", 2);
    Tabs();
    if (name) {
        // Escaped as string values are: a name with a quote, a backslash or a
        // control character still gives valid JSON.
        json_write_string(name->ToStr());
        Bytes(": ", 2);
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

// The program's value for none: a number equal to -4.
bool IsNone(const VarType& value) {
    return (value.type == VarType::TReal || value.type == VarType::TInteger) && value.ToReal() == -4;
}

// Element i of a point given as a vector or an array; 0 past its end or for
// anything else.
double PointElement(const VarType& point, int i) {
    if (point.type == VarType::TVector) {
        const VecType* v = point.Vec();
        return i < v->size ? v->v[i] : 0;
    }
    return ArrayElement(point, i).ToReal();
}

void NamedNone(const VarType& name) { json_save_var(name, VarType("null")); }

// The save flag of the object types that carry one; other values (the app,
// texts, negative numbers, ids of objects that are gone) are left alone.
void MarkForSave(const VarType& object) {
    if (object.type != VarType::TReal && object.type != VarType::TInteger) return;
    Asset* found = Asset::FindValue(object, AssetKey(AssetKind::Object));
    if (!found) return;
    switch (found->index) {
        case obj_template::TypeNumber: static_cast<obj_template*>(found)->save = true; return;
        case obj_timeline::TypeNumber: static_cast<obj_timeline*>(found)->save = true; return;
        case obj_resource::TypeNumber: static_cast<obj_resource*>(found)->save = true; return;
        default: return;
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

void json_save_var_color(const VarType& name, const VarType& color) {
    const int64_t c = color.ToInt();
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(color_get_red(c) & 255), unsigned(color_get_green(c) & 255),
                  unsigned(color_get_blue(c) & 255));
    json_save_var(name, VarType(text));
}

void json_save_var_nullable(const VarType& name, const VarType& value) {
    if (IsNone(value)) return NamedNone(name);
    json_save_var(name, value);
}

void json_save_var_point2D(const VarType& name, const VarType& point) {
    if (IsNone(point)) return NamedNone(name);
    json_save_var(name, VarType(point2D(PointElement(point, 0), PointElement(point, 1))));
}

void json_save_var_point3D(const VarType& name, const VarType& point) {
    if (IsNone(point)) return NamedNone(name);
    json_save_var(name, VarType(point3D(PointElement(point, 0), PointElement(point, 1), PointElement(point, 2))));
}

void json_save_var_save_id(const VarType& name, const VarType& object) {
    if (IsNone(object)) return NamedNone(name);
    json_save_var(name, save_id_get(object));
    MarkForSave(object);
}

void json_save_var_state_vars(const VarType& name, const VarType& list) {
    VarType head = name;
    json_save_object_start(VarArgs(&head, &head + 1));
    const int64_t length = list.type == VarType::TArray ? list.Arr()->length : 0;
    for (int64_t i = 0; i < length; i += 2) json_save_var(ArrayElement(list, i), ArrayElement(list, i + 1));
    json_save_object_done();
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

bool json_save_done(const VarType& backup) {
    const VarType buffer = JsonSaveBuffer();
    const int64_t id = buffer.ToInt();
    buffer_resize(id, buffer_tell(id));
    const StringType name = json_file.ToStr();
    const bool saved = file_save_atomic(buffer, name, backup.ToBool());
    if (!saved) LogWrite("Could not save: " + name.ToQString());
    buffer_delete(id);
    return saved;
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
ZB_SCRIPT(json_save_var_color);
ZB_SCRIPT(json_save_var_nullable);
ZB_SCRIPT(json_save_var_point2D);
ZB_SCRIPT(json_save_var_point3D);
ZB_SCRIPT(json_save_var_save_id);
ZB_SCRIPT(json_save_var_state_vars);
ZB_SCRIPT(json_save_value);
ZB_SCRIPT(json_save_array);
ZB_SCRIPT(json_save_indent);
ZB_SCRIPT(json_save_done, false);

}  // namespace CppProject
