// Strict FBX 7.4 check readers for exported files, binary and ASCII: they
// validate the framing, stop at the first problem with a short lower-case
// phrase, and report the version, texture file names and embedded images.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CppProject {

// The outcome of one check; CheckFbxFile resets every field first.
struct FbxCheckResult {
    std::string message;                     // empty when the file passed
    bool binary = false;                     // which reader ran
    int32_t version = 0;                     // header version / FBXVersion line; 0 when none read
    std::vector<std::string> topLevelNames;  // in file order, duplicates included
    bool footer = false;                     // binary: ends with the footer magic
    std::vector<std::string> fileNames;      // texture and video file names, in file order
    int32_t embeddedContents = 0;            // binary: non-empty Content under Video or Texture
};

// Reads the file at path (UTF-8) whole, checks it and fills result. True
// exactly when result.message is empty.
bool CheckFbxFile(std::string_view path, FbxCheckResult& result);
// Checks bytes as CheckFbxFile checks a file's content (result reset first).
bool CheckFbxBytes(std::string_view bytes, FbxCheckResult& result);

// The binary reader over a whole file image.
bool CheckFbxBinary(std::string_view file, FbxCheckResult& result);
// Checks the record list in [begin, end) at depth (0 = top level) whose
// enclosing record is parentName; names go to topNames at depth 0.
bool CheckFbxRecords(std::string_view file, FbxCheckResult& result, uint64_t begin, uint64_t end, int depth,
                     std::string_view parentName, std::vector<std::string>* topNames);
// The ASCII reader over a whole text.
bool CheckFbxAscii(std::string_view text, FbxCheckResult& result);

}  // namespace CppProject
