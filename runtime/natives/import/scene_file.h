// The program's own binary scene file (".zbscene"): version 2 written,
// versions 1 and 2 read.
#pragma once

#include "runtime/natives/import/scene.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CppProject {
namespace Import {

// Reading cursor over a scene file held in memory. Every read checks that its
// bytes remain; once one fails, ok stays false, later reads yield zero, false
// or empty, and the position no longer moves.
class SceneFileReader {
public:
    const uint8_t* data;
    uint64_t size;
    uint64_t position = 8;  // behind the magic
    bool ok = true;

    SceneFileReader(const uint8_t* bytes, size_t byteCount) : data(bytes), size(byteCount) {}

    // True when n more bytes remain; clears ok otherwise.
    bool has(uint64_t n);
    // Copies n bytes out, or zeros when they are not there.
    void raw(void* out, size_t n);
    bool readBool();  // any non-zero byte is true
    int32_t readI32();
    uint32_t readU32();
    uint16_t readU16();
    float readF32();
    std::string readStr();
    // A u32 record count; 0 and ok cleared when count x minRecordSize exceeds
    // the bytes left, so a damaged count never reserves memory.
    uint32_t readCount(uint32_t minRecordSize);
    // A counted array of plain values, copied in one block; empty on failure.
    template <class T>
    void readArray(std::vector<T>& out) {
        out.clear();
        const uint32_t n = readCount(sizeof(T));
        if (n == 0) return;
        out.resize(n);
        raw(out.data(), n * sizeof(T));
    }
};

// Writes version 2 atomically: the old file stays unless the whole write
// succeeds. A texture without data stores the bytes of the file at its path
// (none when it can't be read). On failure error = "The file can't be written.".
bool WriteSceneFile(const std::string& path, const Scene& scene, std::string& error);
// The bytes WriteSceneFile stores; empty when a list is too long for the format.
std::vector<uint8_t> SceneFileBytes(const Scene& scene);

// Replaces scene with the file's scene; repairs bad indices and list lengths
// so that the scene rules hold. On failure the scene is left freshly
// constructed and error holds the message.
bool ReadSceneFile(const std::string& path, Scene& scene, std::string& error);
// The same for a file already in memory.
bool ReadSceneBytes(const uint8_t* data, size_t size, Scene& scene, std::string& error);

}  // namespace Import
}  // namespace CppProject
