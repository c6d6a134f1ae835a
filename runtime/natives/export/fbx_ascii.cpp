// FBX 7.4 ASCII encoder: one growing text, locale-independent numbers.
#include "runtime/natives/export/fbx_ascii.h"

#include <charconv>
#include <cmath>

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

void AppendFbxNumber(std::string& out, double x) {
    if (!std::isfinite(x)) x = 0.0;
    char buf[40];
    size_t n = FormatG(buf, sizeof buf, x, 15);
    double back = 0.0;
    auto r = std::from_chars(buf, buf + n, back);
    if (r.ec != std::errc() || back != x || std::signbit(back) != std::signbit(x)) n = FormatG(buf, sizeof buf, x, 17);
    out.append(buf, n);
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
