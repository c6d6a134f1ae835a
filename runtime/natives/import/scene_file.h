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

// Writes version 2 atomically: the old file stays unless the whole write
// succeeds. A texture without data stores the bytes of the file at its path
// (none when it can't be read). On failure error = "The file can't be written.".
bool WriteSceneFile(const std::string& path, const Scene& scene, std::string& error);
// The file's bytes as WriteSceneFile would store them.
std::vector<uint8_t> SceneFileBytes(const Scene& scene);

// Replaces scene with the file's scene; repairs bad indices and list lengths
// so that the scene rules hold. On failure the scene is left freshly
// constructed and error holds the message.
bool ReadSceneFile(const std::string& path, Scene& scene, std::string& error);
// The same for a file already in memory.
bool ReadSceneBytes(const uint8_t* data, size_t size, Scene& scene, std::string& error);

}  // namespace Import
}  // namespace CppProject
