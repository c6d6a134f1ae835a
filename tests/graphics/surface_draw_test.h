// The drawing tests' shared fixture: the primitive renderer drawing through
// the "primitive" shader into a surface whose pixels the test reads back.
#pragma once

#include "tests/graphics/gl_test_context.h"

#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"

#include <QColor>
#include <QSize>
#include <memory>

namespace CppProject::Testing {

// Makes s the current target, drawn through the "primitive" shader and
// cleared to opaque black; the target current before is ended and what it
// had pending is drawn into it first. False when s cannot be bound.
[[nodiscard]] inline bool BeginDrawing(Surface& s) {
    GraphicsApiHandler* h = graphicsHandler;
    h->FlushBatches();
    if (h->currentTarget) h->currentTarget->EndTarget();
    h->currentTarget = &s;
    if (!s.BeginTarget()) return false;
    h->currentShader = primitiveShader;
    primitiveShader->Bind();
    h->ClearColor(0, 0, 0, 1);
    h->ClearDepth();
    return true;
}

// Base of tests that draw 2D primitives and read the picture back. Every
// test starts with the renderer's draw state at its defaults (opaque white,
// no font, aligned top left) and the interface blending in force. A fixture
// given a size draws into a surface of that size (with depth and stencil)
// from the start; without one, each test brings its own surfaces (Target).
class SurfaceDrawTest : public GlTest {
  protected:
    explicit SurfaceDrawTest(QSize size = QSize()) : targetSize(size) {}

    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        r = GlRenderer();
        ASSERT_NE(primitiveShader, nullptr);
        ASSERT_TRUE(primitiveShader->IsReady()) << "the primitive shader did not build";
        // The application's first page, which holds the white pixel that
        // untextured primitives sample.
        if (!TexturePage::current) new TexturePage();
        h->SetBlendingFuncs(5, 6, 5, 6);
        r->color = QColor(255, 255, 255, 255);
        r->font = nullptr;
        r->halign = r->valign = 0;
        if (targetSize.isEmpty()) return;
        target = std::make_unique<Surface>(targetSize, true, false);
        Retarget();
    }
    void TearDown() override {
        FinishDrawing();
        GlTest::TearDown();
    }
    // Draws what is pending, ends the current target and lets go of the
    // renderer's font, so that a fixture may then delete its fonts and
    // surfaces. Tear-down does it anyway; doing it twice is harmless.
    void FinishDrawing() {
        if (!h) return;
        h->FlushBatches();
        if (h->currentTarget) h->currentTarget->EndTarget();
        h->currentTarget = nullptr;
        if (r) r->font = nullptr;
    }

    // Draws into s from here on, cleared (see BeginDrawing).
    void Target(Surface& s) { ASSERT_TRUE(BeginDrawing(s)); }
    // Draws into the fixture's own surface again, cleared.
    void Retarget() { Target(*target); }

    // A pixel of the picture with everything drawn so far in it.
    QColor Pixel(Surface& s, int x, int y) {
        h->FlushBatches();
        return s.GetPixel(x, y, false);
    }
    QColor Pixel(int x, int y) { return Pixel(*target, x, y); }

    // The vertex count with the batch emptied, so that the count after a
    // draw is what that draw added (a primitive of another kind would
    // otherwise submit the batch, and restart the count, under a measurement).
    int64_t Fresh() {
        h->FlushBatches();
        return r->vertexCount;
    }

    const QSize targetSize;
    PrimitiveRenderer* r = nullptr;
    std::unique_ptr<Surface> target;  // only for a fixture given a size
};

}  // namespace CppProject::Testing
