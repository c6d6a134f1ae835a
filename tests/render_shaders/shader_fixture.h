// The fixture of the shader tests: the GL context, the program state, and
// every shader asset of the table made with a small test program, except
// the one that stands for a program not written yet.
#pragma once

#include "runtime/graphics/shader.h"
#include "tests/graphics/gl_test_context.h"

#include <QString>
#include <cstring>

namespace CppProject::Testing {

// The shader that keeps no program in these tests: a row the runtime has no
// program of its own for, checked after shader_blur (newer rows first).
inline const char* const MissingProgram = "shader_high_light_sun";

class ShaderTest : public GlTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    static Shader* ShaderAsset(const char* name);
    // Gives the shader the test program of its kind, or a program that fails
    // to load.
    static void LoadTestProgram(Shader* shader);
    static void LoadBrokenProgram(Shader* shader);

    // A uniform of the shader's CPU copy as last submitted.
    template <class T>
    static T Read(const Shader* s, const char* name, int64_t offset = 0) {
        const UniformRecord* r = s->Uniform(s->GetUniform(QString(name)));
        T value{};
        if (r) std::memcpy(&value, s->UniformBytes(*r) + offset, sizeof value);
        return value;
    }
};

}  // namespace CppProject::Testing
