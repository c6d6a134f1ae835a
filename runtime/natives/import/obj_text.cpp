// Text routines shared by the OBJ and MTL readers.
#include "runtime/natives/import/obj_text.h"

#include "runtime/natives/import/obj_context.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace CppProject::Import {

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    // Only regular files: a folder, device or pipe is never read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec))
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(size_t(size));
            ok = size == 0 || std::fread(bytes.data(), 1, size_t(size), file) == size_t(size);
        }
    }
    std::fclose(file);
    if (!ok)
        bytes.clear();
    return ok;
}

bool ReadLogicalLine(std::string_view data, size_t& pos, std::string_view& line, std::string& scratch)
{
    if (pos >= data.size())
        return false;
    bool continued = false;
    scratch.clear();
    while (true) {
        size_t start = pos;
        size_t end = start;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        pos = end;
        if (pos < data.size()) {
            if (data[pos] == '\r' && pos + 1 < data.size() && data[pos + 1] == '\n')
                pos += 2;
            else
                pos += 1;
        }
        size_t last = end;
        while (last > start && IsObjBlank((unsigned char)data[last - 1]))
            --last;
        std::string_view physical = data.substr(start, last - start);
        if (!physical.empty() && physical.back() == '\\' && pos < data.size()) {
            scratch.append(physical.data(), physical.size() - 1);
            scratch.push_back(' ');
            continued = true;
            continue;
        }
        if (!physical.empty() && physical.back() == '\\') {
            // A backslash on the last line: its text and one trailing space.
            if (!continued)
                scratch.clear();
            scratch.append(physical.data(), physical.size() - 1);
            scratch.push_back(' ');
            line = scratch;
            return true;
        }
        if (!continued) {
            line = physical;
            return true;
        }
        scratch.append(physical);
        line = scratch;
        return true;
    }
}

void SplitWords(std::string_view line, ObjWordList& words)
{
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && IsObjBlank((unsigned char)line[i]))
            ++i;
        if (i >= n)
            break;
        size_t start = i;
        while (i < n && !IsObjBlank((unsigned char)line[i]))
            ++i;
        words.push_back({line.substr(start, i - start), start});
    }
}

std::string_view TrimBlanks(std::string_view text)
{
    size_t a = 0, b = text.size();
    while (a < b && IsObjBlank((unsigned char)text[a]))
        ++a;
    while (b > a && IsObjBlank((unsigned char)text[b - 1]))
        --b;
    return text.substr(a, b - a);
}

bool ParseFloat(std::string_view word, float& value)
{
    if (!word.empty() && word[0] == '+')
        word.remove_prefix(1);
    if (word.empty() || word[0] == '+')
        return false;
    float v = 0;
    auto result = std::from_chars(word.data(), word.data() + word.size(), v, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != word.data() + word.size())
        return false;
    value = v;
    return true;
}

bool ParseInteger(std::string_view word, int64_t& value)
{
    if (!word.empty() && word[0] == '+')
        word.remove_prefix(1);
    if (word.empty() || word[0] == '+')
        return false;
    int64_t v = 0;
    auto result = std::from_chars(word.data(), word.data() + word.size(), v, 10);
    if (result.ec != std::errc() || result.ptr != word.data() + word.size())
        return false;
    value = v;
    return true;
}

void AddObjWarning(ObjImportContext& context, const std::string& line)
{
    if (context.warningsAdded.empty())
        context.warningsAdded.insert(context.warningSet().begin(), context.warningSet().end());
    if (context.warningsAdded.insert(line).second)
        context.warningSet().push_back(line);
}

std::string ObjAsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

}  // namespace CppProject::Import
