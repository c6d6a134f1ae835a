// FBX 7.4 binary encoder: one growing buffer, placeholders patched in place.
#include "runtime/natives/export/fbx_binary.h"

#include <cstring>

namespace CppProject {
namespace {

const char kHeaderText[] = "Kaydara FBX Binary  ";  // 20 bytes, two trailing spaces
constexpr uint32_t kVersion = 7400;
const unsigned char kFooterId[16] = {0xFA, 0xBC, 0xAB, 0x09, 0xD0, 0xC8, 0xD4, 0x66,
                                     0xB1, 0x76, 0xFB, 0x83, 0x1C, 0xF7, 0x26, 0x7E};
const unsigned char kFooterMagic[16] = {0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                                        0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B};
constexpr size_t kHeaderBytes = 27;
constexpr size_t kNullRecordBytes = 13;

template <typename T>
void AppendLe(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // x86-64 and every target we build for is little-endian
    out.append(bytes, sizeof(T));
}

void PatchUInt32(std::string& out, size_t at, uint32_t value) { std::memcpy(&out[at], &value, 4); }

template <typename T>
void AppendArray(std::string& out, const std::vector<T>& values) {
    AppendUInt32(out, static_cast<uint32_t>(values.size()));
    AppendUInt32(out, 0);
    AppendUInt32(out, static_cast<uint32_t>(values.size() * sizeof(T)));
    if (!values.empty()) out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

uint64_t StringPayload(const FbxProperty& p) {
    uint64_t n = p.text.size();
    if (p.type == 'S' && p.isObjectName) n += 2 + p.className.size();
    return n;
}

uint64_t PropertySize(const FbxProperty& p) {
    switch (p.type) {
    case 'C':
    case 'B':
        return 2;
    case 'Y':
        return 3;
    case 'I':
    case 'F':
        return 5;
    case 'L':
    case 'D':
        return 9;
    case 'S':
    case 'R':
        return 5 + StringPayload(p);
    case 'b':
        return 13 + uint64_t(p.ints.size());
    case 'i':
        return 13 + uint64_t(p.ints.size()) * 4;
    case 'f':
        return 13 + uint64_t(p.floats.size()) * 4;
    case 'l':
        return 13 + uint64_t(p.longs.size()) * 8;
    case 'd':
        return 13 + uint64_t(p.doubles.size()) * 8;
    default:
        return 5;  // written as 'I'
    }
}

uint64_t NodeSize(const FbxNode& n, bool* nameTooLong) {
    if (n.name.size() > 255) *nameTooLong = true;
    uint64_t size = 13 + n.name.size();
    for (const FbxProperty& p : n.properties) size += PropertySize(p);
    for (const FbxNode& c : n.children) size += NodeSize(c, nameTooLong);
    if (!n.children.empty() || n.properties.empty()) size += kNullRecordBytes;
    return size;
}

uint64_t FooterPadding(uint64_t length) {
    uint64_t padding = ((length + 15) & ~uint64_t(15)) - length;
    return padding == 0 ? 16 : padding;
}

uint64_t EncodedSize(const FbxNodeList& nodes, bool* nameTooLong) {
    uint64_t size = kHeaderBytes;
    for (const FbxNode& n : nodes) size += NodeSize(n, nameTooLong);
    size += kNullRecordBytes + 16;
    size += FooterPadding(size);
    return size + 4 + 4 + 120 + 16;
}

}  // namespace

void AppendUInt32(std::string& out, uint32_t value) { AppendLe(out, value); }

void EncodeFbxBinaryProperty(std::string& out, const FbxProperty& p) {
    switch (p.type) {
    case 'C':
    case 'B':
        out.push_back(p.type);
        out.push_back(static_cast<char>(p.intValue != 0 ? 1 : 0));
        break;
    case 'Y':
        out.push_back('Y');
        AppendLe(out, static_cast<int16_t>(p.intValue));
        break;
    case 'L':
        out.push_back('L');
        AppendLe(out, p.intValue);
        break;
    case 'D':
        out.push_back('D');
        AppendLe(out, p.doubleValue);
        break;
    case 'F':
        out.push_back('F');
        AppendLe(out, static_cast<float>(p.doubleValue));
        break;
    case 'S':
    case 'R':
        out.push_back(p.type);
        AppendUInt32(out, static_cast<uint32_t>(StringPayload(p)));
        out.append(p.text);
        if (p.type == 'S' && p.isObjectName) {
            out.push_back('\0');
            out.push_back('\x01');
            out.append(p.className);
        }
        break;
    case 'b': {
        out.push_back('b');
        AppendUInt32(out, static_cast<uint32_t>(p.ints.size()));
        AppendUInt32(out, 0);
        AppendUInt32(out, static_cast<uint32_t>(p.ints.size()));
        for (int32_t v : p.ints) out.push_back(static_cast<char>(v != 0 ? 1 : 0));
        break;
    }
    case 'i':
        out.push_back('i');
        AppendArray(out, p.ints);
        break;
    case 'l':
        out.push_back('l');
        AppendArray(out, p.longs);
        break;
    case 'd':
        out.push_back('d');
        AppendArray(out, p.doubles);
        break;
    case 'f':
        out.push_back('f');
        AppendArray(out, p.floats);
        break;
    default:  // 'I' and anything unknown: a 32-bit integer
        out.push_back('I');
        AppendLe(out, static_cast<int32_t>(p.intValue));
        break;
    }
}

void EncodeFbxBinaryNode(std::string& out, const FbxNode& node) {
    const size_t start = out.size();
    AppendUInt32(out, 0);  // EndOffset, patched below
    AppendUInt32(out, static_cast<uint32_t>(node.properties.size()));
    AppendUInt32(out, 0);  // PropertyListLen, patched below
    const size_t nameLen = node.name.size() > 255 ? 255 : node.name.size();
    out.push_back(static_cast<char>(static_cast<uint8_t>(nameLen)));
    out.append(node.name.data(), nameLen);
    const size_t propertiesStart = out.size();
    for (const FbxProperty& p : node.properties) EncodeFbxBinaryProperty(out, p);
    PatchUInt32(out, start + 8, static_cast<uint32_t>(out.size() - propertiesStart));
    for (const FbxNode& c : node.children) EncodeFbxBinaryNode(out, c);
    if (!node.children.empty() || node.properties.empty()) out.append(kNullRecordBytes, '\0');
    PatchUInt32(out, start, static_cast<uint32_t>(out.size()));
}

uint64_t FbxBinaryEncodedSize(const FbxNodeList& nodes) {
    bool nameTooLong = false;
    return EncodedSize(nodes, &nameTooLong);
}

bool EncodeFbxBinary(const FbxNodeList& nodes, std::string& out, std::string* error, uint64_t maxBytes) {
    out.clear();
    bool nameTooLong = false;
    const uint64_t size = EncodedSize(nodes, &nameTooLong);
    if (nameTooLong) {
        if (error) *error = "A record name is longer than 255 bytes.";
        return false;
    }
    if (size > maxBytes) {
        if (error) *error = "The FBX file would be 4 GiB or larger, which the format can't hold.";
        return false;
    }
    out.reserve(static_cast<size_t>(size));
    out.append(kHeaderText, 20);
    out.push_back('\0');
    out.push_back('\x1A');
    out.push_back('\0');
    AppendUInt32(out, kVersion);
    for (const FbxNode& n : nodes) EncodeFbxBinaryNode(out, n);
    out.append(kNullRecordBytes, '\0');
    out.append(reinterpret_cast<const char*>(kFooterId), 16);
    out.append(static_cast<size_t>(FooterPadding(out.size())), '\0');
    AppendUInt32(out, 0);
    AppendUInt32(out, kVersion);
    out.append(120, '\0');
    out.append(reinterpret_cast<const char*>(kFooterMagic), 16);
    return true;
}

}  // namespace CppProject
