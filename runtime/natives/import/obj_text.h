// Text routines shared by the OBJ and MTL readers: whole-file reading, logical
// lines with backslash continuation, words, trimming and number words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CppProject::Import {

struct ObjImportContext;

// Blanks are tab, vertical tab, form feed and space; CR and LF end lines.
inline bool IsObjBlank(unsigned char c) { return c == 9 || c == 11 || c == 12 || c == 32; }

// One word of a line: a view into the line and its start offset in it.
struct ObjWord {
    std::string_view text;
    size_t start = 0;
};
using ObjWordList = std::vector<ObjWord>;

// Reads the whole file as raw bytes; an empty file is a success.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Fills `line` with the next logical line (trailing blanks dropped, a final
// backslash joins the next physical line with one space) and moves `pos`
// past it; false at the end of the bytes. `line` may end up as a view into
// `data` (no continuation) or into `scratch`.
bool ReadLogicalLine(std::string_view data, size_t& pos, std::string_view& line, std::string& scratch);

// Replaces `words` with the longest runs of non-blank bytes of `line`.
void SplitWords(std::string_view line, ObjWordList& words);

std::string_view TrimBlanks(std::string_view text);

// True when the whole word (one leading '+' allowed) is a decimal float
// within the float range, or an infinity or NaN spelling.
bool ParseFloat(std::string_view word, float& value);

// True when the whole word (one leading '+' allowed) is a signed 64-bit integer.
bool ParseInteger(std::string_view word, int64_t& value);

// Appends a warning to the scene unless the same text is already there.
void AddObjWarning(ObjImportContext& context, const std::string& line);

// ASCII-only lower-casing; other bytes stay.
std::string ObjAsciiLower(std::string_view text);

}  // namespace CppProject::Import
