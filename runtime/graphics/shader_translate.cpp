// Translation of the shader dialect (GLSL ES in the house style: attribute,
// varying, texture2D, gl_FragColor, the zb_ built-ins) into two GLSL 4.50 core
// stages, collecting the uniforms into the shader's table on the way.
#include "runtime/graphics/shader_translate.h"

#include "runtime/log/log.h"
#include "runtime/graphics/shader.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <mutex>

namespace CppProject {

namespace ShaderTranslate {

const char* const builtInMatrixNames[6] = {
    "zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION]", "zb_Matrices[MATRIX_VIEW_PROJECTION]",
    "zb_Matrices[MATRIX_WORLD_VIEW]",            "zb_Matrices[MATRIX_WORLD]",
    "zb_Matrices[MATRIX_VIEW]",                  "zb_Matrices[MATRIX_PROJECTION]"};
const char* const matrixUniformNames[6] = {"_uMatrixMVP", "_uMatrixVP", "_uMatrixMV",
                                           "_uMatrixM",   "_uMatrixV",  "_uMatrixP"};

namespace {
std::mutex typeTableMutex;
QHash<QString, int32_t>& TypeTable() {
    static QHash<QString, int32_t> table{{"int", 0},  {"float", 1}, {"vec2", 2},     {"vec3", 3},
                                         {"vec4", 4}, {"mat4", 5},  {"sampler2D", 6}};
    return table;
}

const InputElement primitiveInputs[] = {
    {"vec3", false, 3, 0}, {"vec4", false, 4, 12}, {"vec2", false, 2, 28}};
const InputElement meshInputs[] = {{"vec3", false, 3, 0}, {"uint", true, 1, 12}, {"uint", true, 1, 16},
                                   {"vec2", false, 2, 20}, {"uint", true, 1, 28}, {"uint", true, 1, 32}};
const InputElement worldInputs[] = {{"uint", true, 1, 0}, {"uint", true, 1, 4}};
}  // namespace

int32_t TypeCode(const QString& typeName) {
    std::lock_guard<std::mutex> lock(typeTableMutex);
    auto& table = TypeTable();
    auto it = table.find(typeName);
    if (it != table.end()) return it.value();
    table.insert(typeName, 0);
    return 0;
}

int64_t TypeSize(int32_t code) {
    static const int64_t sizes[7] = {4, 4, 8, 12, 16, 64, 0};
    return code >= 0 && code < 7 ? sizes[code] : 0;
}

int64_t TypeAlignment(int32_t code) {
    switch (code) {
        case UniformType::Vec2: return 8;
        case UniformType::Vec3:
        case UniformType::Vec4:
        case UniformType::Mat4: return 16;
        default: return 4;
    }
}

QString GlslTypeName(int32_t code, const QString& typeName) {
    // A bool keeps its type (4 bytes in a block, like the int it counts as),
    // so that sources may test it directly.
    if (typeName == QLatin1String("bool")) return typeName;
    static const char* const names[6] = {"int", "float", "vec2", "vec3", "vec4", "mat4"};
    return code >= 0 && code < 6 ? QString::fromLatin1(names[code]) : QStringLiteral("int");
}

const InputElement* FormatInputs(int32_t format, int& count, int64_t& stride) {
    switch (format) {
        case VertexFormat::Primitive: count = 3; stride = 36; return primitiveInputs;
        case VertexFormat::Mesh: count = 6; stride = 36; return meshInputs;
        case VertexFormat::World: count = 2; stride = 8; return worldInputs;
        default: count = 0; stride = 0; return nullptr;
    }
}

}  // namespace ShaderTranslate

namespace {

using namespace ShaderTranslate;

enum class Stage { Vertex, Fragment };

// Removes text followed by a line break, or the text alone when no line
// break follows it.
void RemoveLine(QString& t, const QString& text) {
    if (text.isEmpty()) return;
    if (t.contains(text + "\n"))
        t.remove(text + "\n");
    else
        t.remove(text);
}

QStringList CollectMatches(const QRegularExpression& re, const QString& t, int group = 0) {
    QStringList out;
    auto it = re.globalMatch(t);
    while (it.hasNext()) out << it.next().captured(group);
    return out;
}

// Locations a varying of this type and array size takes.
int VaryingLocations(const QString& type, const QString& arraySuffix) {
    int columns = 1;
    if (type == QLatin1String("mat2")) columns = 2;
    if (type == QLatin1String("mat3")) columns = 3;
    if (type == QLatin1String("mat4")) columns = 4;
    int count = 1;
    if (!arraySuffix.isEmpty()) {
        bool ok = false;
        const int n = arraySuffix.mid(1, arraySuffix.size() - 2).toInt(&ok);
        if (ok && n > 0) count = n;
    }
    return columns * count;
}

QString SamplingFunction(Stage stage) {
    // Maps a 0..1 coordinate into the texture's rectangle on what is bound
    // (wrapped first when the slot repeats); the gradients come from the
    // coordinate mapped before the wrap, so a wrap shows no mip seam.
    if (stage == Stage::Fragment)
        return QStringLiteral(
            "\nvec4 _sampleUvRect(sampler2D tex, vec4 uvRect, bool repeat, vec2 uv)\n{\n"
            "\tvec2 lodUv = uvRect.xy + uv * uvRect.zw;\n"
            "\tvec2 derivX = dFdx(lodUv);\n"
            "\tvec2 derivY = dFdy(lodUv);\n"
            "\tif (repeat) uv = mod(uv, vec2(1.0, 1.0));\n"
            "\tuv = uvRect.xy + uv * uvRect.zw;\n"
            "\treturn textureGrad(tex, uv, derivX, derivY);\n}\n\n");
    // No derivatives in the vertex stage: the top level is read.
    return QStringLiteral(
        "\nvec4 _sampleUvRect(sampler2D tex, vec4 uvRect, bool repeat, vec2 uv)\n{\n"
        "\tif (repeat) uv = mod(uv, vec2(1.0, 1.0));\n"
        "\tuv = uvRect.xy + uv * uvRect.zw;\n"
        "\treturn textureLod(tex, uv, 0.0);\n}\n\n");
}

// Uniform, sampler and matrix rewrites of one stage.
void LoadCodeCommon(Shader& shader, QString& t) {
    if (t.contains(QLatin1String("zb_BaseTexture"))) {
        t.replace(QLatin1String("zb_BaseTexture"), QLatin1String("_uBaseTexture"));
        t.prepend(QStringLiteral("uniform sampler2D _uBaseTexture;\n"));
        shader.usesBaseTexture = true;
    }
    for (int i = 0; i < 6; i++)
        if (t.contains(QLatin1String(builtInMatrixNames[i])))
            t.replace(QLatin1String(builtInMatrixNames[i]), QLatin1String(matrixUniformNames[i]));
    if (shader.perObject) {
        static const QRegularExpression mv(QStringLiteral("\\b_uMatrixMV\\b"));
        t.replace(mv, QStringLiteral("(_uMatrixV * _uMatrixM)"));
    }
    for (int i = 0; i < 6; i++) {
        const QString name = QLatin1String(matrixUniformNames[i]);
        if (t.contains(QRegularExpression("\\b" + name + "\\b"))) {
            const bool perObjectMatrix = shader.perObject && (i == MatrixBlockIndex::MVP || i == MatrixBlockIndex::M);
            t.prepend("uniform mat4 " + name + ";" + (perObjectMatrix ? QString() : QStringLiteral(" // Static")) +
                      "\n");
        }
    }

    // Array sizes written with a defined name become numbers.
    static const QRegularExpression define(QStringLiteral("#define (.*?) (.*?)\n"));
    for (auto it = define.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        t.replace("[" + m.captured(1) + "]", "[" + m.captured(2) + "]");
    }

    static const QRegularExpression uniformDecl(
        QStringLiteral("^uniform (\\w*) (.*?)(\\[.*?\\])?;(( \\/\\/ (s|S)tatic)|( \\/\\/.*))?$"),
        QRegularExpression::MultilineOption);
    struct Decl {
        QString text, type, name, array;
        bool isStatic;
    };
    std::vector<Decl> decls;
    for (auto it = uniformDecl.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        decls.push_back({m.captured(0), m.captured(1), m.captured(2), m.captured(3), m.capturedLength(5) > 0});
    }
    for (const Decl& d : decls) {
        if (!shader.uniformIndex.contains(d.name)) {
            int64_t count = 1;
            if (!d.array.isEmpty()) {
                QString digits = d.array;
                digits.remove(QRegularExpression(QStringLiteral("\\[|\\]")));
                bool ok = false;
                count = digits.toLongLong(&ok);
                if (!ok) count = 0;
            }
            shader.AddUniform(d.name, d.type, d.isStatic, !d.array.isEmpty(), count);
        }
        RemoveLine(t, d.text);
    }

    static const QRegularExpression textureRead(QStringLiteral("texture2D\\((.*?),"));
    QStringList seen;
    for (const QString& sampler : CollectMatches(textureRead, t, 1)) {
        if (seen.contains(sampler)) continue;
        seen << sampler;
        const int64_t k = shader.samplerIndex.value(sampler, -1);
        if (k < 0) {
            LogWarningAt("Shader: Sampler " + sampler + " not defined in texture2D call",
                         "CppProject::Shader::LoadCodeCommon", 1319);
            continue;
        }
        const QString ks = QString::number(k);
        t.replace("texture2D(" + sampler + ",", "_sampleUvRect(" + sampler + ", _uUvRect[" + ks + "], _uTexRepeat[" + ks +
                                                      "] > 0,");
    }

    if (shader.perObject && shader.samplerCount >= 1) {
        if (shader.objectUvRectUniform < 0)
            shader.objectUvRectUniform = shader.AddUniform(QStringLiteral("_objUvRect"), QStringLiteral("vec4"), false,
                                                           false, 1);
        t.replace(QLatin1String("_uUvRect[0]"), QLatin1String("_objUvRect"));
    }
}

QString ConvertStage(Shader& shader, Stage stage, QString t) {
    if (t.contains(QLatin1String("texture2D("))) t.prepend(SamplingFunction(stage));
    LoadCodeCommon(shader, t);
    // pow of a negative base is undefined; power takes the absolute value,
    // which is what every source of the house style expects.
    static const QRegularExpression pow(QStringLiteral("\\bpow\\b"));
    t.replace(pow, QStringLiteral("power"));
    return t;
}

const char* const supportFunctions =
    "float power(float x, float y) { return pow(abs(x), y); }\n"
    "vec2 power(vec2 x, vec2 y) { return pow(abs(x), y); }\n"
    "vec3 power(vec3 x, vec3 y) { return pow(abs(x), y); }\n"
    "vec4 power(vec4 x, vec4 y) { return pow(abs(x), y); }\n\n";

}  // namespace

void Shader::Translate(QString v, QString f) {
    Reset();
    v.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    f.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The version line is the translator's to write.
    static const QRegularExpression versionLine(QStringLiteral("^[ \\t]*#version[^\\n]*\\n?"),
                                                QRegularExpression::MultilineOption);
    v.remove(versionLine);
    f.remove(versionLine);

    // Varyings: one location each (arrays and matrices take several),
    // matched between the stages by location.
    QString varsOut, varsIn;
    int location = 0;
    static const QRegularExpression varying(QStringLiteral("(flat )?varying (.*?) (.*?)(\\[.*?\\])?;"));
    struct Var {
        QString text, type, name, array;
        bool flat;
    };
    std::vector<Var> vars;
    for (auto it = varying.globalMatch(v); it.hasNext();) {
        const auto m = it.next();
        vars.push_back({m.captured(0), m.captured(2), m.captured(3), m.captured(4), m.capturedLength(1) > 0});
    }
    for (const Var& var : vars) {
        const QString head = "layout(location = " + QString::number(location) + ") " +
                             (var.flat ? QStringLiteral("flat ") : QString());
        varsOut += head + "out " + var.type + " " + var.name + var.array + ";\n";
        varsIn += head + "in " + var.type + " " + var.name + var.array + ";\n";
        location += VaryingLocations(var.type, var.array);
        RemoveLine(v, var.text);
        RemoveLine(f, var.text);
    }
    static const QRegularExpression fragmentVarying(QStringLiteral("(flat )?varying .*? .*?;"));
    static const QRegularExpression attribute(QStringLiteral("attribute (.*?) (.*?);"));
    f.remove(fragmentVarying);
    v.remove(attribute);

    // Inputs of the vertex format, gathered into _attrs at the start of main.
    int32_t format = vertexFormat == VertexFormat::Unknown ? VertexFormat::Primitive : vertexFormat;
    QString attrFields, copyLines;
    QStringList renames;  // pairs: dialect name, attrs field
    int inputCount = 0;
    int64_t stride = 0;
    const InputElement* inputs = FormatInputs(format, inputCount, stride);
    QStringList inputNames;
    if (format == VertexFormat::Mesh) {
        inputNames = QStringList{"Position", "Normal", "Color", "TextureCoord", "Data", "Tangent"};
        attrFields =
            "\tvec3 Position;\n\tvec3 Normal;\n\tvec4 Color;\n\tvec2 TextureCoord;\n\tvec4 Wave;\n\tvec3 Tangent;\n\tfloat "
            "TangentW;\n";
        copyLines =
            "\n\t_attrs.Position = _in_Position;"
            "\n\t_attrs.Normal = vec3(float(_in_Normal & uint(255)), float((_in_Normal >> uint(8)) & uint(255)), "
            "float((_in_Normal >> uint(16)) & uint(255))) / 127.0 - vec3(1.0);"
            "\n\t_attrs.Color = vec4(float(_in_Color & uint(255)), float((_in_Color >> uint(8)) & uint(255)), "
            "float((_in_Color >> uint(16)) & uint(255)), float((_in_Color >> uint(24)) & uint(255))) / 255.0;"
            "\n\t_attrs.TextureCoord = _in_TextureCoord;"
            "\n\t_attrs.Wave = vec4(float(_in_Data & uint(1)), float((_in_Data & uint(2)) >> uint(1)), "
            "float((_in_Data >> uint(8)) & uint(255)) / 255.0, float((_in_Data & uint(4)) >> uint(2)));"
            "\n\t_attrs.Tangent = vec3(float(_in_Tangent & uint(255)), float((_in_Tangent >> uint(8)) & uint(255)), "
            "float((_in_Tangent >> uint(16)) & uint(255))) / 127.0 - vec3(1.0);"
            "\n\t_attrs.TangentW = (((_in_Tangent >> uint(24)) & uint(255)) > uint(127) ? -1.0 : 1.0);"
            "\n\t_vObjIndex = _in_Data >> 16;";
        renames = QStringList{"in_Position", "Position", "in_Normal",  "Normal",  "in_Colour",   "Color",   "in_TextureCoord",
                   "TextureCoord", "in_Wave",  "Wave",      "in_Tangent", "Tangent", "in_TangentW", "TangentW"};
        const QString head = "layout(location = " + QString::number(location) + ") flat ";
        varsOut += head + "out uint _vObjIndex;\n";
        varsIn += head + "in uint _vObjIndex;\n";
    } else if (format == VertexFormat::World) {
        inputNames = QStringList{"Pos", "Data"};
        attrFields = "\tuint Pos;\n\tuint Data;\n";
        copyLines = "\n\t_attrs.Pos = _in_Pos;\n\t_attrs.Data = _in_Data;";
        renames = QStringList{"in_Pos", "Pos", "in_Data", "Data"};
    } else {
        inputNames = QStringList{"Position", "Color", "TextureCoord"};
        attrFields = "\tvec3 Position;\n\tvec4 Color;\n\tvec2 TextureCoord;\n";
        copyLines =
            "\n\t_attrs.Position = _in_Position;\n\t_attrs.Color = _in_Color;\n\t_attrs.TextureCoord = _in_TextureCoord;";
        renames = QStringList{"in_Position", "Position", "in_Colour", "Color", "in_TextureCoord", "TextureCoord"};
    }
    QString inputText;
    for (int i = 0; i < inputCount; i++)
        inputText += "layout(location = " + QString::number(i) + ") in " + inputs[i].glslType + " _in_" +
                     inputNames[i] + ";\n";
    for (int i = 0; i + 1 < renames.size(); i += 2)
        v.replace(QRegularExpression("\\b" + renames[i] + "\\b"), "_attrs." + renames[i + 1]);

    v = varsOut + "\n" + inputText + "\nstruct Attrs\n{\n" + attrFields + "};\nAttrs _attrs;\n\n" + v;
    f = varsIn + "\n" + f;

    static const QRegularExpression mainHead(QStringLiteral("void main\\(\\).*?\\n{(.*)}"),
                                             QRegularExpression::DotMatchesEverythingOption);
    v.replace(mainHead, "void main()\n{" + copyLines + "\\1}");

    // Outputs: gl_FragColor is target 0, gl_FragData[n] target n.
    renderTargetCount = 1;
    f.replace(QLatin1String("gl_FragColor"), QLatin1String("_out_Color0"));
    static const QRegularExpression fragData(QStringLiteral("gl_FragData\\[(\\d)\\]"));
    for (auto it = fragData.globalMatch(f); it.hasNext();) {
        const auto m = it.next();
        const int n = m.captured(1).toInt();
        if (n + 1 > renderTargetCount) renderTargetCount = n + 1;
    }
    f.replace(fragData, QStringLiteral("_out_Color\\1"));
    QString outputs;
    for (int64_t i = 0; i < renderTargetCount; i++)
        outputs += "layout(location = " + QString::number(i) + ") out vec4 _out_Color" + QString::number(i) + ";\n";
    f = outputs + "\n" + f;

    v = ConvertStage(*this, Stage::Vertex, v);
    f = ConvertStage(*this, Stage::Fragment, f);

    // Declarations in uniform-index order.
    QString staticText, objectText, textures;
    int64_t samplerOrdinal = 0;
    for (const UniformRecord& u : std::vector<UniformRecord>(uniforms)) {
        if (u.typeCode == UniformType::Sampler2D) {
            textures += "layout(binding = " + QString::number(samplerOrdinal++) + ") uniform sampler2D " + u.name + ";\n";
            continue;
        }
        const QString line = "\t" + GlslTypeName(u.typeCode, u.typeName) + " " + u.name +
                             (u.isArray ? "[" + QString::number(u.count) + "]" : QString()) + ";\n";
        if (u.isStatic) {
            staticText += line;
        } else {
            objectText += line;
            const QRegularExpression use("\\b" + QRegularExpression::escape(u.name) + "\\b");
            v.replace(use, "_obj[_vObjIndex]." + u.name);
            f.replace(use, "_obj[_vObjIndex]." + u.name);
        }
    }
    if (samplerCount >= 1) {
        const QString n = QString::number(samplerCount);
        AddUniform(QStringLiteral("_uUvRect"), QStringLiteral("vec4"), true, true, samplerCount);
        AddUniform(QStringLiteral("_uTexRepeat"), QStringLiteral("int"), true, true, samplerCount);
        staticText += "\tvec4 _uUvRect[" + n + "];\n\tint _uTexRepeat[" + n + "];\n";
    }
    staticText = staticSize != 0 ? "layout(std140, binding = 0) uniform StaticBuffer\n{\n" + staticText + "};\n\n"
                                 : QString();
    if (perObject && objectStride > 0) {
        objectStride = (objectStride + 15) / 16 * 16;
        maxObjectCount = MaxBlockBytes / objectStride;
        objectText = "struct _ObjectSlot\n{\n" + objectText + "};\n\nlayout(std140, binding = " +
                     (staticSize != 0 ? "1" : "0") + ") uniform ObjectBuffer\n{\n\t_ObjectSlot _obj[" +
                     QString::number(maxObjectCount) + "];\n};\n\n";
    } else {
        objectText.clear();
    }
    if (!textures.isEmpty()) textures += "\n";

    const QString preamble = QStringLiteral("#version 450 core\n\n") + staticText + objectText + textures +
                             QLatin1String(supportFunctions);
    vertexCode = preamble + v;
    fragmentCode = preamble + f;
}

}  // namespace CppProject
