// FBX 7.4 ASCII encoder: one growing text, locale-independent numbers.
#include "runtime/natives/export/fbx_ascii.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace CppProject {
namespace {

void AppendInteger(std::string& out, int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendIndent(std::string& out, int depth) { out.append(static_cast<size_t>(depth), '\t'); }

// Formats x like printf("%.<precision>g") in the C locale; returns the length.
size_t FormatG(char* buf, size_t size, double x, int precision) {
    auto r = std::to_chars(buf, buf + size, x, std::chars_format::general, precision);
    return static_cast<size_t>(r.ptr - buf);
}

template <typename T, typename Append>
void PrintArray(std::string& out, const std::vector<T>& values, int depth, Append append) {
    out.push_back('*');
    AppendInteger(out, static_cast<int64_t>(values.size()));
    out.append(" {\n");
    AppendIndent(out, depth + 1);
    out.append("a: ");
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            if (i % 16 != 0) {
                out.push_back(',');
            } else {
                out.append(",\n");
                AppendIndent(out, depth + 1);
            }
        }
        append(out, values[i]);
    }
    out.push_back('\n');
    AppendIndent(out, depth);
    out.push_back('}');
}

}  // namespace

// The "%.15g" text is kept when it reads back exactly, which is so exactly
// when the shortest round-trip form has at most 15 significant digits: the
// 15-digit decimals lie more than half a double's spacing apart, so the
// nearest of them to x is the shortest form padded with zeros. That form is
// therefore laid out here as "%.15g" would print it; longer ones take "%.17g".
// Subnormal numbers have fewer bits, so they take the rule literally.
void AppendFbxNumber(std::string& out, double x) {
    if (!std::isfinite(x)) x = 0.0;
    char buf[40];
    if (x != 0.0 && std::fabs(x) < std::numeric_limits<double>::min()) {
        size_t n = FormatG(buf, sizeof buf, x, 15);
        double back = 0.0;
        auto parsed = std::from_chars(buf, buf + n, back);
        if (parsed.ec != std::errc() || back != x) n = FormatG(buf, sizeof buf, x, 17);
        out.append(buf, n);
        return;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    // buf: [-]d[.ddd]e(+|-)XX
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[20];
    int count = 0;
    const char* e = p;
    for (; e < r.ptr && *e != 'e'; ++e)
        if (*e != '.') digits[count++] = *e;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponent);
    if (count > 15) {
        out.append(buf, FormatG(buf, sizeof buf, x, 17));
        return;
    }
    if (negative) out.push_back('-');
    if (exponent < -4 || exponent >= 15) {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits + 1, static_cast<size_t>(count - 1));
        }
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out.push_back('0');
        AppendInteger(out, magnitude);
    } else if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits, static_cast<size_t>(count));
    } else {
        const int whole = exponent + 1;
        if (count <= whole) {
            out.append(digits, static_cast<size_t>(count));
            out.append(static_cast<size_t>(whole - count), '0');
        } else {
            out.append(digits, static_cast<size_t>(whole));
            out.push_back('.');
            out.append(digits + whole, static_cast<size_t>(count - whole));
        }
    }
}

std::string FormatFbxNumber(double x) {
    std::string s;
    AppendFbxNumber(s, x);
    return s;
}

std::string QuoteFbxAsciiString(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    out.push_back('"');
    for (char c : bytes) {
        if (c == '"')
            out.append("&quot;");
        else if (c == '\n' || c == '\r')
            out.push_back(' ');
        else
            out.push_back(c);
    }
    out.push_back('"');
    return out;
}

void PrintFbxAsciiNode(std::string& out, const FbxNode& node, int depth) {
    AppendIndent(out, depth);
    out.append(node.name);
    out.append(": ");
    bool isArrayNode = false;
    for (size_t i = 0; i < node.properties.size(); ++i) {
        const FbxProperty& p = node.properties[i];
        if (i > 0) out.append(", ");
        switch (p.type) {
        case 'D':
        case 'F':
            AppendFbxNumber(out, p.doubleValue);
            break;
        case 'S':
            out.append(p.isObjectName ? QuoteFbxAsciiString(p.className + "::" + p.text) : QuoteFbxAsciiString(p.text));
            break;
        case 'R':
            out.append("\"\"");  // raw bytes have no ASCII form
            break;
        case 'i':
        case 'b':
            PrintArray(out, p.ints, depth, [](std::string& o, int32_t v) { AppendInteger(o, v); });
            isArrayNode = true;
            break;
        case 'l':
            PrintArray(out, p.longs, depth, [](std::string& o, int64_t v) { AppendInteger(o, v); });
            isArrayNode = true;
            break;
        case 'd':
            PrintArray(out, p.doubles, depth, [](std::string& o, double v) { AppendFbxNumber(o, v); });
            isArrayNode = true;
            break;
        case 'f':
            PrintArray(out, p.floats, depth, [](std::string& o, float v) { AppendFbxNumber(o, v); });
            isArrayNode = true;
            break;
        default:  // 'I', 'L', 'C', 'B', 'Y'
            AppendInteger(out, p.intValue);
            break;
        }
    }
    if (!isArrayNode && (!node.children.empty() || node.properties.empty())) {
        out.append(" {\n");
        for (const FbxNode& c : node.children) PrintFbxAsciiNode(out, c, depth + 1);
        AppendIndent(out, depth);
        out.push_back('}');
    }
    out.push_back('\n');
}

bool EncodeFbxAscii(const FbxNodeList& nodes, std::string_view creator, std::string& out, std::string* error,
                    uint64_t maxBytes) {
    out.clear();
    out.append("; FBX 7.4.0 project file\n; Created by ");
    out.append(creator);
    out.append("\n; ----------------------------------------------------\n\n");
    for (const FbxNode& n : nodes) {
        if (n.name == "FileId") continue;
        PrintFbxAsciiNode(out, n, 0);
        out.push_back('\n');
        if (out.size() > maxBytes) break;
    }
    if (out.size() > maxBytes) {
        out.clear();
        out.shrink_to_fit();
        if (error) *error = "The FBX file would be 4 GiB or larger, which the format can't hold.";
        return false;
    }
    return true;
}

}  // namespace CppProject
