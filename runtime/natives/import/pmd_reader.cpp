// Reading PMD model files (the older MMD format) into the MMD model record,
// supplying what PMD lacks: material names and flags, bone flags from bone
// types, knee limits, the Root and expression frames and the toon names.
#include "runtime/natives/import/mmd_model.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace CppProject::Import {

namespace {

std::string Text(MmdReader& r, size_t n) { return ShiftJisToUtf8(r.ReadFixedText(n)); }

int32_t MinusOneFor0xFFFF(uint16_t v) { return v == 0xFFFF ? -1 : int32_t(v); }

}  // namespace

bool ReadPmd(MmdReader& r, MmdModel& model, std::string& error)
{
    r.Skip(3);
    model.format = "pmd";
    model.version = r.ReadFloat();
    model.name = Text(r, 20);
    model.comment = Text(r, 256);

    int32_t count = r.CheckCount(r.ReadI32(), 38);
    model.vertices.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdVertex& v = model.vertices[size_t(i)];
        r.ReadFloats(v.position.data(), 3);
        r.ReadFloats(v.normal.data(), 3);
        r.ReadFloats(v.uv.data(), 2);
        const uint16_t bone0 = r.ReadU16(), bone1 = r.ReadU16();
        const uint8_t weight = r.ReadU8();
        v.edgeScale = r.ReadU8() != 0 ? 0.0f : 1.0f;
        v.bones[0] = bone0;
        v.bones[1] = bone1;
        if (weight >= 100 || bone0 == bone1) {
            v.weightType = 0;
            v.bones[1] = -1;
            v.weights[0] = 1.0f;
        } else {
            v.weightType = 1;
            v.weights[0] = weight / 100.0f;
            v.weights[1] = 1.0f - weight / 100.0f;
        }
    }

    count = r.CheckCount(r.ReadI32(), 2);
    model.indices.resize(size_t(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i)
        model.indices[size_t(i)] = r.ReadU16();

    count = r.CheckCount(r.ReadI32(), 70);
    model.materials.resize(size_t(count));
    std::unordered_map<std::string, int32_t> textureIndex;
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdMaterial& m = model.materials[size_t(i)];
        r.ReadFloats(m.diffuse.data(), 4);
        m.specularPower = r.ReadFloat();
        r.ReadFloats(m.specular.data(), 3);
        r.ReadFloats(m.ambient.data(), 3);
        const uint8_t toon = r.ReadU8();
        const uint8_t edge = r.ReadU8();
        m.indexCount = r.ReadI32();
        const std::string textureField = Text(r, 20);
        if (toon != 255)
            model.materialToons.push_back({i, toon});
        m.name = "material" + std::to_string(i);
        m.edgeColor = {0.0f, 0.0f, 0.0f, 1.0f};
        m.edgeSize = 1.0f;
        const float alpha = m.diffuse[3];
        m.flags = 0x02;
        if (alpha < 1.0f)
            m.flags |= 0x01;
        if (std::fabs(alpha - 0.98f) > 1e-4f)
            m.flags |= 0x0C;
        if (edge != 0)
            m.flags |= 0x10;
        size_t start = 0;
        while (start <= textureField.size()) {
            size_t star = textureField.find('*', start);
            if (star == std::string::npos)
                star = textureField.size();
            const std::string piece = textureField.substr(start, star - start);
            start = star + 1;
            if (piece.empty())
                continue;
            auto [known, added] = textureIndex.emplace(piece, int32_t(model.textures.size()));
            if (added)
                model.textures.push_back(piece);
            const int32_t index = known->second;
            const std::string ext = FileExtensionLower(piece);
            if (ext == "sph") {
                m.sphereIndex = index;
                m.sphereMode = 1;
            } else if (ext == "spa") {
                m.sphereIndex = index;
                m.sphereMode = 2;
            } else {
                m.textureIndex = index;
            }
        }
    }

    count = r.CheckCount(r.ReadU16(), 39);
    model.bones.resize(size_t(count));
    std::vector<uint8_t> types(static_cast<size_t>(count));
    std::vector<int32_t> tails(static_cast<size_t>(count));
    std::vector<uint16_t> ikFields(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        MmdBone& b = model.bones[size_t(i)];
        b.name = Text(r, 20);
        b.parent = MinusOneFor0xFFFF(r.ReadU16());
        tails[size_t(i)] = MinusOneFor0xFFFF(r.ReadU16());
        types[size_t(i)] = r.ReadU8();
        ikFields[size_t(i)] = r.ReadU16();
        r.ReadFloats(b.position.data(), 3);
    }
    for (int32_t i = 0; i < count; ++i) {
        MmdBone& b = model.bones[size_t(i)];
        const int32_t tail = tails[size_t(i)];
        const int32_t ikField = MinusOneFor0xFFFF(ikFields[size_t(i)]);
        const uint8_t type = types[size_t(i)];
        b.flags = 0x001A;
        if (type != 9 && tail > 0 && tail < count) {
            b.flags |= 0x0001;
            b.tailBone = tail;
        }
        switch (type) {
        case 1: b.flags |= 0x0004; break;
        case 2: b.flags |= 0x0024; break;
        case 4: b.flags &= ~0x0010u; break;
        case 5:
            if (ikField >= 0) {
                b.flags |= 0x0100;
                b.appendBone = ikField;
                b.appendRatio = 1.0f;
            }
            b.flags &= ~0x0010u;
            break;
        case 6:
        case 7: b.flags &= ~(0x0008u | 0x0010u); break;
        case 8:
            if (tail > 0 && tail < count) {
                b.flags |= 0x0400;
                const MmdVec3& to = model.bones[size_t(tail)].position;
                b.fixedAxis = {to[0] - b.position[0], to[1] - b.position[1], to[2] - b.position[2]};
                MmdNormalizeVector(b.fixedAxis);
            }
            break;
        case 9:
            if (tail >= 0 && tail < count) {
                b.flags |= 0x0100;
                b.appendBone = tail;
                b.appendRatio = float(int16_t(ikFields[size_t(i)])) / 100.0f;
            }
            break;
        default: break;
        }
    }

    const int32_t boneCount = int32_t(model.bones.size());
    const int32_t ikCount = r.CheckCount(r.ReadU16(), 11);
    for (int32_t i = 0; i < ikCount && !r.failed(); ++i) {
        const uint16_t ikBone = r.ReadU16();
        const uint16_t target = r.ReadU16();
        const uint8_t linkCount = r.ReadU8();
        const uint16_t iterations = r.ReadU16();
        const float weight = r.ReadFloat();
        std::vector<uint16_t> links(linkCount);
        for (auto& link : links)
            link = r.ReadU16();
        if (ikBone >= boneCount)
            continue;
        MmdBone& b = model.bones[ikBone];
        b.flags |= 0x0020;
        b.ikTarget = target;
        b.ikIterations = iterations;
        b.ikMaxAngle = weight * 4.0f;
        b.ikLinks.clear();
        for (uint16_t link : links) {
            MmdIkLink l;
            l.bone = link;
            if (link < boneCount && model.bones[link].name.find("ひざ") != std::string::npos) {
                l.limited = true;
                l.min = {-3.14159265f, 0.0f, 0.0f};
                l.max = {float(-0.5 * 3.14159265358979 / 180.0), 0.0f, 0.0f};
            }
            b.ikLinks.push_back(l);
        }
    }

    const int32_t morphCount = r.CheckCount(r.ReadU16(), 25);
    std::vector<int32_t> baseList;
    for (int32_t i = 0; i < morphCount && !r.failed(); ++i) {
        MmdMorph m;
        m.name = Text(r, 20);
        const int32_t offsets = r.CheckCount(r.ReadI32(), 16);
        m.panel = r.ReadU8();
        m.type = 1;
        m.vertexOffsets.resize(size_t(offsets));
        for (auto& o : m.vertexOffsets) {
            o.vertex = r.ReadI32();
            r.ReadFloats(o.offset.data(), 3);
            o.offset[3] = 0.0f;
        }
        if (m.panel == 0) {
            for (const auto& o : m.vertexOffsets)
                baseList.push_back(o.vertex);
            continue;
        }
        for (auto& o : m.vertexOffsets)
            o.vertex = (o.vertex >= 0 && size_t(o.vertex) < baseList.size()) ? baseList[size_t(o.vertex)] : -1;
        model.morphs.push_back(std::move(m));
    }

    MmdDisplayFrame root;
    root.name = "Root";
    root.nameEnglish = "Root";
    root.special = true;
    if (boneCount > 0)
        root.items.push_back({0, 0});
    MmdDisplayFrame expressions;
    expressions.name = "表情";
    expressions.nameEnglish = "Exp";
    expressions.special = true;
    const uint8_t morphDisplay = r.ReadU8();
    for (int k = 0; k < morphDisplay; ++k) {
        const uint16_t number = r.ReadU16();
        if (number != 0)
            expressions.items.push_back({1, int32_t(number) - 1});
    }
    model.displayFrames.push_back(std::move(root));
    model.displayFrames.push_back(std::move(expressions));
    const uint8_t frameNames = r.ReadU8();
    for (int k = 0; k < frameNames; ++k) {
        MmdDisplayFrame frame;
        frame.name = Text(r, 50);
        while (!frame.name.empty() && (frame.name.back() == '\n' || frame.name.back() == '\r'))
            frame.name.pop_back();
        model.displayFrames.push_back(std::move(frame));
    }
    const int32_t displayCount = r.CheckCount(r.ReadI32(), 3);
    for (int32_t k = 0; k < displayCount && !r.failed(); ++k) {
        const uint16_t bone = r.ReadU16();
        const uint8_t frame = r.ReadU8();
        if (frame >= 1 && size_t(frame) + 1 < model.displayFrames.size())
            model.displayFrames[size_t(frame) + 1].items.push_back({0, int32_t(bone)});
    }
    if (r.failed()) {
        error = "The PMD file is cut short or damaged.";
        return false;
    }

    if (r.Remaining() >= 1) {
        const uint8_t hasEnglish = r.ReadU8();
        if (hasEnglish != 0) {
            model.nameEnglish = Text(r, 20);
            model.commentEnglish = Text(r, 256);
            for (MmdBone& b : model.bones)
                b.nameEnglish = Text(r, 20);
            for (MmdMorph& m : model.morphs)
                m.nameEnglish = Text(r, 20);
            for (size_t k = 2; k < model.displayFrames.size(); ++k)
                model.displayFrames[k].nameEnglish = Text(r, 50);
        }
    }
    model.toonTextures.clear();
    for (int k = 1; k <= 10; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "toon%02d.bmp", k);
        model.toonTextures.push_back(name);
    }
    if (r.failed()) {
        error = "The PMD file's extensions are cut short or damaged.";
        return false;
    }
    if (r.Remaining() >= 1000)
        for (int k = 0; k < 10; ++k)
            model.toonTextures[size_t(k)] = Text(r, 100);

    if (r.Remaining() >= 4) {
        count = r.CheckCount(r.ReadI32(), 83);
        model.rigidBodies.resize(size_t(count));
        for (int32_t i = 0; i < count && !r.failed(); ++i) {
            MmdRigidBody& b = model.rigidBodies[size_t(i)];
            b.name = Text(r, 20);
            b.bone = MinusOneFor0xFFFF(r.ReadU16());
            b.group = r.ReadU8();
            b.mask = r.ReadU16();
            b.shape = r.ReadU8();
            r.ReadFloats(b.size.data(), 3);
            r.ReadFloats(b.position.data(), 3);
            r.ReadFloats(b.rotation.data(), 3);
            b.mass = r.ReadFloat();
            b.linearDamping = r.ReadFloat();
            b.angularDamping = r.ReadFloat();
            b.restitution = r.ReadFloat();
            b.friction = r.ReadFloat();
            b.mode = r.ReadU8();
            if (b.bone >= 0 && b.bone < boneCount)
                for (int k = 0; k < 3; ++k)
                    b.position[size_t(k)] += model.bones[size_t(b.bone)].position[size_t(k)];
        }
    }
    if (r.Remaining() >= 4) {
        count = r.CheckCount(r.ReadI32(), 124);
        model.joints.resize(size_t(count));
        for (int32_t i = 0; i < count && !r.failed(); ++i) {
            MmdJoint& j = model.joints[size_t(i)];
            j.name = Text(r, 20);
            j.bodyA = r.ReadI32();
            j.bodyB = r.ReadI32();
            for (MmdVec3* v : {&j.position, &j.rotation, &j.linMin, &j.linMax, &j.angMin, &j.angMax, &j.linSpring, &j.angSpring})
                r.ReadFloats(v->data(), 3);
        }
    }
    if (r.failed()) {
        error = "The PMD file's extensions are cut short or damaged.";
        return false;
    }
    return true;
}

}  // namespace CppProject::Import
