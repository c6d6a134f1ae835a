// The bounded byte cursor of the MMD readers and their shared text,
// file-name and rotation helpers. Shift-JIS goes through iconv's code page
// 932 table, which matches the Windows mapping.
#include "runtime/natives/import/mmd_model.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iconv.h>

namespace CppProject {

bool MmdReader::Has(size_t n)
{
    if (failed_ || size_ - pos_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

void MmdReader::ReadBytes(void* destination, size_t n)
{
    if (!Has(n)) {
        if (n)
            std::memset(destination, 0, n);
        return;
    }
    if (n)
        std::memcpy(destination, data_ + pos_, n);
    pos_ += n;
}

void MmdReader::Skip(size_t n)
{
    if (Has(n))
        pos_ += n;
}

uint8_t MmdReader::ReadU8()
{
    if (!Has(1))
        return 0;
    return data_[pos_++];
}

uint16_t MmdReader::ReadU16()
{
    if (!Has(2))
        return 0;
    uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

int32_t MmdReader::ReadI32()
{
    if (!Has(4))
        return 0;
    uint32_t v = uint32_t(data_[pos_]) | (uint32_t(data_[pos_ + 1]) << 8) | (uint32_t(data_[pos_ + 2]) << 16)
                 | (uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return int32_t(v);
}

float MmdReader::ReadFloat()
{
    uint32_t bits = uint32_t(ReadI32());
    if ((bits & 0x7F800000u) == 0x7F800000u)
        return 0.0f;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void MmdReader::ReadFloats(float* destination, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        destination[i] = ReadFloat();
}

int32_t MmdReader::CheckCount(int64_t count, size_t minimum)
{
    if (failed_ || count < 0 || (minimum > 0 && uint64_t(count) > Remaining() / minimum)) {
        failed_ = true;
        return 0;
    }
    return int32_t(count);
}

std::string MmdReader::ReadFixedText(size_t n)
{
    if (!Has(n))
        return {};
    std::string text(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return CutAtNul(text);
}

std::string MmdReader::ReadText()
{
    int32_t length = ReadI32();
    if (failed_)
        return {};
    if (length < 0 || size_t(length) > size_ - pos_) {
        failed_ = true;
        return {};
    }
    const uint8_t* bytes = data_ + pos_;
    pos_ += size_t(length);
    if (encoding == 1)
        return std::string(reinterpret_cast<const char*>(bytes), size_t(length));
    std::u16string units(size_t(length) / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    return Utf16ToUtf8(units);
}

int32_t MmdReader::ReadIndex(int size, bool isUnsigned)
{
    if (size == 1) {
        uint8_t v = ReadU8();
        return isUnsigned ? int32_t(v) : int32_t(int8_t(v));
    }
    if (size == 2) {
        uint16_t v = ReadU16();
        return isUnsigned ? int32_t(v) : int32_t(int16_t(v));
    }
    return ReadI32();
}

// ---------------------------------------------------------------------------
// Texts

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const uint8_t lead = uint8_t(text[i]);
        if (lead < 0x80) {
            out.push_back(char16_t(lead));
            ++i;
            continue;
        }
        int extra;
        uint32_t code;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            ++i;  // no valid lead byte: skipped by itself
            continue;
        }
        bool complete = i + size_t(extra) < n;
        if (complete) {
            for (int k = 1; k <= extra; ++k) {
                const uint8_t c = uint8_t(text[i + size_t(k)]);
                if ((c & 0xC0) != 0x80) {
                    complete = false;
                    break;
                }
                code = (code << 6) | (c & 0x3F);
            }
        }
        if (!complete) {
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (code > 0xFFFF) {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (code < 0x80) {
            out.push_back(char(code));
        } else if (code < 0x800) {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (code >> 18)));
            out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

namespace {

bool AllAscii(std::string_view bytes)
{
    for (char c : bytes)
        if (uint8_t(c) >= 0x80)
            return false;
    return true;
}

// Runs iconv over the whole input; an unconvertible sequence becomes
// `replacement` (in the output encoding) and the input moves on by
// `skipOnError` bytes.
std::string IconvAll(const char* to, const char* from, std::string_view input, std::string_view replacement,
                     size_t skipOnError)
{
    // One converter per direction and thread, opened on first use.
    struct Converter {
        iconv_t cd = iconv_t(-1);
        ~Converter()
        {
            if (cd != iconv_t(-1))
                iconv_close(cd);
        }
    };
    thread_local Converter toUtf16, toCp932;
    Converter& converter = std::strcmp(to, "CP932") == 0 ? toCp932 : toUtf16;
    if (converter.cd == iconv_t(-1))
        converter.cd = iconv_open(to, from);
    iconv_t cd = converter.cd;
    if (cd == iconv_t(-1))
        return {};
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (result != size_t(-1))
            break;
        if (errno == E2BIG) {
            size_t used = size_t(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: replace and step over the offending bytes.
        if (outLeft < replacement.size() + 8) {
            size_t used = size_t(outPtr - out.data());
            out.resize(out.size() * 2 + replacement.size());
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        std::memcpy(outPtr, replacement.data(), replacement.size());
        outPtr += replacement.size();
        outLeft -= replacement.size();
        size_t skip = skipOnError < inLeft ? skipOnError : inLeft;
        in += skip;
        inLeft -= skip;
    }
    out.resize(size_t(outPtr - out.data()));
    return out;
}

}  // namespace

std::string ShiftJisToUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t c = uint8_t(bytes[i]);
        i += ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    }
    if (i > bytes.size())
        bytes = bytes.substr(0, bytes.size() - 1);
    if (AllAscii(bytes))
        return std::string(bytes);
    // Undecodable bytes become U+30FB, the default character of code page 932.
    std::string utf16 = IconvAll("UTF-16LE", "CP932", bytes, std::string_view("\xFB\x30", 2), 1);
    std::u16string units(utf16.size() / 2, u'\0');
    for (size_t k = 0; k < units.size(); ++k)
        units[k] = char16_t(uint8_t(utf16[k * 2]) | (uint8_t(utf16[k * 2 + 1]) << 8));
    return Utf16ToUtf8(units);
}

std::string Utf8ToShiftJis(std::string_view text)
{
    if (AllAscii(text))
        return std::string(text);
    std::u16string units = Utf8ToUtf16(text);
    std::string utf16(units.size() * 2, '\0');
    for (size_t k = 0; k < units.size(); ++k) {
        utf16[k * 2] = char(units[k] & 0xFF);
        utf16[k * 2 + 1] = char(units[k] >> 8);
    }
    // Characters without a Shift-JIS form are written as '?'.
    return IconvAll("CP932", "UTF-16LE", utf16, "?", 2);
}

std::string CutAtNul(std::string_view text)
{
    size_t nul = text.find('\0');
    return std::string(nul == std::string_view::npos ? text : text.substr(0, nul));
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string FileExtensionLower(std::string_view path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos && dot < slash)
        return {};
    return AsciiLower(path.substr(dot + 1));
}

std::string FileStem(std::string_view path)
{
    size_t slash = path.find_last_of("/\\");
    std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = part.rfind('.');
    return std::string(dot == std::string_view::npos ? part : part.substr(0, dot));
}

namespace Import {

std::array<float, 4> MmdNormalizeQuaternion(const std::array<float, 4>& q)
{
    const double length = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    if (!(length >= 1e-12))
        return {0.0f, 0.0f, 0.0f, 1.0f};
    return {float(q[0] / length), float(q[1] / length), float(q[2] / length), float(q[3] / length)};
}

void MmdNormalizeVector(std::array<float, 3>& v)
{
    const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    if (length > 1e-12) {
        v[0] = float(v[0] / length);
        v[1] = float(v[1] / length);
        v[2] = float(v[2] / length);
    }
}

std::array<float, 4> MmdEulerToQuaternion(float x, float y, float z)
{
    struct Q {
        double x, y, z, w;
    };
    auto mul = [](const Q& a, const Q& b) {
        return Q{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    };
    const Q qx{std::sin(x * 0.5), 0, 0, std::cos(x * 0.5)};
    const Q qy{0, std::sin(y * 0.5), 0, std::cos(y * 0.5)};
    const Q qz{0, 0, std::sin(z * 0.5), std::cos(z * 0.5)};
    const Q q = mul(mul(qy, qx), qz);
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(length >= 1e-12))
        return {0.0f, 0.0f, 0.0f, 1.0f};
    return {float(-q.x / length), float(-q.y / length), float(q.z / length), float(q.w / length)};
}

}  // namespace Import
}  // namespace CppProject
