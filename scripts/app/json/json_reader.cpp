// The script JSON reader: a recursive-descent reader over the bytes of the
// current buffer that builds the same nested lists and maps as the native
// reader, with a cap on nesting and strict "\u" escapes.
#include "scripts/app/json/json_reader.h"

#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/files/file_ops.h"
#include "scripts/ui/text/ui_text.h"

#include <cmath>

namespace CppProject {

int64_t json_char = 0;
int64_t json_line = 0;
int64_t json_column = 0;
VarType json_value;
int64_t json_value_type = 0;
int64_t json_typemap = -4;

namespace {

// Containers nested deeper than this end the read: a crafted document
// cannot exhaust the stack.
constexpr int MaxDepth = 256;
int depth = 0;

enum Kind : int64_t { KindNumber = 0, KindString = 1, KindBoolean = 2, KindNull = 3, KindArray = 4, KindObject = 5 };

int64_t Buffer() { return JsonSaveBuffer().ToInt(); }
bool AtEnd() { return buffer_tell(Buffer()) >= buffer_get_size(Buffer()); }
int64_t NextByte() { return buffer_read(Buffer(), 1).ToInt(); }

bool Fail(const char* message) {
    if (JsonErrorText().ToQString().isEmpty()) JsonErrorText() = StringType::FromCStr(message);
    return false;
}
bool Fail(const QString& message) {
    if (JsonErrorText().ToQString().isEmpty()) JsonErrorText() = StringType::FromQString(message);
    return false;
}
bool Failed() { return !JsonErrorText().ToQString().isEmpty(); }

// The next byte of a string or number: one column on.
bool StringByte(int64_t& c) {
    if (AtEnd()) return Fail("Unexpected end of file");
    c = NextByte();
    ++json_column;
    return true;
}

bool IsBlank(int64_t c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// Keeps a nesting level for the life of a container's read.
struct Level {
    bool ok;
    Level() : ok(++depth <= MaxDepth) {}
    ~Level() { --depth; }
};

}  // namespace

bool json_load_char() {
    if (AtEnd()) return Fail("Unexpected end of file");
    for (;;) {
        json_char = NextByte();
        if (json_char == 10) {
            ++json_line;
            json_column = 0;
        } else {
            json_column += json_char == 9 ? 4 : 1;
        }
        if (!IsBlank(json_char) && json_char < 127) return true;
    }
}

bool json_load_word() {
    int calls = 0;
    switch (json_char) {
        case 't': json_value = VarType(true), json_value_type = KindBoolean, calls = 4; break;
        case 'f': json_value = VarType(false), json_value_type = KindBoolean, calls = 5; break;
        case 'n': json_value = VarType(int64_t(-4)), json_value_type = KindNull, calls = 4; break;
        default: return Fail("Unrecognized word");
    }
    for (int i = 0; i < calls; ++i)
        if (!json_load_char()) return false;
    return true;
}

bool json_load_string() {
    QString text;
    for (;;) {
        int64_t c;
        if (!StringByte(c)) return false;
        if (c == 10 || c == 13) return Fail("Unexpected linebreak in string");
        if (c == '"') {
            if (!json_load_char()) return false;
            json_value = VarType(StringType::FromQString(text));
            json_value_type = KindString;
            return true;
        }
        if (c != '\\') {
            text += QChar(char16_t(c));
            continue;
        }
        if (!StringByte(c)) return false;
        switch (c) {
            case 'n': text += QLatin1Char('\n'); break;
            case 't': text += QLatin1Char('\t'); break;
            case 'u': {
                QString hex;
                for (int i = 0; i < 4; ++i) {
                    if (!StringByte(c)) return false;
                    hex += QChar(char16_t(c));
                }
                bool ok = false;
                const uint code = hex.toUInt(&ok, 16);
                if (!ok) return Fail(QStringLiteral("Invalid escape \"\\u") + hex + QLatin1Char('"'));
                text += QChar(char16_t(code));
                break;
            }
            default: text += QChar(char16_t(c)); break;  // '"', '\\', '/' and any other byte stand for themselves
        }
    }
}

bool json_load_number() {
    QString mantissa, exponent;
    bool inExponent = false;
    // The end of the data is tested after every byte read: a number is never
    // the last thing in a document.
    auto next = [] {
        json_char = NextByte();
        ++json_column;
        return AtEnd() ? Fail("Unexpected end of file") : true;
    };
    for (;;) {
        (inExponent ? exponent : mantissa) += QChar(char16_t(json_char));
        if (!next()) return false;
        if (json_char == 'E' || json_char == 'e') {
            if (inExponent) return Fail("Unexpected symbol");
            inExponent = true;
            if (!next()) return false;
        }
        const bool more = (json_char >= '0' && json_char <= '9') || json_char == '+' || json_char == '-' || json_char == '.';
        if (more) continue;
        if (IsBlank(json_char) && !json_load_char()) return false;
        break;
    }
    const VarType value = string_get_real(VarType(StringType::FromQString(mantissa)), VarType());
    if (!exponent.isEmpty() || inExponent) {
        const double e = string_get_real(VarType(StringType::FromQString(exponent)), VarType()).ToReal();
        json_value = VarType(value.ToReal() * std::pow(10.0, e));
    } else if (value.type == VarType::TUndefined) {
        return Fail(QStringLiteral("Invalid number \"") + mantissa + QLatin1Char('"'));
    } else {
        json_value = value;
    }
    json_value_type = KindNumber;
    return true;
}

bool json_load_array() {
    const Level level;
    if (!level.ok) return Fail("Nested too deeply");
    const int64_t list = ds_list_create();
    for (;;) {
        if (!json_load_char() || json_char == ']') break;
        if (!json_load_value()) break;
        ds_list_insert(list, ds_list_size(list), json_value);
        if (json_value_type == KindArray) ds_list_mark_as_list(list, ds_list_size(list) - 1);
        if (json_value_type == KindObject) ds_list_mark_as_map(list, ds_list_size(list) - 1);
        if (json_char == ']') break;
        if (json_char != ',') {
            Fail("Expected \",\"");
            break;
        }
    }
    if (Failed()) {
        ds_list_destroy(list);
        return false;
    }
    // The end of the data right after a root array's "]" is no error.
    if (!AtEnd()) json_load_char();
    json_value = VarType(list);
    json_value_type = KindArray;
    return true;
}

bool json_load_object(const VarType& root) {
    const Level level;
    if (!level.ok) return Fail("Nested too deeply");
    const int64_t map = ds_map_create();
    int64_t types = -1;
    if (json_typemap != -4) {
        types = ds_map_create();
        ds_map_add_map(json_typemap, VarType(map), types);
    }
    for (;;) {
        if (!json_load_char() || json_char == '}') break;
        if (!json_load_string()) break;
        const VarType key = json_value;
        if (json_char != ':') {
            Fail("Expected \":\"");
            break;
        }
        if (!json_load_char() || !json_load_value()) break;
        ds_map_delete(map, key);
        if (json_value_type == KindArray)
            ds_map_add_list(map, key, json_value.ToInt());
        else if (json_value_type == KindObject)
            ds_map_add_map(map, key, json_value.ToInt());
        else
            ds_map_add(map, key, json_value);
        if (types >= 0) ds_map_add(types, key, VarType(json_value_type));
        if (json_char == '}') break;
        if (json_char != ',') {
            Fail("Expected \",\"");
            break;
        }
    }
    // A nested object's "}" is followed by more of the document; the root
    // may end right there.
    if (!Failed() && !root.ToBool()) json_load_char();
    if (Failed()) {
        ds_map_destroy(map);
        return false;
    }
    json_value = VarType(map);
    json_value_type = KindObject;
    return true;
}

bool json_load_value() {
    if (json_char == '"') return json_load_string();
    if (json_char == '-' || (json_char >= '0' && json_char <= '9')) return json_load_number();
    if (json_char == '[') return json_load_array();
    if (json_char == '{') return json_load_object(VarType(false));
    if (json_char == 't' || json_char == 'f' || json_char == 'n') return json_load_word();
    return Fail("Unrecognized word");
}

double json_file_convert_unicode(const VarType& source, const VarType& target) {
    return lib_file_copy(source.ToStr(), target.ToStr());
}

ZB_SCRIPT(json_load_char);
ZB_SCRIPT(json_load_word);
ZB_SCRIPT(json_load_string);
ZB_SCRIPT(json_load_number);
ZB_SCRIPT(json_load_array);
ZB_SCRIPT(json_load_object, false);
ZB_SCRIPT(json_load_value);
ZB_SCRIPT(json_file_convert_unicode);

}  // namespace CppProject
