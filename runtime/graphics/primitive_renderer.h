// PrimitiveRenderer: the batched 2D renderer (points, lines, strips and fans
// turned into plain lists, one indexed draw per run of one kind) and the
// drawing state of the built-ins; colour integers and their conversions.
#pragma once

#include "runtime/core/heap.h"
#include "runtime/graphics/graphics_handler.h"

#include <QColor>
#include <QTransform>
#include <cstdint>
#include <utility>

namespace CppProject {

class Font;

// The 36-byte vertex of the 2D renderer (vertex format 1): position, colour
// as four floats in 0..1, texture coordinates.
struct PrimitiveVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};
static_assert(sizeof(PrimitiveVertex) == 36);
ZB_HEAP_ELEMENT_NAME(PrimitiveVertex, "struct CppProject::PrimitiveVertex")

// Colour integers: red | green << 8 | blue << 16; negative means white.
// Alpha travels separately (0..1) and becomes (int)(alpha * 255).
QColor MakeQColor(int64_t color, double alpha);
int64_t QColorToColor(const QColor& color);
// A vertex at (x, y, 0) with the colour integer's channels (white when
// negative) and the alpha unchanged.
PrimitiveVertex MakePrimitiveVertex(float x, float y, float u, float v, int64_t color, float alpha);

// Primitive types of Begin.
namespace PrimitiveType {
constexpr int64_t PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5, TriangleFan = 6;
}

class PrimitiveRenderer {
  public:
    int64_t type = 0;
    int32_t kind = 0;  // 1 triangles, 3 lines, 5 points; 0 when nothing is pending
    Heap<PrimitiveVertex> vertices;  // capacity grows by a quarter; vertexCount in use
    Heap<unsigned int> indices;
    int64_t vertexCount = 0, indexCount = 0;
    double uvRect[4] = {0, 0, 1, 1};  // uOffset, vOffset, uScale, vScale
    QTransform transform;
    int64_t primitiveStart = 0;
    int64_t primitiveCount = 0;
    double depth = 0;
    bool wideLines = false;
    bool havePrevious = false;
    PrimitiveVertex previous;
    GlName vertexBuffer = 0, indexBuffer = 0;
    int64_t vertexBufferBytes = 0, indexBufferBytes = 0;
    QColor color{0, 0, 0, 255};
    Font* font = nullptr;
    int64_t halign = 0, valign = 0;
    int64_t batchCount = 0, lineCount = 0, triangleCount = 0;

    // Makes the "primitive" shader once per process (kept in primitiveShader).
    PrimitiveRenderer();
    ~PrimitiveRenderer();
    PrimitiveRenderer(const PrimitiveRenderer&) = delete;
    PrimitiveRenderer& operator=(const PrimitiveRenderer&) = delete;

    void Begin(int64_t primitiveType, int64_t texture, const QTransform& t = QTransform());
    void AddVertex(const PrimitiveVertex& vertex);
    void AddWideLine(const PrimitiveVertex& a, const PrimitiveVertex& b);
    void SubmitBatch();
    // An untextured filled rectangle in the current colour (the clip mask);
    // edges snapped to device pixels on a target whose scale is not 1.
    void FillRectangle(double x1, double y1, double x2, double y2);

    // Reads a statistic and resets it to 0.
    int64_t TakeBatchCount() { return std::exchange(batchCount, 0); }
    int64_t TakeLineCount() { return std::exchange(lineCount, 0); }
    int64_t TakeTriangleCount() { return std::exchange(triangleCount, 0); }

  private:
    void PushIndex(unsigned int index);
    void PushVertex(const PrimitiveVertex& v);
    bool pendingWithoutShaderWarned = false;
    // Derived in Begin for the vertices of the current primitive.
    bool transformIdentity = true;
    bool uvIdentity = true;
    float depthFloat = 0;
};

// The built-in 2D shader, made by the first renderer.
class Shader;
extern Shader* primitiveShader;

}  // namespace CppProject
