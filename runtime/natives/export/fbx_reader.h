// The FBX reader: binary (32- and 64-bit records, zlib arrays) and ASCII FBX
// files parsed into the FBX document tree, with every size checked against
// the bytes really present.
#pragma once

#include "runtime/natives/export/fbx_document.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace CppProject {

// A parsed file: its top-level records in file order.
struct FbxDocument {
    bool binary = false;
    uint32_t version = 0;  // header version (binary) or FBXVersion / the comment header (ASCII)
    FbxNodeList nodes;

    const FbxNode* Find(std::string_view name) const;
};

// Limits the reader keeps; a file beyond them is refused with a sentence.
struct FbxReadLimits {
    int maxDepth = 64;                        // record nesting
    uint64_t maxArrayBytes = 1ull << 31;      // one decoded array
    uint64_t maxTotalArrayBytes = 1ull << 33; // all decoded arrays of a file
};

// Parses data (binary when it starts with the binary signature, else ASCII).
// True on success; on failure error holds one sentence and doc is unusable.
bool ReadFbxDocument(const uint8_t* data, size_t size, FbxDocument& doc, std::string& error,
                     const FbxReadLimits& limits = FbxReadLimits());

bool IsFbxBinary(const uint8_t* data, size_t size);

}  // namespace CppProject
