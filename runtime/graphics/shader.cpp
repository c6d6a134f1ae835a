// Shader assets: loading and hot reload of the sources, compiling and linking
// the translated stages, the uniform blocks on the GPU, sampler slotCount and the
// indexed draws.
#include "runtime/graphics/shader.h"

#include "runtime/log/log.h"
#include "runtime/graphics/shader_texture.h"
#include "runtime/graphics/shader_translate.h"

#include <QFile>
#include <QFileInfo>
#include <QOpenGLFunctions_4_5_Core>
#include <QTextStream>
#include <algorithm>
#include <cstring>

namespace CppProject {

namespace {

std::vector<Shader*>& ShaderList() {
    static std::vector<Shader*> list;
    return list;
}

// One vertex array per vertex format, made by the first shader of that
// format and kept for the run.
GlName inputLayouts[4] = {0, 0, 0, 0};

QOpenGLFunctions_4_5_Core* Gl() { return graphicsHandler ? graphicsHandler->gl : nullptr; }

GlName InputLayout(int32_t format) {
    if (format < 1 || format > 3) return 0;
    if (inputLayouts[format] != 0) return inputLayouts[format];
    QOpenGLFunctions_4_5_Core* gl = Gl();
    if (!gl) return 0;
    int count = 0;
    int64_t stride = 0;
    const ShaderTranslate::InputElement* elements = ShaderTranslate::FormatInputs(format, count, stride);
    GlName vao = 0;
    gl->glCreateVertexArrays(1, &vao);
    for (int i = 0; i < count; i++) {
        gl->glEnableVertexArrayAttrib(vao, GLuint(i));
        if (elements[i].integer)
            gl->glVertexArrayAttribIFormat(vao, GLuint(i), elements[i].components, GL_UNSIGNED_INT,
                                           GLuint(elements[i].offset));
        else
            gl->glVertexArrayAttribFormat(vao, GLuint(i), elements[i].components, GL_FLOAT, GL_FALSE,
                                          GLuint(elements[i].offset));
        gl->glVertexArrayAttribBinding(vao, GLuint(i), 0);
    }
    inputLayouts[format] = vao;
    return vao;
}

int Topology(int64_t kind) {
    switch (kind) {
        case DrawKind::TriangleList: return GL_TRIANGLES;
        case DrawKind::TriangleStrip: return GL_TRIANGLE_STRIP;
        case DrawKind::LineList: return GL_LINES;
        case DrawKind::LineStrip: return GL_LINE_STRIP;
        case DrawKind::PointList: return GL_POINTS;
        default: return -1;  // no topology: nothing is drawn
    }
}

QString ReadSource(const QString& path, const QString& name, int stage, bool& found) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        found = true;
        return ExpandProgramIncludes(QString::fromUtf8(file.readAll()));
    }
    const QString builtIn = BuiltInProgramSource(name, stage);
    found = !builtIn.isEmpty();
    return builtIn;
}

// Compiles one stage; on failure the driver's text goes to the warning and
// the whole translated text to the log.
GlName CompileStage(const QString& shaderName, bool vertex, const QString& text) {
    QOpenGLFunctions_4_5_Core* gl = Gl();
    const GlName stage = gl->glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const QByteArray utf8 = text.toUtf8();
    const char* source = utf8.constData();
    const GLint length = GLint(utf8.size());
    gl->glShaderSource(stage, 1, &source, &length);
    gl->glCompileShader(stage);
    GLint ok = GL_FALSE;
    gl->glGetShaderiv(stage, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return stage;
    GLint logLength = 0;
    gl->glGetShaderiv(stage, GL_INFO_LOG_LENGTH, &logLength);
    QByteArray log(std::max(logLength, 1), '\0');
    gl->glGetShaderInfoLog(stage, logLength, nullptr, log.data());
    gl->glDeleteShader(stage);
    LogWarningAt("Loading " + shaderName + (vertex ? " vertex" : " fragment") + " shader failed\n\t" +
                     QString::fromUtf8(log.constData()).trimmed(),
                 "CppProject::Shader::LoadCode::CompileStage", __LINE__);
    LogWrite(text);
    return 0;
}

}  // namespace

Shader::Shader(const QString& shaderName, int64_t assetIndex) : Asset(AssetKind::Shader, assetIndex, shaderName) {
    name = shaderName;
    ShaderList().push_back(this);
    Load(true);
}

Shader::Shader(const QString& shaderName, int32_t format, bool objectData) : Asset(AssetKind::Shader, 0) {
    name = shaderName;
    vertexFormat = format;
    perObject = objectData;
    ShaderList().push_back(this);
    Load(true);
}

Shader::Shader(Unloaded, int32_t format, bool objectData) : Asset(AssetKind::Shader, 0) {
    vertexFormat = format;
    perObject = objectData;
}

Shader::~Shader() {
    auto& list = ShaderList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (graphicsHandler && graphicsHandler->currentShader == this) graphicsHandler->currentShader = nullptr;
    ReleaseGpu();
}

const std::vector<Shader*>& Shader::AllShaders() { return ShaderList(); }

void Shader::Reset() {
    objectData.clear();
    staticData.clear();
    objectCapacity = 0;
    staticSize = 0;
    uniformIndex.clear();
    uniforms.clear();
    objectStride = 0;
    maxObjectCount = 0;
    currentObjectSlot = 0;
    samplerIndex.clear();
    samplerCount = 0;
    usesBaseTexture = false;
    baseTextureSampler = -1;
    objectUvRectUniform = -1;
    for (MatrixBlock& b : matrices) b = MatrixBlock();
    renderTargetCount = 0;
    uvRectRecord = UniformRecord();
    repeatRecord = UniformRecord();
}

void Shader::ReleaseGpu() {
    QOpenGLFunctions_4_5_Core* gl = Gl();
    if (gl) {
        if (program) gl->glDeleteProgram(program);
        if (objectBuffer) gl->glDeleteBuffers(1, &objectBuffer);
        if (staticBuffer) gl->glDeleteBuffers(1, &staticBuffer);
    }
    if (graphicsHandler && graphicsHandler->boundProgram == program) graphicsHandler->boundProgram = 0;
    program = objectBuffer = staticBuffer = 0;
    repeatStaging.clear();
}

void Shader::Load(bool allowPrecompiled) {
    vertexPath = ":/Shaders/" + name + ".vsh";
    fragmentPath = ":/Shaders/" + name + ".fsh";
    Reset();
    bool found = false;
    const QString vertexText = ReadSource(vertexPath, name, 0, found);
    if (!found) {
        LogWarningAt("Shader: " + vertexPath + " not found", "CppProject::Shader::Load", __LINE__);
        return;
    }
    const QString fragmentText = ReadSource(fragmentPath, name, 1, found);
    if (!found) {
        LogWarningAt("Shader: " + fragmentPath + " not found", "CppProject::Shader::Load", __LINE__);
        return;
    }
    LoadSources(vertexText, fragmentText, allowPrecompiled);
}

void Shader::LoadSources(const QString& vertexText, const QString& fragmentText, bool allowPrecompiled) {
    if (vertexFormat == VertexFormat::Unknown) {
        if (vertexText.contains(QLatin1String("in_Normal"))) {
            vertexFormat = VertexFormat::Mesh;
            perObject = true;
        } else {
            vertexFormat = VertexFormat::Primitive;
        }
    }
    LoadCode(vertexText, fragmentText, allowPrecompiled);
    if (samplerCount >= 1) {
        if (const UniformRecord* r = Uniform(GetUniform(QStringLiteral("_uUvRect")))) uvRectRecord = *r;
        if (const UniformRecord* r = Uniform(GetUniform(QStringLiteral("_uTexRepeat")))) repeatRecord = *r;
    }
}

void Shader::LoadCode(QString vertexText, QString fragmentText, bool) {
    // There is no precompiled form: the driver compiles the translated text
    // each time, and nothing compiled is written anywhere.
    ReleaseGpu();
    Translate(std::move(vertexText), std::move(fragmentText));
    // The slots, rectangles and repeat flags stop at 32: a program with more
    // samplers is refused rather than drawn with some of them unbound.
    if (samplerCount > MaxSamplers) {
        LogWarningAt("Loading " + name + " shader failed\n\t" + RealToQString(double(samplerCount), 8) +
                         " samplers, at most 32 are supported",
                     "CppProject::Shader::LoadCode", __LINE__);
        return;
    }
    QOpenGLFunctions_4_5_Core* gl = Gl();
    if (!gl) {
        LogWarningAt("Loading " + name + " shader failed\n\tno graphics context", "CppProject::Shader::LoadCode",
                     __LINE__);
        return;
    }
    const GlName vs = CompileStage(name, true, vertexCode);
    if (!vs) return;
    const GlName fs = CompileStage(name, false, fragmentCode);
    if (!fs) {
        gl->glDeleteShader(vs);
        return;
    }
    const GlName linked = gl->glCreateProgram();
    gl->glAttachShader(linked, vs);
    gl->glAttachShader(linked, fs);
    gl->glLinkProgram(linked);
    gl->glDetachShader(linked, vs);
    gl->glDetachShader(linked, fs);
    gl->glDeleteShader(vs);
    gl->glDeleteShader(fs);
    GLint ok = GL_FALSE;
    gl->glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint logLength = 0;
        gl->glGetProgramiv(linked, GL_INFO_LOG_LENGTH, &logLength);
        QByteArray log(std::max(logLength, 1), '\0');
        gl->glGetProgramInfoLog(linked, logLength, nullptr, log.data());
        gl->glDeleteProgram(linked);
        LogWarningAt("Loading " + name + " shader failed\n\t" + QString::fromUtf8(log.constData()).trimmed(),
                     "CppProject::Shader::LoadCode", __LINE__);
        LogWrite(vertexCode);
        LogWrite(fragmentCode);
        return;
    }
    InputLayout(vertexFormat == VertexFormat::Unknown ? VertexFormat::Primitive : vertexFormat);

    if (perObject && objectStride > 0) {
        objectCapacity = (maxObjectCount * objectStride + 15) / 16 * 16;
        objectData.assign(size_t(objectCapacity), 0);
        gl->glCreateBuffers(1, &objectBuffer);
        gl->glNamedBufferData(objectBuffer, objectCapacity, nullptr, GL_DYNAMIC_DRAW);
        graphicsHandler->Check(graphicsHandler->GlResult(), "CppProject::Shader::LoadCode", __LINE__);
    }
    if (staticSize != 0) {
        staticSize = (staticSize + 15) / 16 * 16;
        staticData.assign(size_t(staticSize), 0);
        gl->glCreateBuffers(1, &staticBuffer);
        gl->glNamedBufferData(staticBuffer, staticSize, nullptr, GL_DYNAMIC_DRAW);
        graphicsHandler->Check(graphicsHandler->GlResult(), "CppProject::Shader::LoadCode", __LINE__);
    }
    staticDirty = true;
    if (samplerCount >= 1) repeatStaging.assign(size_t(4 * samplerCount - 3), 0);
    program = linked;
}

void Shader::ReloadChangedShaders() {
    if (graphicsHandler && !graphicsHandler->IsDeviceReady()) return;
    const std::vector<Shader*> shaders = ShaderList();
    for (Shader* shader : shaders) {
        for (const QString& path : {shader->vertexPath, shader->fragmentPath}) {
            const QFileInfo info(path);
            if (!info.exists()) continue;  // built-in programs have no file
            const QDateTime time = info.lastModified();
            auto it = shader->sourceTimes.find(path);
            if (it == shader->sourceTimes.end()) {
                shader->sourceTimes.insert(path, time);
                continue;
            }
            if (info.size() == 0 || it.value() == time) continue;
            FlushBatches();
            shader->Load(false);
            if (shader->IsReady()) LogWrite("Reloaded " + path);
            shader->sourceTimes.insert(path, time);
        }
    }
}

bool Shader::Bind() {
    if (!IsReady()) return false;
    graphicsHandler->SetShaders(program);
    for (int64_t s = 0; s < samplerCount && s < MaxSamplers; s++) {
        SamplerSlot& slot = samplers[s];
        slot.texture = -1;
        slot.filter = graphicsHandler->defaultFilter;
        slot.mip = graphicsHandler->mipmapping;
        uvRects[s][0] = 0;
        uvRects[s][1] = 0;
        uvRects[s][2] = 1;
        uvRects[s][3] = 1;
        repeatFlags[s] = graphicsHandler->defaultRepeat ? 1 : 0;
    }
    for (MatrixBlock& b : matrices)
        if (b.present) b.dirty = false;
    if (perObject && objectStride > 0 && !objectData.empty()) {
        std::memset(objectData.data(), 0, size_t(objectStride));
        currentObjectSlot = 0;
    }
    std::fill(staticData.begin(), staticData.end(), 0);
    staticDirty = true;
    return true;
}

void Shader::SubmitTexture(int64_t s, int64_t textureId, bool wholeTexture, double region[4]) {
    region[0] = region[1] = region[2] = region[3] = 0;
    if (!IsReady()) return;
    if (s < 0 || s >= samplerCount || s > 31) {
        LogWarningAt("Shader: Sampler index out of range: " + RealToQString(double(s), 8),
                     "CppProject::Shader::SubmitTexture", __LINE__);
        return;
    }
    int64_t handle = -1;
    ResolveShaderTexture(textureId, handle, region);
    SamplerSlot& slot = samplers[s];
    auto flushMerged = [] {
        if (!graphicsHandler) return;
        if (graphicsHandler->primitiveRenderer) SubmitPrimitiveBatch();
        if (graphicsHandler->vertexBatch.flushMerged) graphicsHandler->vertexBatch.flushMerged();
    };
    if (slot.texture == handle) {
        if (slot.mip != graphicsHandler->mipmapping) {
            flushMerged();
            slot.mip = graphicsHandler->mipmapping;
        }
    } else {
        if (slot.texture >= 0)
            flushMerged();
        else if (graphicsHandler->vertexBatch.groupsPending && graphicsHandler->vertexBatch.groupsPending())
            graphicsHandler->vertexBatch.closeGroups();
        slot.mip = graphicsHandler->mipmapping;
        slot.texture = handle;
    }
    float rect[4] = {0, 0, 1, 1};
    if (!wholeTexture)
        for (int i = 0; i < 4; i++) rect[i] = float(region[i]);
    if ((s > 0 || !perObject) && std::memcmp(rect, uvRects[s], sizeof rect) != 0 &&
        graphicsHandler->vertexBatch.groupsPending && graphicsHandler->vertexBatch.groupsPending())
        graphicsHandler->vertexBatch.closeGroups();
    std::memcpy(uvRects[s], rect, sizeof rect);
    if (!wholeTexture && perObject && s == 0 && objectUvRectUniform >= 0)
        SubmitVec4(objectUvRectUniform, rect[0], rect[1], rect[2], rect[3]);
}

void Shader::PrepareDraw(GlName* samplersOut, GlName* viewsOut) {
    using namespace MatrixBlockIndex;
    MatrixBlock* b = matrices;
    Matrix product;
    if (b[MV].present && (b[M].dirty || b[V].dirty)) {
        Matrix::Multiply(b[M].matrix, product, b[V].matrix);
        SetMatrixBlock(MV, product, false);
    }
    if (b[VP].present && (b[V].dirty || b[P].dirty)) {
        Matrix::Multiply(b[V].matrix, product, b[P].matrix);
        SetMatrixBlock(VP, product, false);
    }
    if (b[MVP].present && (b[M].dirty || b[V].dirty || b[P].dirty)) {
        if (b[MV].present) {
            Matrix::Multiply(b[MV].matrix, product, b[P].matrix);
        } else {
            Matrix mv;
            Matrix::Multiply(b[M].matrix, mv, b[V].matrix);
            Matrix::Multiply(mv, product, b[P].matrix);
        }
        SetMatrixBlock(MVP, product, false);
    }
    for (int i = 0; i < 6; i++) {
        if (!b[i].present || !b[i].record.isStatic || !b[i].dirty) continue;
        float f[16];
        MatrixToFloats(b[i].matrix, f);
        if (b[i].record.byteSize > 0) SetUniformBytes(b[i].record, f, 64);
        b[i].dirty = false;
    }
    for (int64_t s = 0; s < samplerCount && s < MaxSamplers; s++) {
        SamplerSlot& slot = samplers[s];
        samplersOut[s] = 0;
        viewsOut[s] = 0;
        if (slot.texture < 0) continue;
        if (slot.texture != slot.cachedHandle || textureViews.changeCounter != slot.cachedCount) {
            slot.cachedView = textureViews.Find(slot.texture);
            slot.cachedMipmapped = textureViews.mipmapped.value(slot.texture, false);
            slot.cachedHandle = slot.texture;
            slot.cachedCount = textureViews.changeCounter;
        }
        const GlName choices[4] = {graphicsHandler->samplerPoint, graphicsHandler->samplerLinear,
                                   graphicsHandler->samplerPointMip, graphicsHandler->samplerLinearMip};
        samplersOut[s] = choices[(slot.filter ? 1 : 0) + (slot.cachedMipmapped && slot.mip ? 2 : 0)];
        viewsOut[s] = slot.cachedView;
    }
    if (samplerCount >= 1) {
        const int64_t n = std::min<int64_t>(samplerCount, MaxSamplers);
        if (uvRectRecord.byteSize > 0) SetUniformBytes(uvRectRecord, uvRects, 16 * n);
        for (int64_t k = 0; k < n; k++) repeatStaging[size_t(4 * k)] = repeatFlags[k];
        if (repeatRecord.byteSize > 0) SetUniformBytes(repeatRecord, repeatStaging.data(), 16 * n - 12);
    }
}

void Shader::UploadBuffers(const unsigned char* staticBytes, int64_t objectBytes, const unsigned char* objectSource,
                           const char* function) {
    QOpenGLFunctions_4_5_Core* gl = Gl();
    GlName buffers[2] = {0, 0};
    int count = 0;
    if (staticBuffer) {
        if (staticBytes) gl->glNamedBufferSubData(staticBuffer, 0, staticSize, staticBytes);
        buffers[count++] = staticBuffer;
    }
    if (objectBuffer) {
        if (objectBytes > 0) gl->glNamedBufferSubData(objectBuffer, 0, objectBytes, objectSource);
        buffers[count++] = objectBuffer;
    }
    graphicsHandler->Check(graphicsHandler->GlResult(), function, __LINE__);
    std::memcpy(pendingBuffers, buffers, sizeof buffers);
    pendingBufferCount = count;
}

void Shader::SubmitVerticesRanges(int64_t kind, const int64_t* starts, const int64_t* counts, int64_t n) {
    if (!IsReady()) return;
    GlName samplerStates[MaxSamplers], views[MaxSamplers];
    PrepareDraw(samplerStates, views);
    const int slotCount = int(std::min<int64_t>(samplerCount, MaxSamplers));
    if (slotCount > 0) graphicsHandler->SetSamplersAndTextures(samplerStates, views, slotCount);
    const bool objects = perObject && objectStride > 0;
    UploadBuffers(staticDirty ? staticData.data() : nullptr,
                  objects ? std::min((currentObjectSlot + 1) * objectStride, objectCapacity) : 0, objectData.data(),
                  "CppProject::Shader::SubmitVerticesRanges");
    staticDirty = false;
    if (objects) ResetObjectSlot();
    const int topology = Topology(kind);
    if (topology < 0) return;
    const GlName vao = InputLayout(vertexFormat == VertexFormat::Unknown ? VertexFormat::Primitive : vertexFormat);
    graphicsHandler->SetInputState(vao, topology, pendingBuffers, pendingBufferCount);
    QOpenGLFunctions_4_5_Core* gl = Gl();
    for (int64_t i = 0; i < n; i++)
        gl->glDrawElements(GLenum(topology), GLsizei(uint32_t(counts[i])), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(uintptr_t(uint32_t(starts[i])) * 4));
}

void Shader::SubmitVertices(int64_t kind, int64_t indexCount) {
    const int64_t start = 0;
    SubmitVerticesRanges(kind, &start, &indexCount, 1);
}

void Shader::SubmitRecorded(const unsigned char* staticBytes, const unsigned char* objectBytes, int64_t objectCount,
                            const GlName* samplersIn, const GlName* viewsIn, int64_t indexCount, int64_t startIndex,
                            int64_t baseVertex) {
    if (!IsReady()) return;
    const int slotCount = int(std::min<int64_t>(samplerCount, MaxSamplers));
    if (slotCount > 0) graphicsHandler->SetSamplersAndTextures(samplersIn, viewsIn, slotCount);
    UploadBuffers(staticBuffer ? staticBytes : nullptr,
                  objectBuffer ? std::min(objectCount * objectStride, objectCapacity) : 0, objectBytes,
                  "CppProject::Shader::SubmitRecorded");
    // The shader's own static values go up again at its next ordinary draw.
    if (staticBuffer) staticDirty = true;
    const GlName vao = InputLayout(vertexFormat == VertexFormat::Unknown ? VertexFormat::Primitive : vertexFormat);
    graphicsHandler->SetInputState(vao, GL_TRIANGLES, pendingBuffers, pendingBufferCount);
    Gl()->glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT,
                                   reinterpret_cast<const void*>(uintptr_t(startIndex) * 4), GLint(baseVertex));
}

}  // namespace CppProject
