// Shader: the shader asset (kind 3): a translated, linked program with its
// uniform table, static and per-object uniform blocks (CPU copies and GPU
// buffers), 32 sampler slots and the six matrix blocks.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/matrix_math.h"
#include "runtime/graphics/graphics_handler.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace CppProject {

struct VarType;
struct ArrType;
class StringType;

// Vertex format codes of shaders and meshes.
namespace VertexFormat {
constexpr int32_t Unknown = 0;
constexpr int32_t Primitive = 1;  // PrimitiveVertex
constexpr int32_t Mesh = 2;       // Vertex
constexpr int32_t World = 3;      // WorldVertex
}  // namespace VertexFormat

// Draw kinds of SubmitVertices.
namespace DrawKind {
constexpr int64_t TriangleList = 1;
constexpr int64_t TriangleStrip = 2;
constexpr int64_t LineList = 3;
constexpr int64_t LineStrip = 4;
constexpr int64_t PointList = 5;
}  // namespace DrawKind

// Uniform type codes.
namespace UniformType {
constexpr int32_t Int = 0;
constexpr int32_t Float = 1;
constexpr int32_t Vec2 = 2;
constexpr int32_t Vec3 = 3;
constexpr int32_t Vec4 = 4;
constexpr int32_t Mat4 = 5;
constexpr int32_t Sampler2D = 6;
}  // namespace UniformType

struct UniformRecord {
    QString name;
    QString typeName;       // as written in the source
    int32_t typeCode = 0;
    bool isArray = false;
    int64_t count = 1;      // elements; 1 when not an array
    bool isStatic = true;   // in the static block, else in each object slot
    int64_t offset = 0;     // bytes into its block (into one slot for per-object)
    int64_t elementSize = 0;  // for arrays the element stride
    int64_t byteSize = 0;
};

struct MatrixBlock {
    bool present = false;
    Matrix matrix;
    bool dirty = false;
    UniformRecord record;
};

struct SamplerSlot {
    int64_t texture = -1;
    bool filter = false;
    bool mip = false;
    int64_t cachedHandle = -1;
    int64_t cachedCount = -1;
    GlName cachedView = 0;
    bool cachedMipmapped = false;
};

// Matrix block indexes.
namespace MatrixBlockIndex {
constexpr int MVP = 0, VP = 1, MV = 2, M = 3, V = 4, P = 5;
}

class Shader : public Asset {
  public:
    static constexpr int MaxSamplers = 32;
    // A uniform block never exceeds this many bytes (the object block holds
    // as many slots as fit).
    static constexpr int64_t MaxBlockBytes = 65536;

    int32_t vertexFormat = VertexFormat::Unknown;
    QString name;
    QString vertexPath, fragmentPath;
    QHash<QString, QDateTime> sourceTimes;
    int64_t renderTargetCount = 0;

    GlName program = 0;  // both stages linked; non-zero means ready
    GlName objectBuffer = 0, staticBuffer = 0;
    bool perObject = false;
    std::vector<unsigned char> objectData, staticData;
    int64_t objectCapacity = 0;
    int64_t staticSize = 0;
    int64_t currentObjectSlot = 0;
    int64_t objectStride = 0;
    int64_t maxObjectCount = 0;
    bool staticDirty = false;

    QHash<QString, int64_t> uniformIndex;
    std::vector<UniformRecord> uniforms;  // by uniform index
    int64_t objectUvRectUniform = -1;

    SamplerSlot samplers[MaxSamplers];
    float uvRects[MaxSamplers][4] = {};
    int32_t repeatFlags[MaxSamplers] = {};
    std::vector<int32_t> repeatStaging;  // 4N - 3 ints
    QHash<QString, int64_t> samplerIndex;
    int64_t samplerCount = 0;
    bool usesBaseTexture = false;
    int64_t baseTextureSampler = -1;
    UniformRecord uvRectRecord, repeatRecord;
    MatrixBlock matrices[6];

    // The last translated texts (what the driver was given).
    QString vertexCode, fragmentCode;

    // An asset-table shader: loads at once, format detected from the source.
    Shader(const QString& name, int64_t assetIndex);
    // A runtime owner's shader, format and per-object flag given.
    Shader(const QString& name, int32_t format, bool perObject);
    // A shader that is neither registered in the shader list nor loaded:
    // the translator's and tests' way to lay out sources.
    struct Unloaded {};
    Shader(Unloaded, int32_t format, bool perObject);
    ~Shader() override;

    // Reads both sources (a file, else the built-in program of that name)
    // and builds everything.
    void Load(bool allowPrecompiled);
    // Load's work on texts in hand: the vertex format when not yet known
    // (format 2 and per-object when the vertex text names in_Normal), then
    // LoadCode.
    void LoadSources(const QString& vertexText, const QString& fragmentText, bool allowPrecompiled);
    // Translation, uniform layout, compilation and the GPU objects.
    void LoadCode(QString vertexText, QString fragmentText, bool allowPrecompiled);
    // The CPU half of LoadCode: resets the tables, translates both stages
    // into vertexCode and fragmentCode and lays out the uniforms.
    void Translate(QString vertexText, QString fragmentText);
    bool IsReady() const { return program != 0; }

    static void ReloadChangedShaders();
    static const std::vector<Shader*>& AllShaders();

    int64_t AddUniform(const QString& name, const QString& typeName, bool isStatic, bool isArray,
                       int64_t count);
    // Index of a uniform by name, -1 when absent.
    int64_t GetUniform(const StringType& name) const;
    int64_t GetUniform(const QString& name) const { return uniformIndex.value(name, -1); }
    int64_t GetSamplerIndex(const QString& name) const { return samplerIndex.value(name, -1); }
    const UniformRecord* Uniform(int64_t index) const {
        return index >= 0 && index < int64_t(uniforms.size()) ? &uniforms[size_t(index)] : nullptr;
    }

    void SetUniformBytes(const UniformRecord& record, const void* bytes, int64_t length);
    int64_t GetScalarUniformLocation(const QString& name, bool& inStatic) const;

    void SubmitInt(int64_t uniform, int32_t value);
    void SubmitFloat(int64_t uniform, float value);
    void SubmitVec2(int64_t uniform, float x, float y);
    void SubmitVec3(int64_t uniform, float x, float y, float z);
    void SubmitVec4(int64_t uniform, float x, float y, float z, float w);
    void SubmitMat4(int64_t uniform, const Matrix& m);
    void SubmitMat4Array(int64_t uniform, const ArrType& matrices);
    void SubmitFloatArray(int64_t uniform, const VarType& values);

    void SetMatrixBlock(int block, const Matrix& m, bool clearSourceDirty);

    bool Bind();
    // Region (x, y, width, height) of the texture on what is bound.
    void SubmitTexture(int64_t sampler, int64_t textureId, bool wholeTexture, double region[4]);
    void PrepareDraw(GlName* samplersOut, GlName* viewsOut);
    void SubmitVerticesRanges(int64_t kind, const int64_t* starts, const int64_t* counts, int64_t n);
    void SubmitVertices(int64_t kind, int64_t indexCount);
    void SubmitRecorded(const unsigned char* staticBytes, const unsigned char* objectBytes,
                        int64_t objectCount, const GlName* samplersIn, const GlName* viewsIn,
                        int64_t indexCount, int64_t startIndex, int64_t baseVertex);
    bool NextObjectSlot();
    void ResetObjectSlot();

    // Reads a uniform back from the CPU copy of its block (object slot 0 for
    // per-object uniforms). For tests and the recorded draws.
    const unsigned char* UniformBytes(const UniformRecord& record, int64_t slot = 0) const;

  private:
    void Reset();
    void ReleaseGpu();
    bool WarnMismatch(const UniformRecord& r, int32_t expected, const char* what, const char* function,
                      int64_t line);
    // Uploads what is given and leaves the block buffers in pendingBuffers.
    void UploadBuffers(const unsigned char* staticBytes, int64_t objectBytes, const unsigned char* objectSource,
                       const char* function);
    GlName pendingBuffers[2] = {0, 0};
    int pendingBufferCount = 0;
};

// The built-in programs' sources, in the shader dialect, by name
// ("primitive"), their shared routines included; empty when there is none.
// stage 0 vertex, 1 fragment.
QString BuiltInProgramSource(const QString& name, int stage);
// A stage's text with each #include "name" line of a shared routine of the
// built-in programs replaced by that routine (once per stage).
QString ExpandProgramIncludes(const QString& text);
// Names of every built-in program.
QStringList BuiltInProgramNames();

// Float copy of a matrix in storage order.
void MatrixToFloats(const Matrix& m, float out[16]);
bool MatrixEquals(const Matrix& a, const Matrix& b);

}  // namespace CppProject
