// The registry's data: which shaders are registered, the common uniform set
// every shader receives, and the names each shader's block registers.
#pragma once

#include <initializer_list>

namespace CppProject::ShaderDetail {

constexpr int RegisteredShaderCount = 72;
constexpr int CommonUniformCount = 42;
constexpr int ShaderBlockCount = 67;

enum ShaderGroup { GroupMaterial = 1, GroupToon = 2, GroupAreaLight = 4, GroupGobo = 8 };

// One shader's block: its groups, then its own uniforms and samplers.
struct ShaderBlock {
    const char* shader;
    int groups;
    std::initializer_list<const char*> uniforms;
    std::initializer_list<const char*> samplers;
};

// In registration order: shader_alpha_fix first, shader_high_kestrun last.
extern const char* const RegisteredShaders[RegisteredShaderCount];
extern const char* const CommonUniforms[CommonUniformCount];
// In the order the blocks run.
extern const ShaderBlock ShaderBlocks[ShaderBlockCount];

}  // namespace CppProject::ShaderDetail
