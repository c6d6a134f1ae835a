// The uniform index cache: render_uniform_index answers, for the current
// shader object, the index of a uniform by name from a per-shader table
// indexed by the name's string id, so each name reaches the shader's map of
// uniform names once per shader.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace CppProject {

// Name ids to cached lookups per shader object: -2 not looked up yet, -1 the
// shader has no such name, else its index. Results are never dropped: a
// shader object's names and indices never change, and object ids are never
// reused. Interface thread only.
class UniformIndexCache {
  public:
    // memberNameId: the shader objects' Integer member that holds the id of
    // their map from names to indices.
    explicit UniformIndexCache(int64_t memberNameId) : memberNameId_(memberNameId) {}

    // The index under the name in the map of the shader object `shaderId`,
    // or -1. The object and its map are found strictly: an id that names no
    // instance, or a member that names no map, is the lookup's fatal error.
    int64_t Lookup(int64_t shaderId, const StringType& name);

  private:
    int64_t memberNameId_;
    std::unordered_map<int64_t, std::vector<int32_t>> shaders_;
    int64_t lastShader_ = -1;
    std::vector<int32_t>* last_ = nullptr;
};

// The current shader: the id of the shader object whose uniforms the render
// scripts set; they store it before setting uniforms.
VarType& RenderCurrentShader();

// The member-name id of the shader objects' uniform map member
// ("uniform_map"), given by the object types' registration at start-up;
// -1 until then.
void SetUniformMapMemberId(int64_t nameId);
int64_t UniformMapMemberId();

// The index of the uniform called name in the current shader, or -1.
int64_t render_uniform_index(StringType name);

}  // namespace CppProject
