// The tables of the shader dialect's translation to GLSL 4.50 core: uniform
// type codes and sizes, the built-in matrix names and the per-format vertex
// inputs.
#pragma once

#include <QString>
#include <cstdint>

namespace CppProject {

namespace ShaderTranslate {

// The six built-in matrix names of the dialect and their uniform names, in
// block order (MVP, VP, MV, M, V, P).
extern const char* const builtInMatrixNames[6];
extern const char* const matrixUniformNames[6];

// Type code of a type name; a name not in the table is entered with code 0.
int32_t TypeCode(const QString& typeName);
// Bytes of one value of a type code (0 for samplers and unknown codes).
int64_t TypeSize(int32_t code);
// std140 base alignment of a non-array value of a type code.
int64_t TypeAlignment(int32_t code);
// The GLSL type a uniform is declared with in its block.
QString GlslTypeName(int32_t code, const QString& typeName);

// One vertex attribute of a format: GL location = its position in the list.
struct InputElement {
    const char* glslType;  // type the vertex stage reads
    bool integer;          // read with integer attribute format
    int components;        // 1 to 4
    int64_t offset;        // bytes into the record
};
// The attribute list of a vertex format (1 to 3) and its record size;
// count 0 for other codes.
const InputElement* FormatInputs(int32_t format, int& count, int64_t& stride);

}  // namespace ShaderTranslate

}  // namespace CppProject
