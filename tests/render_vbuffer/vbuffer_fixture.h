// The fixture of the vertex-buffer tests: the GL context, the asset table
// (scripts reached by name), the vertex state at its defaults, and the
// vertices of a completed buffer read back in drawing order.
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "runtime/graphics/vertex_format.h"
#include "tests/graphics/gl_test_context.h"

#include <initializer_list>
#include <vector>

namespace CppProject::Testing {

class VbufferTest : public GlTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The buffer's vertices, one per index, in index order; empty when the
    // id names no completed vertex buffer.
    static std::vector<Vertex> Corners(int64_t buffer);
    // Starts a buffer that TearDown destroys.
    int64_t Start();

    std::vector<int64_t> made;
};

// Calls a script that takes the whole argument list.
template <class F>
auto CallWith(F f, std::initializer_list<VarType> args) {
    std::vector<VarType> v(args);
    return f(VarArgs(v.data(), v.data() + v.size()));
}

}  // namespace CppProject::Testing
