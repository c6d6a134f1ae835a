// The FBX 7.4 binary encoding of a finished document tree: 27-byte header,
// records with 32-bit offsets, uncompressed arrays, fixed footer.
#pragma once

#include "runtime/natives/export/fbx_document.h"

#include <cstdint>
#include <string>

namespace CppProject {

// The 7.4 layout stores offsets and lengths in 32 bits, so a file must stay
// below 4 GiB.
constexpr uint64_t kFbxMaxFileBytes = 0xFFFFFFFFull;

// Exact byte size EncodeFbxBinary would produce for nodes, in 64-bit
// arithmetic (never wraps for any tree that fits in memory).
uint64_t FbxBinaryEncodedSize(const FbxNodeList& nodes);

// Encodes the top-level records into out (replacing its content). Fails with
// a sentence in error, and out empty, when the file would be larger than
// maxBytes or a record name is longer than 255 bytes; nothing else fails.
bool EncodeFbxBinary(const FbxNodeList& nodes, std::string& out, std::string* error = nullptr,
                     uint64_t maxBytes = kFbxMaxFileBytes);

// Appends one record with all its descendants; offsets are absolute, so out
// must already hold everything before the record (the file header first).
void EncodeFbxBinaryNode(std::string& out, const FbxNode& node);
// Appends one typed value: its code byte, then its payload.
void EncodeFbxBinaryProperty(std::string& out, const FbxProperty& property);
// Appends value as four little-endian bytes.
void AppendUInt32(std::string& out, uint32_t value);

}  // namespace CppProject
