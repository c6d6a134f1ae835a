// Byte-by-byte reading and writing of the current buffer: little-endian for
// the program's own binary files, big-endian (signed and unsigned) for NBT
// and block lists, length-prefixed strings of one byte per character, and
// the alpha and colour of RGBA pixels.
#include "scripts/app/lib/buffer_helpers.h"

#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/script_adapter.h"

#include <cmath>
#include <cstring>

namespace CppProject {

namespace {

// The buffer types of the buffer built-ins.
enum : int64_t { U8 = 1, S8 = 2, U16 = 3, S16 = 4, U32 = 5, S32 = 6, F32 = 8, F64 = 9 };

int64_t Current() { return JsonSaveBuffer().ToInt(); }
double Read(int64_t type) { return buffer_read(Current(), type).ToReal(); }
int64_t Byte() { return int64_t(Read(U8)); }

// n big-endian bytes as an unsigned number.
uint64_t ReadBe(int n) {
    uint64_t value = 0;
    for (int i = 0; i < n; ++i) value = value << 8 | uint64_t(Byte());
    return value;
}

// The bytes left between the seek position and the used end.
int64_t Remaining() { return std::max<int64_t>(0, buffer_get_size(Current()) - buffer_tell(Current())); }

// n bytes, one character per byte; the count is cut to the bytes that are
// there, so a corrupt length never asks for more than the buffer holds.
StringType ReadChars(double count) {
    if (!(count > 0)) return StringType();
    const int64_t n = std::min<int64_t>(int64_t(count), Remaining());
    QString text;
    text.reserve(int(n));
    for (int64_t i = 0; i < n; ++i) text += QChar(char16_t(Byte()));
    return StringType::FromQString(text);
}

void WriteBytesReversed(const unsigned char* bytes, int n) {
    for (int i = n - 1; i >= 0; --i) buffer_write(Current(), U8, VarType(int64_t(bytes[i])));
}

}  // namespace

int64_t buffer_read_byte() { return Byte(); }
double buffer_read_short() { return Read(S16); }
double buffer_read_int() { return Read(S32); }
int64_t buffer_read_int_uns() { return int64_t(Read(U32)); }
double buffer_read_float() { return Read(F32); }
double buffer_read_double() { return Read(F64); }
double buffer_read_short_be() { return double(ReadBe(2)); }
double buffer_read_int_be() { return double(ReadBe(4)); }
double buffer_read_long_be() { return double(ReadBe(8)); }
// The signed forms NBT uses, for the native readers of NBT data (the asset
// table has no rows for them).
double buffer_read_short_be_signed() { return double(int16_t(uint16_t(ReadBe(2)))); }
double buffer_read_int_be_signed() { return double(int32_t(uint32_t(ReadBe(4)))); }
double buffer_read_long_be_signed() { return double(int64_t(ReadBe(8))); }

double buffer_read_float_be() {
    const uint32_t bits = uint32_t(ReadBe(4));
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

double buffer_read_double_be() {
    const uint64_t bits = ReadBe(8);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

StringType buffer_read_string_int() { return ReadChars(buffer_read_int()); }
StringType buffer_read_string_short_be() { return ReadChars(buffer_read_short_be()); }
bool buffer_is_eof() { return buffer_tell(Current()) >= buffer_get_size(Current()); }
void buffer_skip(double count) { buffer_seek(Current(), 1, int64_t(count)); }

double buffer_read_alpha(double x, double y, double width) {
    return buffer_peek(Current(), int64_t((width * y + x) * 4 + 3), U8).ToReal() / 255.0;
}

int64_t buffer_read_color(double x, double y, double width) {
    const int64_t p = int64_t((width * y + x) * 4);
    return make_color_rgb(buffer_peek(Current(), p, U8).ToInt(), buffer_peek(Current(), p + 1, U8).ToInt(),
                          buffer_peek(Current(), p + 2, U8).ToInt());
}

void buffer_write_byte(double value) { buffer_write(Current(), U8, VarType(int64_t(value) & 0xFF)); }
void buffer_write_short(double value) { buffer_write(Current(), U16, VarType(int64_t(value) & 0xFFFF)); }
void buffer_write_int(double value) { buffer_write(Current(), S32, VarType(int64_t(int32_t(int64_t(value))))); }
void buffer_write_double(double value) { buffer_write(Current(), F64, VarType(value)); }

void buffer_write_double_be(double value) {
    unsigned char bytes[8];
    std::memcpy(bytes, &value, 8);
    WriteBytesReversed(bytes, 8);
}

void buffer_write_float_be(double value) {
    const float f = float(value);
    unsigned char bytes[4];
    std::memcpy(bytes, &f, 4);
    WriteBytesReversed(bytes, 4);
}

void buffer_write_string_int(const VarType& text) {
    const QString s = text.ToStr().ToQString();
    buffer_write_int(s.size());
    for (const QChar c : s) buffer_write(Current(), U8, VarType(int64_t(c.unicode() & 0xFF)));
}

int64_t buffer_load_lib(const VarType& file) {
    const int64_t id = buffer_load(file.ToStr());
    if (id < 0) return -1;
    if (buffer_get_size(id) == 0) {
        buffer_delete(id);
        return -1;
    }
    return id;
}

void buffer_save_lib(const VarType& buffer, const VarType& file) { buffer_save(buffer.ToInt(), file.ToStr()); }

ZB_SCRIPT(buffer_read_byte);
ZB_SCRIPT(buffer_read_short);
ZB_SCRIPT(buffer_read_int);
ZB_SCRIPT(buffer_read_int_uns);
ZB_SCRIPT(buffer_read_float);
ZB_SCRIPT(buffer_read_double);
ZB_SCRIPT(buffer_read_short_be);
ZB_SCRIPT(buffer_read_int_be);
ZB_SCRIPT(buffer_read_long_be);
ZB_SCRIPT(buffer_read_float_be);
ZB_SCRIPT(buffer_read_double_be);
ZB_SCRIPT(buffer_read_string_int);
ZB_SCRIPT(buffer_read_string_short_be);
ZB_SCRIPT(buffer_is_eof);
ZB_SCRIPT(buffer_skip);
ZB_SCRIPT(buffer_read_alpha);
ZB_SCRIPT(buffer_read_color);
ZB_SCRIPT(buffer_write_byte);
ZB_SCRIPT(buffer_write_short);
ZB_SCRIPT(buffer_write_int);
ZB_SCRIPT(buffer_write_double);
ZB_SCRIPT(buffer_write_double_be);
ZB_SCRIPT(buffer_write_float_be);
ZB_SCRIPT(buffer_write_string_int);
ZB_SCRIPT(buffer_load_lib);
ZB_SCRIPT(buffer_save_lib);

}  // namespace CppProject
