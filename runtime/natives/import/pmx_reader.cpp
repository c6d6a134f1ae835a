// Reading PMX 2.0 and 2.1 model files into the MMD model record.
#include "runtime/natives/import/mmd_model.h"

#include <algorithm>
#include <cstdio>

namespace CppProject::Import {

namespace {

struct PmxSizes {
    int vertex = 4, texture = 4, material = 4, bone = 4, morph = 4, body = 4;
};

void ReadVec(MmdReader& r, float* v, size_t n) { r.ReadFloats(v, n); }

}  // namespace

bool ReadPmx(MmdReader& r, MmdModel& model, std::string& error)
{
    r.Skip(4);
    model.format = "pmx";
    model.version = r.ReadFloat();
    const uint8_t headerCount = r.ReadU8();
    if (r.failed() || headerCount < 8) {
        error = "Not a PMX file (bad header).";
        return false;
    }
    uint8_t header[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (r.Has(headerCount)) {
        r.ReadBytes(header, 8);
        r.Skip(size_t(headerCount) - 8);
    }
    auto goodSize = [](uint8_t s) { return s == 1 || s == 2 || s == 4; };
    bool sizesOk = true;
    for (int k = 2; k < 8; ++k)
        sizesOk = sizesOk && goodSize(header[k]);
    if (r.failed() || header[0] > 1 || header[1] > 4 || !sizesOk) {
        error = "Unsupported PMX header values.";
        return false;
    }
    r.encoding = header[0];
    model.additionalUvCount = header[1];
    PmxSizes size;
    size.vertex = header[2];
    size.texture = header[3];
    size.material = header[4];
    size.bone = header[5];
    size.morph = header[6];
    size.body = header[7];

    if (model.version < 2.0f || model.version > 2.1001f) {
        char text[128];
        std::snprintf(text, sizeof text, "PMX version %f is not 2.0 or 2.1; read as 2.1.", double(model.version));
        model.warnings.push_back(text);
    }

    model.name = r.ReadText();
    model.nameEnglish = r.ReadText();
    model.comment = r.ReadText();
    model.commentEnglish = r.ReadText();

    // Every count is checked against the smallest size its records can have
    // in this file before a list is sized.
    const int A = model.additionalUvCount;
    int32_t count = r.CheckCount(r.ReadI32(), size_t(37 + 16 * A + size.bone));
    model.vertices.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdVertex& v = model.vertices[size_t(i)];
        ReadVec(r, v.position.data(), 3);
        ReadVec(r, v.normal.data(), 3);
        ReadVec(r, v.uv.data(), 2);
        for (int k = 0; k < A; ++k)
            ReadVec(r, v.additionalUvs[size_t(k)].data(), 4);
        v.weightType = r.ReadU8();
        switch (v.weightType) {
        case 0:
            v.bones[0] = r.ReadIndex(size.bone, false);
            v.weights[0] = 1.0f;
            break;
        case 1:
        case 3: {
            v.bones[0] = r.ReadIndex(size.bone, false);
            v.bones[1] = r.ReadIndex(size.bone, false);
            const float w = r.ReadFloat();
            v.weights[0] = w;
            v.weights[1] = 1.0f - w;
            if (v.weightType == 3) {
                ReadVec(r, v.sdefC.data(), 3);
                ReadVec(r, v.sdefR0.data(), 3);
                ReadVec(r, v.sdefR1.data(), 3);
            }
            break;
        }
        case 2:
        case 4:
            for (int k = 0; k < 4; ++k)
                v.bones[size_t(k)] = r.ReadIndex(size.bone, false);
            ReadVec(r, v.weights.data(), 4);
            break;
        default:
            if (r.failed())
                break;
            error = "Unknown vertex weight type " + std::to_string(v.weightType) + ".";
            return false;
        }
        v.edgeScale = r.ReadFloat();
    }

    count = r.CheckCount(r.ReadI32(), size_t(size.vertex));
    model.indices.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i)
        model.indices[size_t(i)] = r.ReadIndex(size.vertex, true);

    count = r.CheckCount(r.ReadI32(), 4);
    model.textures.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i)
        model.textures[size_t(i)] = r.ReadText();

    count = r.CheckCount(r.ReadI32(), size_t(84 + 2 * size.texture));
    model.materials.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdMaterial& m = model.materials[size_t(i)];
        m.name = r.ReadText();
        m.nameEnglish = r.ReadText();
        ReadVec(r, m.diffuse.data(), 4);
        ReadVec(r, m.specular.data(), 3);
        m.specularPower = r.ReadFloat();
        ReadVec(r, m.ambient.data(), 3);
        m.flags = r.ReadU8();
        ReadVec(r, m.edgeColor.data(), 4);
        m.edgeSize = r.ReadFloat();
        m.textureIndex = r.ReadIndex(size.texture, false);
        m.sphereIndex = r.ReadIndex(size.texture, false);
        m.sphereMode = r.ReadU8();
        m.sharedToon = r.ReadU8() != 0;
        m.toonIndex = m.sharedToon ? int32_t(r.ReadU8()) : r.ReadIndex(size.texture, false);
        m.memo = r.ReadText();
        m.indexCount = r.ReadI32();
    }

    count = r.CheckCount(r.ReadI32(), size_t(26 + 2 * size.bone));
    model.bones.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdBone& b = model.bones[size_t(i)];
        b.name = r.ReadText();
        b.nameEnglish = r.ReadText();
        ReadVec(r, b.position.data(), 3);
        b.parent = r.ReadIndex(size.bone, false);
        b.layer = r.ReadI32();
        b.flags = r.ReadU16();
        if (b.flags & 0x0001)
            b.tailBone = r.ReadIndex(size.bone, false);
        else
            ReadVec(r, b.tailOffset.data(), 3);
        if (b.flags & (0x0100 | 0x0200)) {
            b.appendBone = r.ReadIndex(size.bone, false);
            b.appendRatio = r.ReadFloat();
        }
        if (b.flags & 0x0400)
            ReadVec(r, b.fixedAxis.data(), 3);
        if (b.flags & 0x0800) {
            ReadVec(r, b.localAxisX.data(), 3);
            ReadVec(r, b.localAxisZ.data(), 3);
        }
        if (b.flags & 0x2000)
            b.externalParentKey = r.ReadI32();
        if (b.flags & 0x0020) {
            b.ikTarget = r.ReadIndex(size.bone, false);
            b.ikIterations = r.ReadI32();
            b.ikMaxAngle = r.ReadFloat();
            const int32_t links = r.CheckCount(r.ReadI32(), size_t(size.bone + 1));
            b.ikLinks.resize(size_t(links));
            for (int32_t k = 0; k < links && !r.failed(); ++k) {
                MmdIkLink& link = b.ikLinks[size_t(k)];
                link.bone = r.ReadIndex(size.bone, false);
                link.limited = r.ReadU8() != 0;
                if (link.limited) {
                    ReadVec(r, link.min.data(), 3);
                    ReadVec(r, link.max.data(), 3);
                }
            }
        }
    }

    count = r.CheckCount(r.ReadI32(), 14);
    model.morphs.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdMorph& m = model.morphs[size_t(i)];
        m.name = r.ReadText();
        m.nameEnglish = r.ReadText();
        m.panel = r.ReadU8();
        m.type = r.ReadU8();
        size_t minimum = 1;
        switch (m.type) {
        case 0: case 9: minimum = size_t(size.morph + 4); break;
        case 1: minimum = size_t(size.vertex + 12); break;
        case 2: minimum = size_t(size.bone + 28); break;
        case 3: case 4: case 5: case 6: case 7: minimum = size_t(size.vertex + 16); break;
        case 8: minimum = size_t(size.material + 113); break;
        case 10: minimum = size_t(size.body + 25); break;
        default: break;
        }
        const int32_t offsets = r.CheckCount(r.ReadI32(), minimum);
        if (offsets > 0 && m.type > 10) {
            error = "Unknown morph type " + std::to_string(m.type) + ".";
            return false;
        }
        switch (m.type) {
        case 0:
        case 9:
            m.groupOffsets.resize(size_t(offsets));
            for (auto& o : m.groupOffsets) {
                o.morph = r.ReadIndex(size.morph, false);
                o.weight = r.ReadFloat();
            }
            break;
        case 1:
            m.vertexOffsets.resize(size_t(offsets));
            for (auto& o : m.vertexOffsets) {
                o.vertex = r.ReadIndex(size.vertex, true);
                ReadVec(r, o.offset.data(), 3);
            }
            break;
        case 2:
            m.boneOffsets.resize(size_t(offsets));
            for (auto& o : m.boneOffsets) {
                o.bone = r.ReadIndex(size.bone, false);
                ReadVec(r, o.translation.data(), 3);
                ReadVec(r, o.rotation.data(), 4);
            }
            break;
        case 3: case 4: case 5: case 6: case 7:
            m.vertexOffsets.resize(size_t(offsets));
            for (auto& o : m.vertexOffsets) {
                o.vertex = r.ReadIndex(size.vertex, true);
                ReadVec(r, o.offset.data(), 4);
            }
            break;
        case 8:
            m.materialOffsets.resize(size_t(offsets));
            for (auto& o : m.materialOffsets) {
                o.material = r.ReadIndex(size.material, false);
                o.operation = r.ReadU8();
                ReadVec(r, o.diffuse.data(), 4);
                ReadVec(r, o.specular.data(), 3);
                o.specularPower = r.ReadFloat();
                ReadVec(r, o.ambient.data(), 3);
                ReadVec(r, o.edgeColor.data(), 4);
                o.edgeSize = r.ReadFloat();
                ReadVec(r, o.textureTint.data(), 4);
                ReadVec(r, o.sphereTint.data(), 4);
                ReadVec(r, o.toonTint.data(), 4);
            }
            break;
        case 10:
            m.impulseOffsets.resize(size_t(offsets));
            for (auto& o : m.impulseOffsets) {
                o.body = r.ReadIndex(size.body, false);
                o.local = r.ReadU8() != 0;
                ReadVec(r, o.velocity.data(), 3);
                ReadVec(r, o.torque.data(), 3);
            }
            break;
        default:
            break;
        }
    }

    count = r.CheckCount(r.ReadI32(), 13);
    model.displayFrames.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdDisplayFrame& f = model.displayFrames[size_t(i)];
        f.name = r.ReadText();
        f.nameEnglish = r.ReadText();
        f.special = r.ReadU8() != 0;
        const int32_t items = r.CheckCount(r.ReadI32(), size_t(1 + std::min(size.bone, size.morph)));
        f.items.resize(size_t(items));
        for (auto& item : f.items) {
            item.type = r.ReadU8();
            item.index = r.ReadIndex(item.type == 0 ? size.bone : size.morph, false);
        }
    }

    count = r.CheckCount(r.ReadI32(), size_t(69 + size.bone));
    model.rigidBodies.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdRigidBody& b = model.rigidBodies[size_t(i)];
        b.name = r.ReadText();
        b.nameEnglish = r.ReadText();
        b.bone = r.ReadIndex(size.bone, false);
        b.group = r.ReadU8();
        b.mask = r.ReadU16();
        b.shape = r.ReadU8();
        ReadVec(r, b.size.data(), 3);
        ReadVec(r, b.position.data(), 3);
        ReadVec(r, b.rotation.data(), 3);
        b.mass = r.ReadFloat();
        b.linearDamping = r.ReadFloat();
        b.angularDamping = r.ReadFloat();
        b.restitution = r.ReadFloat();
        b.friction = r.ReadFloat();
        b.mode = r.ReadU8();
    }

    count = r.CheckCount(r.ReadI32(), size_t(105 + 2 * size.body));
    model.joints.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdJoint& j = model.joints[size_t(i)];
        j.name = r.ReadText();
        j.nameEnglish = r.ReadText();
        j.type = r.ReadU8();
        j.bodyA = r.ReadIndex(size.body, false);
        j.bodyB = r.ReadIndex(size.body, false);
        for (MmdVec3* v : {&j.position, &j.rotation, &j.linMin, &j.linMax, &j.angMin, &j.angMax, &j.linSpring, &j.angSpring})
            ReadVec(r, v->data(), 3);
    }

    if (r.failed()) {
        error = "The PMX file is cut short or damaged.";
        return false;
    }
    if (model.version > 2.05f && r.Remaining() >= 4) {
        const int32_t softBodies = r.ReadI32();
        if (softBodies > 0)
            model.softBodyCount = softBodies;
    }
    return true;
}

}  // namespace CppProject::Import
