// The GL context of the graphics tests: one application object, one handler
// and its debug context per process; every GL error the driver reports while
// a test runs fails that test.
#pragma once

#include "runtime/graphics/graphics_handler.h"

#include <gtest/gtest.h>

namespace CppProject::Testing {

// The handler, made and initialised on first use. A context that cannot be
// made fails the calling test (never a silent skip).
GraphicsApiHandler* GlHandler();

// The process's one primitive renderer (made on first use, which also makes
// the "primitive" shader), registered with the handler again on every call
// since tests may make renderers of their own.
PrimitiveRenderer* GlRenderer();

// Base of tests that draw: makes sure the context is current and fails the
// test on any GL error message reported during it.
class GlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    GraphicsApiHandler* h = nullptr;
};

}  // namespace CppProject::Testing
