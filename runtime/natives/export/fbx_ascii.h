// The FBX 7.4 ASCII encoding of a finished document tree: a comment header,
// then one tab-indented block per top-level record.
#pragma once

#include "runtime/natives/export/fbx_binary.h"
#include "runtime/natives/export/fbx_document.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace CppProject {

// Builds the whole text into out (replacing it): header naming creator, then
// every top-level record except "FileId", each followed by an empty line.
// Fails with a sentence in error, and out empty, when the text would grow
// larger than maxBytes.
bool EncodeFbxAscii(const FbxNodeList& nodes, std::string_view creator, std::string& out,
                    std::string* error = nullptr, uint64_t maxBytes = kFbxMaxFileBytes);

// Appends node and its descendants, indented by depth tabs.
void PrintFbxAsciiNode(std::string& out, const FbxNode& node, int depth);

// The bytes in double quotes; '"' becomes "&quot;", LF and CR a space.
std::string QuoteFbxAsciiString(std::string_view bytes);

// The "%.15g" text of x when it reads back to x, else the "%.17g" text; NaN
// and infinities print as 0. Always '.' as the decimal point.
std::string FormatFbxNumber(double x);
// Appends FormatFbxNumber(x) without a temporary string.
void AppendFbxNumber(std::string& out, double x);

}  // namespace CppProject
