// FBX check readers: one forward pass over the file image, every offset and
// every count x size in 64-bit arithmetic, reads clipped to the file.
#include "runtime/natives/export/fbx_check.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace CppProject {
namespace {

const unsigned char kFooterMagic[16] = {0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                                        0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B};
// Deeper than any exporter nests; keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 512;

// A little-endian uint32 at offset, 0 when any of its bytes lies past the file.
uint64_t ReadU32(std::string_view file, uint64_t offset) {
    if (offset > file.size() || file.size() - offset < 4) return 0;
    uint32_t v;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
}

uint8_t ReadU8(std::string_view file, uint64_t offset) {
    return offset < file.size() ? static_cast<uint8_t>(file[offset]) : 0;
}

// The bytes [offset, offset + length) cut at the end of the file.
std::string_view Slice(std::string_view file, uint64_t offset, uint64_t length) {
    if (offset >= file.size()) return {};
    const uint64_t room = file.size() - offset;
    return file.substr(offset, length < room ? length : room);
}

bool Fail(FbxCheckResult& result, std::string message) {
    result.message = std::move(message);
    return false;
}

bool IsVideoOrTexture(std::string_view name) { return name == "Video" || name == "Texture"; }
bool IsFileNameRecord(std::string_view name) {
    return name == "FileName" || name == "Filename" || name == "RelativeFilename";
}

// The double-quoted strings of text, in order; an unclosed quote ends the list.
std::vector<std::string_view> QuotedStrings(std::string_view text) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    for (;;) {
        size_t open = text.find('"', pos);
        if (open == std::string_view::npos) break;
        size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) break;
        out.push_back(text.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
    return out;
}

int32_t ParseLeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\v' ||
                               text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x80000000LL) value = 0x80000000LL;  // saturate; the check only compares with 7400
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
    return static_cast<int32_t>(value);
}

}  // namespace

bool CheckFbxRecords(std::string_view file, FbxCheckResult& result, uint64_t begin, uint64_t end, int depth,
                     std::string_view parentName, std::vector<std::string>* topNames) {
    if (depth > kMaxDepth) return Fail(result, "records are nested too deeply");
    uint64_t a = begin;
    for (;;) {
        if (end < a || end - a < 13) {
            if (depth > 0) return true;  // a nested list may end without its null record
            return Fail(result, "the top-level records don't end with a zero record");
        }
        const uint64_t endOffset = ReadU32(file, a);
        const uint64_t numProperties = ReadU32(file, a + 4);
        const uint64_t propertyListLen = ReadU32(file, a + 8);
        const uint64_t nameLen = ReadU8(file, a + 12);
        if (endOffset == 0 && numProperties == 0 && propertyListLen == 0 && nameLen == 0) return true;
        if (endOffset <= a || endOffset > end)
            return Fail(result, "a record's end offset is outside its parent at " + std::to_string(a));
        const uint64_t propertyEnd = a + 13 + nameLen + propertyListLen;
        if (endOffset < propertyEnd)
            return Fail(result, "a record's end offset is outside its parent at " + std::to_string(a));
        const std::string name(Slice(file, a + 13, nameLen));
        if (depth == 0 && topNames) topNames->push_back(name);

        const bool collectFileName = IsFileNameRecord(name) && IsVideoOrTexture(parentName);
        const bool isP = name == "P" && parentName == "Properties70";
        const bool isContent = name == "Content" && IsVideoOrTexture(parentName);
        bool pathEntry = false;
        uint64_t o = a + 13 + nameLen;
        for (uint64_t k = 0; k < numProperties; ++k) {
            if (o >= propertyEnd) return Fail(result, "properties of " + name + " are longer than their bytes");
            const char code = static_cast<char>(ReadU8(file, o));
            uint64_t payload = 0;
            switch (code) {
            case 'B':
            case 'C':
                payload = 1;
                break;
            case 'Y':
                payload = 2;
                break;
            case 'F':
            case 'I':
                payload = 4;
                break;
            case 'D':
            case 'L':
                payload = 8;
                break;
            case 'R':
            case 'S': {
                const uint64_t length = ReadU32(file, o + 1);
                payload = 4 + length;
                if (o + 1 + payload <= propertyEnd) {
                    const std::string_view value = Slice(file, o + 5, length);
                    if (code == 'S' && k == 0 && collectFileName) result.fileNames.emplace_back(value);
                    if (code == 'S' && k == 0 && isP) pathEntry = value == "Path";
                    if (code == 'S' && k == 4 && isP && pathEntry) result.fileNames.emplace_back(value);
                    if (code == 'R' && k == 0 && isContent && length > 0) ++result.embeddedContents;
                }
                break;
            }
            case 'b':
            case 'c':
            case 'd':
            case 'f':
            case 'i':
            case 'l': {
                const uint64_t count = ReadU32(file, o + 1);
                const uint64_t encoding = ReadU32(file, o + 5);
                const uint64_t stored = ReadU32(file, o + 9);
                const uint64_t elementSize = code == 'b' || code == 'c' ? 1 : (code == 'f' || code == 'i') ? 4 : 8;
                if (encoding == 0 && stored != count * elementSize)
                    return Fail(result, "array length of " + name + " doesn't match its count");
                payload = 12 + stored;
                break;
            }
            default:
                return Fail(result, std::string("unknown property type '") + code + "' in " + name);
            }
            o += 1 + payload;
        }
        if (o != propertyEnd) return Fail(result, "properties of " + name + " don't fill their bytes");
        if (propertyEnd < endOffset &&
            !CheckFbxRecords(file, result, propertyEnd, endOffset, depth + 1, name, nullptr))
            return false;
        a = endOffset;
    }
}

bool CheckFbxBinary(std::string_view file, FbxCheckResult& result) {
    result.binary = true;
    if (file.size() < 40 || file.substr(0, 20) != "Kaydara FBX Binary  " || file[20] != '\0' || file[21] != '\x1A')
        return Fail(result, "not an FBX binary header");
    const uint64_t version = ReadU32(file, 23);
    result.version = static_cast<int32_t>(static_cast<uint32_t>(version));
    if (version > 7499) return Fail(result, "64-bit records (7.5) are not expected");
    if (!CheckFbxRecords(file, result, 27, file.size(), 0, "", &result.topLevelNames)) return false;
    result.footer = std::memcmp(file.data() + file.size() - 16, kFooterMagic, 16) == 0;
    return true;
}

bool CheckFbxAscii(std::string_view text, FbxCheckResult& result) {
    result.binary = false;
    if (text.size() < 24 || text.substr(0, 24) != "; FBX 7.4.0 project file")
        return Fail(result, "not an FBX 7.4 ASCII header");
    int64_t depth = 0;
    std::vector<std::string> open;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == ';') {
            if (lineEnd == text.size()) break;
            continue;
        }
        const std::string_view rest = line.substr(first);
        const size_t colon = rest.find(':');
        const std::string_view key = colon == std::string_view::npos ? std::string_view() : rest.substr(0, colon);
        const bool validKey = !key.empty() && key.find_first_of(" ,\"{}") == std::string_view::npos;
        if (validKey) {
            const std::string_view after = rest.substr(colon + 1);
            if (depth == 0) result.topLevelNames.emplace_back(key);
            if (key == "FBXVersion") result.version = ParseLeadingInt(after);
            const std::string_view inner = open.empty() ? std::string_view() : std::string_view(open.back());
            if (IsVideoOrTexture(inner) && IsFileNameRecord(key)) {
                auto strings = QuotedStrings(after);
                if (!strings.empty()) result.fileNames.emplace_back(strings[0]);
            }
            if (inner == "Properties70" && key == "P") {
                auto strings = QuotedStrings(after);
                if (strings.size() >= 5 && strings[0] == "Path") result.fileNames.emplace_back(strings[4]);
            }
        }
        bool inString = false;
        for (char c : rest) {
            if (c == '"') {
                inString = !inString;
            } else if (!inString && c == '{') {
                ++depth;
                open.emplace_back(key);
            } else if (!inString && c == '}') {
                --depth;
                if (!open.empty()) open.pop_back();
                if (depth < 0) return Fail(result, "more closing braces than opening ones");
            }
        }
        if (lineEnd == text.size()) break;
    }
    if (depth != 0) return Fail(result, "braces don't close");
    return true;
}

bool CheckFbxBytes(std::string_view bytes, FbxCheckResult& result) {
    result = FbxCheckResult();
    const bool ok = bytes.size() >= 20 && bytes.substr(0, 18) == "Kaydara FBX Binary" ? CheckFbxBinary(bytes, result)
                                                                                       : CheckFbxAscii(bytes, result);
    if (!ok) return false;
    const char* const sections[] = {"FBXHeaderExtension", "GlobalSettings", "Documents", "Definitions",
                                    "Objects", "Connections", "Takes"};
    for (const char* section : sections) {
        bool found = false;
        for (const std::string& n : result.topLevelNames)
            if (n == section) found = true;
        if (!found) return Fail(result, std::string("no ") + section);
    }
    if (result.version != 7400) return Fail(result, "version " + std::to_string(result.version) + ", not 7400");
    if (result.binary && !result.footer) return Fail(result, "no footer");
    return true;
}

bool CheckFbxFile(std::string_view path, FbxCheckResult& result) {
    result = FbxCheckResult();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), ec))
        return Fail(result, "the file can't be read");
    std::ifstream in(std::string(path), std::ios::binary | std::ios::ate);
    if (!in) return Fail(result, "the file can't be read");
    const std::streamoff size = in.tellg();
    if (size < 0) return Fail(result, "the file can't be read");
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return Fail(result, "the file can't be read");
    return CheckFbxBytes(bytes, result);
}

}  // namespace CppProject
