// The shader's uniform table: std140 layout of each uniform as the
// translator meets it, the typed setters into the CPU copies of the static
// and per-object blocks, the matrix blocks and the object slots.
#include "runtime/log/log.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/shader_translate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace CppProject {

namespace {
bool BatchGroupsPending() {
    return graphicsHandler && graphicsHandler->vertexBatch.groupsPending && graphicsHandler->vertexBatch.groupsPending();
}
void BatchCloseGroups() {
    if (graphicsHandler && graphicsHandler->vertexBatch.closeGroups) graphicsHandler->vertexBatch.closeGroups();
}
}  // namespace

void MatrixToFloats(const Matrix& m, float out[16]) {
    for (int i = 0; i < 16; i++) out[i] = float(m.m[i]);
}

bool MatrixEquals(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 16; i++)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

int64_t Shader::AddUniform(const QString& uniformName, const QString& typeName, bool isStatic, bool isArray,
                           int64_t count) {
    UniformRecord r;
    r.name = uniformName;
    r.typeName = typeName;
    r.typeCode = ShaderTranslate::TypeCode(typeName);
    r.isArray = isArray;
    // A size that is no number declares nothing the driver would accept; one
    // element keeps the record inside its block.
    r.count = isArray ? std::max<int64_t>(count, 1) : 1;
    r.isStatic = isArray || isStatic || r.typeCode == UniformType::Sampler2D || !perObject;
    const int64_t typeSize = ShaderTranslate::TypeSize(r.typeCode);
    // std140: array elements and matrices start on a 16-byte row, vec2 on 8,
    // vec3 and vec4 on 16, scalars on 4; an array takes whole rows.
    int64_t alignment, span;
    if (isArray) {
        r.elementSize = r.typeCode == UniformType::Mat4 ? 64 : 16;
        r.byteSize = typeSize == 0 ? 0 : r.elementSize * (r.count - 1) + typeSize;
        alignment = 16;
        span = r.elementSize * r.count;
    } else {
        r.elementSize = typeSize;
        r.byteSize = typeSize;
        alignment = ShaderTranslate::TypeAlignment(r.typeCode);
        span = typeSize;
    }
    if (typeSize != 0) {
        int64_t& running = r.isStatic ? staticSize : objectStride;
        r.offset = (running + alignment - 1) / alignment * alignment;
        running = r.offset + span;
    }
    const int64_t index = int64_t(uniforms.size());
    uniformIndex.insert(uniformName, index);
    uniforms.push_back(r);
    if (r.typeCode == UniformType::Sampler2D) {
        const int64_t s = samplerCount++;
        samplerIndex.insert(uniformName, s);
        if (uniformName == QLatin1String("_uBaseTexture")) baseTextureSampler = s;
    }
    for (int i = 0; i < 6; i++)
        if (uniformName == QLatin1String(ShaderTranslate::matrixUniformNames[i])) {
            matrices[i].present = true;
            matrices[i].record = r;
        }
    return index;
}

int64_t Shader::GetUniform(const StringType& uniformName) const {
    return uniformIndex.value(uniformName.ToQString(), -1);
}

const unsigned char* Shader::UniformBytes(const UniformRecord& record, int64_t slot) const {
    if (record.isStatic)
        return staticData.empty() ? nullptr : staticData.data() + record.offset;
    if (objectData.empty()) return nullptr;
    return objectData.data() + objectStride * slot + record.offset;
}

void Shader::SetUniformBytes(const UniformRecord& record, const void* bytes, int64_t length) {
    if (length == 0) length = record.byteSize;
    if (length <= 0) return;
    if (record.isStatic) {
        if (record.offset + length > int64_t(staticData.size())) return;
        unsigned char* target = staticData.data() + record.offset;
        const bool differs = std::memcmp(target, bytes, size_t(length)) != 0;
        if (differs && BatchGroupsPending()) BatchCloseGroups();
        if (staticDirty || differs) {
            std::memcpy(target, bytes, size_t(length));
            staticDirty = true;
        }
    } else {
        const int64_t at = objectStride * currentObjectSlot + record.offset;
        if (at + length > int64_t(objectData.size())) return;
        std::memcpy(objectData.data() + at, bytes, size_t(length));
    }
}

int64_t Shader::GetScalarUniformLocation(const QString& uniformName, bool& inStatic) const {
    const UniformRecord* r = Uniform(GetUniform(uniformName));
    if (!r || r->isArray || (r->typeCode != UniformType::Int && r->typeCode != UniformType::Float) ||
        r->elementSize == 0)
        return -1;
    inStatic = r->isStatic;
    return r->offset;
}

bool Shader::WarnMismatch(const UniformRecord& r, int32_t expected, const char* what, const char* function,
                          int64_t line) {
    if (r.typeCode == expected) return false;
    LogWarningAt(QStringLiteral("Shader: Submitting ") + what + " into " + r.typeName + " uniform " + r.name, function,
                 line);
    return true;
}

void Shader::SubmitInt(int64_t uniform, int32_t value) {
    const UniformRecord* r = Uniform(uniform);
    if (!IsReady() || !r) return;
    if (r->typeCode == UniformType::Float) return SubmitFloat(uniform, float(value));
    WarnMismatch(*r, UniformType::Int, "int", "CppProject::Shader::SubmitInt", __LINE__);
    SetUniformBytes(*r, &value, std::min<int64_t>(4, r->byteSize));
}

void Shader::SubmitFloat(int64_t uniform, float value) {
    const UniformRecord* r = Uniform(uniform);
    if (!IsReady() || !r) return;
    if (r->typeCode == UniformType::Int) return SubmitInt(uniform, int32_t(std::trunc(value)));
    WarnMismatch(*r, UniformType::Float, "float", "CppProject::Shader::SubmitFloat", __LINE__);
    SetUniformBytes(*r, &value, std::min<int64_t>(4, r->byteSize));
}

void Shader::SubmitVec2(int64_t uniform, float x, float y) {
    const UniformRecord* r = Uniform(uniform);
    if (!IsReady() || !r) return;
    WarnMismatch(*r, UniformType::Vec2, "vec2", "CppProject::Shader::SubmitVec2", __LINE__);
    // The texture scale of the house shaders is fixed; pages map uv themselves.
    if (r->name == QLatin1String("uTexScale")) x = y = 1;
    const float v[2] = {x, y};
    SetUniformBytes(*r, v, std::min<int64_t>(8, r->byteSize));
}

void Shader::SubmitVec3(int64_t uniform, float x, float y, float z) {
    const UniformRecord* r = Uniform(uniform);
    if (!IsReady() || !r) return;
    WarnMismatch(*r, UniformType::Vec3, "vec3", "CppProject::Shader::SubmitVec3", __LINE__);
    const float v[3] = {x, y, z};
    SetUniformBytes(*r, v, std::min<int64_t>(12, r->byteSize));
}

void Shader::SubmitVec4(int64_t uniform, float x, float y, float z, float w) {
    const UniformRecord* r = Uniform(uniform);
    if (!IsReady() || !r) return;
    WarnMismatch(*r, UniformType::Vec4, "vec4", "CppProject::Shader::SubmitVec4", __LINE__);
    const float v[4] = {x, y, z, w};
    SetUniformBytes(*r, v, std::min<int64_t>(16, r->byteSize));
}

void Shader::SubmitMat4(int64_t uniform, const Matrix& m) {
    const UniformRecord* r = Uniform(uniform);
    if (!IsReady() || !r) return;
    WarnMismatch(*r, UniformType::Mat4, "matrix", "CppProject::Shader::SubmitMat4", __LINE__);
    float f[16];
    MatrixToFloats(m, f);
    SetUniformBytes(*r, f, std::min<int64_t>(64, r->byteSize));
}

void Shader::SubmitMat4Array(int64_t uniform, const ArrType& list) {
    const UniformRecord* r = Uniform(uniform);
    if (!IsReady() || !r) return;
    WarnMismatch(*r, UniformType::Mat4, "matrix", "CppProject::Shader::SubmitMat4Array", __LINE__);
    const int64_t n = std::max(list.length, r->count);
    std::vector<float> block(size_t(n * 16), 0.0f);
    for (int64_t i = 0; i < list.length; i++) {
        // The value model's conversion, on a copy: arrays of 16 become
        // matrices, anything else the zero matrix.
        VarType element = list.data[i];
        MatrixToFloats(element.MatRef()->m, block.data() + i * 16);
    }
    SetUniformBytes(*r, block.data(), std::min<int64_t>(r->byteSize, n * 64));
}

void Shader::SubmitFloatArray(int64_t uniform, const VarType& values) {
    const UniformRecord* r = Uniform(uniform);
    if (!IsReady() || !r) return;
    if (values.type == VarType::TMatrix) {
        const MatrixType* m = values.Mat();
        if (m) SubmitMat4(uniform, m->m);
        return;
    }
    std::vector<double> source;
    int64_t n;
    if (values.type == VarType::TVector) {
        const VecType* v = values.Vec();
        for (int i = 0; v && i < v->size; i++) source.push_back(v->v[i]);
        n = std::min<int64_t>(r->elementSize / 4, int64_t(source.size()));
    } else if (values.type == VarType::TArray) {
        const ArrType* a = values.Arr();
        for (int64_t i = 0; a && i < a->length; i++) source.push_back(a->data[i].ToReal());
        n = r->count > 0 ? r->elementSize / 4 * r->count : int64_t(source.size());
    } else {
        LogWarningAt(QStringLiteral("Shader: Submitting non-array/vector/matrix into SubmitFloatArray"),
                     "CppProject::Shader::SubmitFloatArray", __LINE__);
        return;
    }
    if (source.empty() || n <= 0) return;
    // Arrays keep one element per 16-byte row; vec2 and vec3 values pack
    // their components and then move to the next row.
    std::vector<float> block(size_t(n), 0.0f);
    int64_t i = 0;
    for (size_t k = 0; k < source.size() && i < n; k++) {
        block[size_t(i)] = float(source[k]);
        switch (r->typeCode) {
            case UniformType::Int:
            case UniformType::Float: i += 4; break;
            case UniformType::Vec2: i += (i % 4 == 1) ? 3 : 1; break;
            case UniformType::Vec3: i += (i % 4 == 2) ? 2 : 1; break;
            default: i += 1; break;
        }
    }
    SetUniformBytes(*r, block.data(), std::min<int64_t>(r->byteSize, 4 * n));
}

void Shader::SetMatrixBlock(int block, const Matrix& m, bool clearSourceDirty) {
    if (!IsReady() || block < 0 || block > 5) return;
    MatrixBlock& b = matrices[block];
    const bool objectWorld = block == MatrixBlockIndex::M && perObject;
    if (!objectWorld && BatchGroupsPending() && !MatrixEquals(m, b.matrix)) BatchCloseGroups();
    if (objectWorld) {
        float f[16];
        MatrixToFloats(m, f);
        if (b.present && b.record.byteSize > 0) SetUniformBytes(b.record, f, 64);
        const MatrixBlock& mvp = matrices[MatrixBlockIndex::MVP];
        if (mvp.present && mvp.record.byteSize > 0 && !mvp.record.isStatic) {
            Matrix product;
            Matrix::Multiply(m, product, graphicsHandler ? graphicsHandler->viewProjection : Matrix::Identity());
            MatrixToFloats(product, f);
            SetUniformBytes(mvp.record, f, 64);
        }
    }
    b.matrix = m;
    b.dirty = true;
    if (clearSourceDirty) {
        matrices[MatrixBlockIndex::M].dirty = false;
        matrices[MatrixBlockIndex::V].dirty = false;
        matrices[MatrixBlockIndex::P].dirty = false;
    }
}

bool Shader::NextObjectSlot() {
    if (!IsReady()) return false;
    if (!perObject || objectStride == 0) return true;
    if (currentObjectSlot >= maxObjectCount - 1) return true;
    currentObjectSlot++;
    std::memcpy(objectData.data() + objectStride * currentObjectSlot,
                objectData.data() + objectStride * (currentObjectSlot - 1), size_t(objectStride));
    return false;
}

void Shader::ResetObjectSlot() {
    if (!perObject || objectStride == 0 || objectData.empty()) return;
    if (currentObjectSlot != 0)
        std::memcpy(objectData.data(), objectData.data() + objectStride * currentObjectSlot, size_t(objectStride));
    currentObjectSlot = 0;
}

}  // namespace CppProject
