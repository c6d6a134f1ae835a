// FBX scene records built from a parsed document: objects, connections and
// property templates, then nodes, meshes, deformers, materials, textures,
// cameras and animation records in the program's space (metres, right-handed,
// Y up).
#include "runtime/natives/export/fbx_records.h"

#include "runtime/natives/export/fbx_records_internal.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace CppProject {

using namespace FbxRecordsDetail;

namespace FbxRecordsDetail {

NodeStack ReadNodeStack(const FbxProps& p) {
    NodeStack s;
    s.translation = p.Vec3(kTranslation, {});
    s.rotation = p.Vec3(kRotation, {});
    s.scaling = p.Vec3(kScaling, {1, 1, 1});
    s.rotationOffset = p.Vec3("RotationOffset", {});
    s.rotationPivot = p.Vec3("RotationPivot", {});
    s.scalingOffset = p.Vec3("ScalingOffset", {});
    s.scalingPivot = p.Vec3("ScalingPivot", {});
    s.preRotation = p.Vec3("PreRotation", {});
    s.postRotation = p.Vec3("PostRotation", {});
    s.rotationOrder = static_cast<int>(p.Int("RotationOrder", 0));
    if (s.rotationOrder < 0 || s.rotationOrder > 6) s.rotationOrder = 0;
    s.inheritType = static_cast<int>(p.Int("InheritType", 1));
    return s;
}

namespace {
FbxMatrix Translate(const FbxVec3& t) {
    FbxMatrix m;
    m.cols[3] = t;
    return m;
}
FbxMatrix Rotate(const FbxVec3& degrees, int order) {
    FbxTransform t;
    t.rotation = FbxQuatFromEuler(degrees, order);
    return FbxMatrixFromTransform(t);
}
FbxVec3 Neg(const FbxVec3& v) { return {-v.x, -v.y, -v.z}; }
}  // namespace

FbxMatrix NodeStackMatrix(const NodeStack& s) {
    FbxMatrix scale;
    scale.cols[0] = {s.scaling.x, 0, 0};
    scale.cols[1] = {0, s.scaling.y, 0};
    scale.cols[2] = {0, 0, s.scaling.z};
    FbxMatrix post = FbxMatrixInvert(Rotate(s.postRotation, 0));
    FbxMatrix m = Translate(s.translation);
    if (s.inheritType == 2) {
        // The parent's scale is compensated here, so the usual inheritance gives the file's result.
        auto inv = [](double v) { return v != 0 && std::isfinite(v) ? 1.0 / v : 1.0; };
        FbxMatrix undo;
        undo.cols[0] = {inv(s.parentScaling.x), 0, 0};
        undo.cols[1] = {0, inv(s.parentScaling.y), 0};
        undo.cols[2] = {0, 0, inv(s.parentScaling.z)};
        m = FbxMatrixMul(m, undo);
    }
    m = FbxMatrixMul(m, Translate(s.rotationOffset));
    m = FbxMatrixMul(m, Translate(s.rotationPivot));
    m = FbxMatrixMul(m, Rotate(s.preRotation, 0));
    m = FbxMatrixMul(m, Rotate(s.rotation, s.rotationOrder));
    m = FbxMatrixMul(m, post);
    m = FbxMatrixMul(m, Translate(Neg(s.rotationPivot)));
    m = FbxMatrixMul(m, Translate(s.scalingOffset));
    m = FbxMatrixMul(m, Translate(s.scalingPivot));
    m = FbxMatrixMul(m, scale);
    m = FbxMatrixMul(m, Translate(Neg(s.scalingPivot)));
    return m;
}

FbxMatrix ConvertMatrix(const FbxSceneSettings& st, const FbxMatrix& m) {
    const FbxMatrix& a = st.axisConversion;
    FbxMatrix at = FbxMatrixInvert(a);  // the axis change is orthonormal
    FbxMatrix r = FbxMatrixMul(a, FbxMatrixMul(m, at));
    r.cols[3] = {r.cols[3].x * st.unitScale, r.cols[3].y * st.unitScale, r.cols[3].z * st.unitScale};
    return r;
}

FbxVec3 ConvertPoint(const FbxSceneSettings& st, const FbxVec3& p) {
    FbxVec3 v = FbxTransformDirection(st.axisConversion, p);
    return {v.x * st.unitScale, v.y * st.unitScale, v.z * st.unitScale};
}

FbxVec3 ConvertDirection(const FbxSceneSettings& st, const FbxVec3& d) {
    return FbxTransformDirection(st.axisConversion, d);
}

}  // namespace FbxRecordsDetail

namespace {

constexpr double kTicksPerSecond = 46186158000.0;

bool IsNumeric(char t) {
    return t == 'I' || t == 'L' || t == 'D' || t == 'F' || t == 'C' || t == 'Y' || t == 'B';
}

double NumberOf(const FbxProperty& p) { return p.type == 'D' || p.type == 'F' ? p.doubleValue : double(p.intValue); }

// Every number a record holds: its array, or its scalar values in order.
void NumbersOf(const FbxNode* n, std::vector<double>& out) {
    out.clear();
    if (!n) return;
    for (const FbxProperty& p : n->properties) {
        switch (p.type) {
        case 'd': out.insert(out.end(), p.doubles.begin(), p.doubles.end()); break;
        case 'f': out.insert(out.end(), p.floats.begin(), p.floats.end()); break;
        case 'i': case 'b': out.insert(out.end(), p.ints.begin(), p.ints.end()); break;
        case 'l': for (int64_t v : p.longs) out.push_back(double(v)); break;
        default: if (IsNumeric(p.type)) out.push_back(NumberOf(p));
        }
    }
}

int64_t ToInt64(double v) {
    if (!(v > -9.2e18 && v < 9.2e18)) return v > 0 ? INT64_MAX : (v < 0 ? INT64_MIN : 0);
    return static_cast<int64_t>(v);
}

void IntsOf(const FbxNode* n, std::vector<int64_t>& out) {
    out.clear();
    if (!n) return;
    for (const FbxProperty& p : n->properties) {
        switch (p.type) {
        case 'i': case 'b': out.insert(out.end(), p.ints.begin(), p.ints.end()); break;
        case 'l': out.insert(out.end(), p.longs.begin(), p.longs.end()); break;
        case 'd': for (double v : p.doubles) out.push_back(ToInt64(v)); break;
        case 'f': for (float v : p.floats) out.push_back(ToInt64(v)); break;
        default: if (IsNumeric(p.type)) out.push_back(p.type == 'D' || p.type == 'F' ? ToInt64(p.doubleValue) : p.intValue);
        }
    }
}

std::string TextOf(const FbxNode* n, size_t index = 0) {
    if (!n || n->properties.size() <= index) return {};
    const FbxProperty& p = n->properties[index];
    return p.type == 'S' || p.type == 'R' ? p.text : std::string();
}

void ReadProps(const FbxNode& owner, FbxProps& props) {
    if (const FbxNode* block = owner.FindChild("Properties70")) {
        for (const FbxNode& e : block->children) {
            if (e.name != "P" || e.properties.empty()) continue;
            FbxProp prop;
            prop.name = e.properties[0].text;
            if (e.properties.size() > 1) prop.type = e.properties[1].text;
            if (e.properties.size() > 3) prop.flags = e.properties[3].text;
            for (size_t i = 4; i < e.properties.size(); ++i) {
                const FbxProperty& v = e.properties[i];
                if (IsNumeric(v.type)) prop.numbers.push_back(NumberOf(v));
                else if (v.type == 'S' && !prop.hasText) {
                    prop.text = v.text;
                    prop.hasText = true;
                }
            }
            props.own.push_back(std::move(prop));
        }
    } else if (const FbxNode* old = owner.FindChild("Properties60")) {
        for (const FbxNode& e : old->children) {
            if (e.name != "Property" || e.properties.empty()) continue;
            FbxProp prop;
            prop.name = e.properties[0].text;
            if (e.properties.size() > 1) prop.type = e.properties[1].text;
            for (size_t i = 3; i < e.properties.size(); ++i) {
                const FbxProperty& v = e.properties[i];
                if (IsNumeric(v.type)) prop.numbers.push_back(NumberOf(v));
                else if (v.type == 'S' && !prop.hasText) {
                    prop.text = v.text;
                    prop.hasText = true;
                }
            }
            props.own.push_back(std::move(prop));
        }
    }
}

// The object name of an object record: binary keeps (name, class), ASCII writes "Class::Name".
std::string ObjectName(const FbxProperty& p, bool binary) {
    if (p.type != 'S') return {};
    if (p.isObjectName || binary) return p.text;
    size_t sep = p.text.find("::");
    return sep == std::string::npos ? p.text : p.text.substr(sep + 2);
}

struct Connection {
    uint32_t src = 0;
    uint32_t dst = 0;
    std::string prop;
};

class SceneBuilder {
public:
    SceneBuilder(const FbxDocument& doc, const FbxLoadOptions& options, FbxScene& scene)
        : doc_(doc), opt_(options), s_(scene) {}

    bool Build(std::string& error);

private:
    uint32_t NewElement(FbxElementKind kind, int32_t index, int64_t fbxId) {
        uint32_t id = static_cast<uint32_t>(s_.elements.size());
        s_.elements.push_back({kind, index});
        if (!byFbxId_.emplace(fbxId, id).second) duplicateIds_ = true;
        records_.push_back(nullptr);
        return id;
    }
    FbxElementKind KindOf(uint32_t e) const { return e < s_.elements.size() ? s_.elements[e].kind : FbxElementKind::Other; }
    int32_t IndexOf(uint32_t e) const { return e < s_.elements.size() ? s_.elements[e].index : -1; }
    void Warn(const std::string& text) {
        if (std::find(s_.warnings.begin(), s_.warnings.end(), text) == s_.warnings.end()) s_.warnings.push_back(text);
    }

    void ReadSettings();
    void ReadTemplates();
    const FbxProps* Template(const std::string& record, const std::string& cls) const;
    void ReadObjects();
    void ReadConnections();
    void Link();
    void BuildNodes();
    void BuildMesh(FbxMesh& mesh, const FbxNode& rec);
    void BuildAttrib(const FbxNode& layer, const char* valuesName, const char* indexName, int comps,
                     const FbxMesh& mesh, FbxVertexAttrib& out);
    void BuildSkin(FbxSkin& skin, const FbxNode& rec, uint32_t element);
    void BuildShape(FbxBlendShape& shape, const FbxNode& rec);
    void BuildMaterial(FbxMaterial& m, const FbxNode& rec, uint32_t element);
    void BuildTexture(FbxTexture& t, const FbxNode& rec, uint32_t element);
    void BuildCamera(FbxCamera& c, const FbxNode& rec);
    void BuildCurve(FbxCurve& c, const FbxNode& rec);
    int32_t TextureOn(uint32_t material, const std::string& prop) const;

    const FbxDocument& doc_;
    const FbxLoadOptions& opt_;
    FbxScene& s_;
    std::unordered_map<int64_t, uint32_t> byFbxId_;
    std::vector<const FbxNode*> records_;  // by element id
    std::map<std::string, const FbxProps*> templates_;
    std::vector<Connection> connections_;
    std::unordered_map<uint32_t, std::vector<size_t>> toDst_;  // connections by destination
    std::unordered_map<uint32_t, std::vector<size_t>> fromSrc_;
    bool duplicateIds_ = false;
};

void SceneBuilder::ReadSettings() {
    FbxProps props;
    if (const FbxNode* gs = doc_.Find("GlobalSettings")) ReadProps(*gs, props);
    FbxSceneSettings& st = s_.settings;
    const FbxProp* unit = props.Find("UnitScaleFactor");
    st.unitMeters = unit && !unit->numbers.empty() && unit->numbers[0] > 0 && std::isfinite(unit->numbers[0])
                        ? unit->numbers[0] * 0.01 : 0.0;
    st.unitScale = st.unitMeters > 0 ? st.unitMeters : 0.01;
    static const double kRates[] = {0, 120, 100, 60, 50, 48, 30, 30, 29.97002997, 29.97002997, 25, 24, 1000,
                                    23.976, 0, 96, 72, 59.94005994, 119.88011988};
    int64_t mode = props.Int("TimeMode", 0);
    double custom = props.Real("CustomFrameRate", 0.0);
    if (mode == 14 || (mode == 0 && custom > 0)) st.framesPerSecond = custom > 0 && std::isfinite(custom) ? custom : 0.0;
    else if (mode > 0 && mode < int64_t(sizeof(kRates) / sizeof(kRates[0]))) st.framesPerSecond = kRates[mode];
    // File axes to right +X, up +Y, front +Z: the rows of the change are the file's right, up and front axes.
    int64_t axes[3] = {props.Int("CoordAxis", 0), props.Int("UpAxis", 1), props.Int("FrontAxis", 2)};
    int64_t signs[3] = {props.Int("CoordAxisSign", 1), props.Int("UpAxisSign", 1), props.Int("FrontAxisSign", 1)};
    bool valid = true;
    for (int i = 0; i < 3; ++i) valid = valid && axes[i] >= 0 && axes[i] <= 2;
    valid = valid && axes[0] != axes[1] && axes[1] != axes[2] && axes[0] != axes[2];
    FbxMatrix a;
    if (valid) {
        a.cols[0] = a.cols[1] = a.cols[2] = {0, 0, 0};
        for (int row = 0; row < 3; ++row) {
            double v = signs[row] < 0 ? -1.0 : 1.0;
            FbxVec3& col = a.cols[axes[row]];
            (row == 0 ? col.x : row == 1 ? col.y : col.z) = v;
        }
    } else {
        Warn("The file's axis settings are not valid; its axes are used as they are.");
    }
    st.axisConversion = a;
}

void SceneBuilder::ReadTemplates() {
    const FbxNode* defs = doc_.Find("Definitions");
    if (!defs) return;
    size_t count = 0;
    for (const FbxNode& ot : defs->children)
        if (ot.name == "ObjectType")
            for (const FbxNode& pt : ot.children) count += pt.name == "PropertyTemplate";
    s_.templates.reserve(count);  // the map below points into this storage
    for (const FbxNode& ot : defs->children) {
        if (ot.name != "ObjectType") continue;
        std::string record = TextOf(&ot);
        for (const FbxNode& pt : ot.children) {
            if (pt.name != "PropertyTemplate") continue;
            s_.templates.emplace_back();
            ReadProps(pt, s_.templates.back());
            const FbxProps* t = &s_.templates.back();
            templates_.emplace(record + "/" + TextOf(&pt), t);
            templates_.emplace(record, t);
        }
    }
}

const FbxProps* SceneBuilder::Template(const std::string& record, const std::string& cls) const {
    auto it = templates_.find(record + "/" + cls);
    if (it != templates_.end()) return it->second;
    it = templates_.find(record);
    return it != templates_.end() ? it->second : nullptr;
}

void SceneBuilder::ReadObjects() {
    // The root node is element 0 with the id 0.
    s_.nodes.emplace_back();
    s_.nodes[0].isRoot = true;
    s_.nodes[0].elementId = NewElement(FbxElementKind::Node, 0, 0);
    const FbxNode* objects = doc_.Find("Objects");
    if (!objects) return;
    for (const FbxNode& rec : objects->children) {
        if (rec.properties.empty()) continue;
        const FbxProperty& idp = rec.properties[0];
        if (idp.type != 'L' && idp.type != 'I') continue;
        int64_t id = idp.intValue;
        if (id == 0 || byFbxId_.count(id)) {
            Warn("The file has objects with the same id; the later ones are left out.");
            continue;
        }
        std::string name = rec.properties.size() > 1 ? ObjectName(rec.properties[1], doc_.binary) : std::string();
        std::string sub = rec.properties.size() > 2 ? TextOf(&rec, 2) : std::string();
        const std::string& r = rec.name;
        uint32_t e = 0;
        // Appends a record of one kind to its list, registers its element and
        // gives the record to fill.
        auto add = [&](auto& list, FbxElementKind kind) -> auto& {
            const int32_t idx = int32_t(list.size());
            auto& item = list.emplace_back();
            e = NewElement(kind, idx, id);
            return item;
        };
        if (r == "Model") {
            FbxSceneNode& n = add(s_.nodes, FbxElementKind::Node);
            n.name = name;
            n.typedId = int32_t(s_.nodes.size()) - 1;
            n.elementId = e;
            ReadProps(rec, n.props);
            n.props.defaults = Template("Model", "FbxNode");
            if (sub == "LimbNode" || sub == "Limb" || sub == "Root") n.bone = true;
        } else if (r == "NodeAttribute") {
            if (sub == "Camera") {
                add(s_.cameras, FbxElementKind::Camera).name = name;
            } else if (sub == "Light") {
                add(s_.lights, FbxElementKind::Light).name = name;
            } else if (sub == "LimbNode" || sub == "Limb" || sub == "Root") {
                e = NewElement(FbxElementKind::Bone, -1, id);
            } else {
                e = NewElement(FbxElementKind::NodeAttribute, -1, id);
            }
        } else if (r == "Geometry") {
            if (sub == "Mesh") {
                auto& item = add(s_.meshes, FbxElementKind::Mesh);
                item.name = name;
                item.typedId = int32_t(s_.meshes.size()) - 1;
                item.elementId = e;
            } else if (sub == "Shape") {
                auto& item = add(s_.blendShapes, FbxElementKind::BlendShape);
                item.name = name;
                item.elementId = e;
            } else {
                if (sub == "NurbsCurve" || sub == "Line") ++s_.nurbsCurves;
                if (sub == "NurbsSurface" || sub == "Nurb" || sub == "TrimNurbsSurface") ++s_.nurbsSurfaces;
                e = NewElement(FbxElementKind::Other, -1, id);
            }
        } else if (r == "Deformer" || r == "SubDeformer") {
            if (sub == "Skin") {
                auto& item = add(s_.skins, FbxElementKind::Skin);
                item.name = name;
                item.elementId = e;
            } else if (sub == "Cluster") {
                e = NewElement(FbxElementKind::Cluster, -1, id);
            } else if (sub == "BlendShape") {
                add(s_.blendDeformers, FbxElementKind::BlendDeformer).name = name;
            } else if (sub == "BlendShapeChannel") {
                auto& item = add(s_.blendChannels, FbxElementKind::BlendChannel);
                item.name = name;
                item.elementId = e;
            } else {
                e = NewElement(FbxElementKind::Other, -1, id);
            }
        } else if (r == "Material") {
            auto& item = add(s_.materials, FbxElementKind::Material);
            item.name = name;
            item.typedId = int32_t(s_.materials.size()) - 1;
            item.elementId = e;
        } else if (r == "Texture" || r == "LayeredTexture" || r == "ProceduralTexture") {
            auto& texture = add(s_.textures, FbxElementKind::Texture);
            texture.name = name;
            texture.kind = r == "Texture"          ? FbxTextureKind::File
                           : r == "LayeredTexture" ? FbxTextureKind::Layered
                                                   : FbxTextureKind::Procedural;
            texture.elementId = e;
        } else if (r == "Video") {
            e = NewElement(FbxElementKind::Video, -1, id);
        } else if (r == "AnimationStack") {
            add(s_.animStacks, FbxElementKind::AnimStack).name = name;
        } else if (r == "AnimationLayer") {
            add(s_.animLayers, FbxElementKind::AnimLayer).name = name;
        } else if (r == "AnimationCurveNode") {
            add(s_.curveNodes, FbxElementKind::CurveNode);
        } else if (r == "AnimationCurve") {
            add(s_.curves, FbxElementKind::Curve);
        } else {
            e = NewElement(FbxElementKind::Other, -1, id);
        }
        records_[e] = &rec;
    }
}

void SceneBuilder::ReadConnections() {
    const FbxNode* cs = doc_.Find("Connections");
    if (!cs) return;
    for (const FbxNode& c : cs->children) {
        if (c.name != "C" || c.properties.size() < 3) continue;
        const std::string& kind = c.properties[0].text;
        const FbxProperty &a = c.properties[1], &b = c.properties[2];
        if ((a.type != 'L' && a.type != 'I') || (b.type != 'L' && b.type != 'I')) continue;
        auto src = byFbxId_.find(a.intValue);
        auto dst = byFbxId_.find(b.intValue);
        if (src == byFbxId_.end() || dst == byFbxId_.end() || src->second == dst->second) continue;
        Connection con{src->second, dst->second, {}};
        if (kind == "OP" && c.properties.size() > 3) con.prop = c.properties[3].text;
        else if (kind != "OO") continue;
        toDst_[con.dst].push_back(connections_.size());
        fromSrc_[con.src].push_back(connections_.size());
        connections_.push_back(std::move(con));
    }
}

int32_t SceneBuilder::TextureOn(uint32_t material, const std::string& prop) const {
    auto it = toDst_.find(material);
    if (it == toDst_.end()) return -1;
    for (size_t ci : it->second) {
        const Connection& c = connections_[ci];
        if (c.prop == prop && KindOf(c.src) == FbxElementKind::Texture) return IndexOf(c.src);
    }
    return -1;
}

void SceneBuilder::Link() {
    // Node parents: the first node (or the root) a model is connected to.
    std::vector<int32_t> parent(s_.nodes.size(), -2);
    for (const Connection& c : connections_) {
        FbxElementKind sk = KindOf(c.src), dk = KindOf(c.dst);
        int32_t si = IndexOf(c.src), di = IndexOf(c.dst);
        if (!c.prop.empty()) {
            if (sk == FbxElementKind::CurveNode && (dk == FbxElementKind::Node || dk == FbxElementKind::BlendChannel ||
                                                     dk == FbxElementKind::Material)) {
                s_.curveNodes[si].target = c.dst;
                s_.curveNodes[si].property = c.prop;
            } else if (sk == FbxElementKind::Curve && dk == FbxElementKind::CurveNode) {
                const std::string& p = c.prop;
                int comp = (p == "d|Y" || p == "Y") ? 1 : (p == "d|Z" || p == "Z") ? 2 : 0;
                if (s_.curveNodes[di].curves[comp] < 0) s_.curveNodes[di].curves[comp] = si;
            }
            continue;
        }
        if (sk == FbxElementKind::Node && dk == FbxElementKind::Node) {
            if (parent[si] == -2 && si != di) parent[si] = di;
        } else if (dk == FbxElementKind::Node) {
            FbxSceneNode& n = s_.nodes[di];
            switch (sk) {
            case FbxElementKind::Mesh:
                if (n.mesh < 0) {
                    n.mesh = si;
                    s_.meshes[si].instances.push_back(di);
                }
                break;
            case FbxElementKind::Camera: if (n.camera < 0) n.camera = si; n.attribKind = sk; break;
            case FbxElementKind::Light: if (n.light < 0) n.light = si; n.attribKind = sk; break;
            case FbxElementKind::Bone: n.bone = true; n.attribKind = sk; break;
            case FbxElementKind::Material: n.materials.push_back(si); break;
            default: break;
            }
        } else if (sk == FbxElementKind::Skin && dk == FbxElementKind::Mesh) {
            s_.meshes[di].skins.push_back(si);
        } else if (sk == FbxElementKind::BlendDeformer && dk == FbxElementKind::Mesh) {
            s_.meshes[di].blendDeformers.push_back(si);
        } else if (sk == FbxElementKind::BlendChannel && dk == FbxElementKind::BlendDeformer) {
            s_.blendDeformers[di].channels.push_back(si);
        } else if (sk == FbxElementKind::BlendShape && dk == FbxElementKind::BlendChannel) {
            s_.blendChannels[di].keyframes.push_back({si, 1.0});
        } else if (sk == FbxElementKind::Texture && dk == FbxElementKind::Texture) {
            FbxTexture& layered = s_.textures[di];
            if (s_.textures[si].kind == FbxTextureKind::File) layered.fileTextures.push_back(si);
        } else if (sk == FbxElementKind::AnimLayer && dk == FbxElementKind::AnimStack) {
            s_.animStacks[di].layers.push_back(si);
        } else if (sk == FbxElementKind::CurveNode && dk == FbxElementKind::AnimLayer) {
            s_.animLayers[di].curveNodes.push_back(si);
        }
    }
    // Parents, guarding against cycles: a node whose chain loops is put under
    // the root. Each node is walked once (0 unknown, 1 on the current walk, 2 done).
    for (size_t i = 1; i < s_.nodes.size(); ++i) s_.nodes[i].parent = parent[i] >= 0 ? parent[i] : 0;
    std::vector<uint8_t> state(s_.nodes.size(), 0);
    state[0] = 2;
    std::vector<int32_t> walk;
    for (size_t i = 1; i < s_.nodes.size(); ++i) {
        walk.clear();
        int32_t n = int32_t(i);
        while (state[n] == 0) {
            state[n] = 1;
            walk.push_back(n);
            n = s_.nodes[n].parent;
        }
        if (state[n] == 1) {
            s_.nodes[n].parent = 0;
            Warn("The file's node hierarchy has a loop; the nodes in it are placed at the top.");
        }
        for (int32_t w : walk) state[w] = 2;
    }
    for (size_t i = 1; i < s_.nodes.size(); ++i) s_.nodes[s_.nodes[i].parent].children.push_back(int32_t(i));
}

void SceneBuilder::BuildNodes() {
    const FbxSceneSettings& st = s_.settings;
    // Parents first: walk from the root.
    std::vector<int32_t> order;
    order.reserve(s_.nodes.size());
    order.push_back(0);
    for (size_t k = 0; k < order.size(); ++k)
        for (int32_t c : s_.nodes[order[k]].children) order.push_back(c);
    for (int32_t i : order) {
        FbxSceneNode& n = s_.nodes[i];
        if (n.isRoot) continue;
        NodeStack stack = ReadNodeStack(n.props);
        if (stack.inheritType == 2 && !s_.nodes[n.parent].isRoot)
            stack.parentScaling = s_.nodes[n.parent].props.Vec3(kScaling, {1, 1, 1});
        n.nodeToParent = ConvertMatrix(st, NodeStackMatrix(stack));
        n.localTransform = FbxMatrixToTransform(n.nodeToParent);
        n.nodeToWorld = FbxMatrixMul(s_.nodes[n.parent].nodeToWorld, n.nodeToParent);
        FbxTransform g;
        g.translation = n.props.Vec3("GeometricTranslation", {});
        FbxVec3 gr = n.props.Vec3("GeometricRotation", {});
        g.rotation = FbxQuatFromEuler(gr, 0);
        g.scale = n.props.Vec3("GeometricScaling", {1, 1, 1});
        n.geometric = ConvertMatrix(st, FbxMatrixFromTransform(g));
        n.geometryToNode = FbxMatrix();
        n.geometryToWorld = n.nodeToWorld;
    }
}

void SceneBuilder::BuildAttrib(const FbxNode& layer, const char* valuesName, const char* indexName, int comps,
                               const FbxMesh& mesh, FbxVertexAttrib& out) {
    std::string mapping = TextOf(layer.FindChild("MappingInformationType"));
    std::string reference = TextOf(layer.FindChild("ReferenceInformationType"));
    out.name = TextOf(layer.FindChild("Name"));
    out.comps = comps;
    NumbersOf(layer.FindChild(valuesName), out.values);
    out.values.resize(out.values.size() / comps * comps);
    size_t valueCount = out.values.size() / comps;
    size_t corners = mesh.vertexIndices.size();
    // Bad indices point at an extra zero value rather than outside the list.
    uint32_t zero = static_cast<uint32_t>(valueCount);
    out.values.resize(out.values.size() + comps, 0.0);
    std::vector<int64_t> index;
    bool indexed = reference == "IndexToDirect" || reference == "Index";
    if (indexed) IntsOf(layer.FindChild(indexName), index);
    out.indices.assign(corners, zero);
    auto resolve = [&](size_t base) -> uint32_t {
        int64_t v = int64_t(base);
        if (indexed) v = base < index.size() ? index[base] : -1;
        return v >= 0 && uint64_t(v) < valueCount ? uint32_t(v) : zero;
    };
    if (mapping == "ByPolygonVertex") {
        for (size_t c = 0; c < corners; ++c) out.indices[c] = resolve(c);
    } else if (mapping == "ByVertice" || mapping == "ByVertex") {
        for (size_t c = 0; c < corners; ++c) out.indices[c] = resolve(mesh.vertexIndices[c]);
    } else if (mapping == "ByPolygon") {
        for (size_t f = 0; f < mesh.faces.size(); ++f) {
            uint32_t v = resolve(f);
            for (uint32_t k = 0; k < mesh.faces[f].count; ++k) out.indices[mesh.faces[f].begin + k] = v;
        }
    } else if (mapping == "AllSame") {
        uint32_t v = resolve(0);
        std::fill(out.indices.begin(), out.indices.end(), v);
    } else {
        Warn("The mesh \"" + mesh.name + "\" has a " + std::string(layer.name) + " mapped \"" + mapping +
             "\", which is left out.");
        return;
    }
    out.exists = true;
}

void SceneBuilder::BuildMesh(FbxMesh& mesh, const FbxNode& rec) {
    const FbxSceneSettings& st = s_.settings;
    std::vector<double> v;
    NumbersOf(rec.FindChild("Vertices"), v);
    mesh.vertices.resize(v.size() / 3);
    std::vector<int64_t> pvi;
    IntsOf(rec.FindChild("PolygonVertexIndex"), pvi);
    size_t nv = mesh.vertices.size();
    bool clamped = false;
    mesh.vertexIndices.reserve(pvi.size());
    uint32_t begin = 0;
    for (size_t i = 0; i < pvi.size(); ++i) {
        int64_t x = pvi[i];
        bool last = x < 0;
        if (last) x = ~x;
        if (x < 0 || uint64_t(x) >= nv) {
            clamped = true;
            x = 0;
        }
        mesh.vertexIndices.push_back(uint32_t(x));
        if (last || i + 1 == pvi.size()) {
            uint32_t end = uint32_t(mesh.vertexIndices.size());
            mesh.faces.push_back({begin, end - begin});
            begin = end;
        }
    }
    if (nv == 0 && !mesh.vertexIndices.empty()) {
        mesh.vertexIndices.clear();
        mesh.faces.clear();
        clamped = true;
    }
    if (clamped) Warn("The mesh \"" + mesh.name + "\" has corners that name no vertex; they use the first vertex.");
    // Geometry transform of the first instance, folded into the geometry.
    FbxMatrix g;
    if (!mesh.instances.empty()) g = s_.nodes[mesh.instances[0]].geometric;
    FbxMatrix gn = FbxMatrixInvert(g);  // normals: inverse transpose
    std::swap(gn.cols[0].y, gn.cols[1].x);
    std::swap(gn.cols[0].z, gn.cols[2].x);
    std::swap(gn.cols[1].z, gn.cols[2].y);
    gn.cols[3] = {};
    for (size_t i = 0; i < nv; ++i)
        mesh.vertices[i] = FbxTransformPosition(g, ConvertPoint(st, {v[3 * i], v[3 * i + 1], v[3 * i + 2]}));
    // A mirroring change of axes turns the faces inside out; the corner order is reversed to keep them.
    FbxMatrix a = st.axisConversion;
    const FbxVec3 &a0 = a.cols[0], &a1 = a.cols[1], &a2 = a.cols[2];
    double det = a0.x * (a1.y * a2.z - a2.y * a1.z) - a1.x * (a0.y * a2.z - a2.y * a0.z) + a2.x * (a0.y * a1.z - a1.y * a0.z);
    bool flip = det < 0;
    // Layers: the first normal, tangent and binormal layer, every UV and colour layer.
    for (const FbxNode& layer : rec.children) {
        if (layer.name == "LayerElementNormal" && !mesh.normals.exists)
            BuildAttrib(layer, "Normals", "NormalsIndex", 3, mesh, mesh.normals);
        else if (layer.name == "LayerElementTangent" && !mesh.tangents.exists)
            BuildAttrib(layer, "Tangents", "TangentsIndex", 3, mesh, mesh.tangents);
        else if (layer.name == "LayerElementBinormal" && !mesh.bitangents.exists)
            BuildAttrib(layer, "Binormals", "BinormalsIndex", 3, mesh, mesh.bitangents);
        else if (layer.name == "LayerElementUV") {
            FbxVertexAttrib a2v;
            BuildAttrib(layer, "UV", "UVIndex", 2, mesh, a2v);
            if (a2v.exists) mesh.uvSets.push_back(std::move(a2v));
        } else if (layer.name == "LayerElementColor") {
            FbxVertexAttrib c;
            BuildAttrib(layer, "Colors", "ColorIndex", 4, mesh, c);
            if (c.exists) mesh.colorSets.push_back(std::move(c));
        } else if (layer.name == "LayerElementMaterial" && mesh.faceMaterial.empty()) {
            std::string mapping = TextOf(layer.FindChild("MappingInformationType"));
            std::vector<int64_t> m;
            IntsOf(layer.FindChild("Materials"), m);
            mesh.faceMaterial.assign(mesh.faces.size(), 0);
            if (mapping == "ByPolygon") {
                for (size_t f = 0; f < mesh.faces.size() && f < m.size(); ++f)
                    mesh.faceMaterial[f] = m[f] >= 0 && m[f] < INT32_MAX ? int32_t(m[f]) : 0;
            } else if (!m.empty() && m[0] > 0 && m[0] < INT32_MAX) {
                std::fill(mesh.faceMaterial.begin(), mesh.faceMaterial.end(), int32_t(m[0]));
            }
        }
    }
    // Directions go through the axis change and the geometry transform; both
    // are usually the identity, which is skipped.
    FbxMatrix dirMatrix = FbxMatrixMul(gn, st.axisConversion);
    bool identity = true;
    const FbxMatrix unit;
    for (int c = 0; c < 3; ++c)
        identity = identity && dirMatrix.cols[c].x == unit.cols[c].x && dirMatrix.cols[c].y == unit.cols[c].y &&
                   dirMatrix.cols[c].z == unit.cols[c].z;
    auto directions = [&](FbxVertexAttrib& attr, bool normalise) {
        if (!attr.exists) return;
        for (size_t i = 0; i + 3 <= attr.values.size(); i += 3) {
            FbxVec3 d{attr.values[i], attr.values[i + 1], attr.values[i + 2]};
            if (!identity) d = FbxTransformDirection(dirMatrix, d);
            double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (normalise && len > 1e-30) d = {d.x / len, d.y / len, d.z / len};
            attr.values[i] = d.x;
            attr.values[i + 1] = d.y;
            attr.values[i + 2] = d.z;
        }
    };
    directions(mesh.normals, opt_.normalizeNormals);
    directions(mesh.tangents, opt_.normalizeTangents);
    directions(mesh.bitangents, opt_.normalizeTangents);
    if (flip) {
        auto reverse = [&](std::vector<uint32_t>& list) {
            for (const FbxFace& f : mesh.faces) std::reverse(list.begin() + f.begin, list.begin() + f.begin + f.count);
        };
        reverse(mesh.vertexIndices);
        for (FbxVertexAttrib* attr : {&mesh.normals, &mesh.tangents, &mesh.bitangents})
            if (attr->exists) reverse(attr->indices);
        for (auto& set : mesh.uvSets) reverse(set.indices);
        for (auto& set : mesh.colorSets) reverse(set.indices);
    }
    if (!mesh.normals.exists && opt_.generateMissingNormals && !mesh.faces.empty()) {
        // Area-weighted face normals summed per control point.
        std::vector<FbxVec3> acc(nv);
        for (const FbxFace& f : mesh.faces) {
            FbxVec3 n{};
            for (uint32_t k = 0; k < f.count; ++k) {
                const FbxVec3& p = mesh.vertices[mesh.vertexIndices[f.begin + k]];
                const FbxVec3& q = mesh.vertices[mesh.vertexIndices[f.begin + (k + 1) % f.count]];
                n.x += (p.y - q.y) * (p.z + q.z);
                n.y += (p.z - q.z) * (p.x + q.x);
                n.z += (p.x - q.x) * (p.y + q.y);
            }
            for (uint32_t k = 0; k < f.count; ++k) {
                FbxVec3& a3 = acc[mesh.vertexIndices[f.begin + k]];
                a3 = {a3.x + n.x, a3.y + n.y, a3.z + n.z};
            }
        }
        mesh.normals.exists = true;
        mesh.normals.comps = 3;
        mesh.normals.values.resize(nv * 3);
        for (size_t i = 0; i < nv; ++i) {
            FbxVec3 n = acc[i];
            double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            if (len > 1e-30) n = {n.x / len, n.y / len, n.z / len};
            else n = {0, 1, 0};
            mesh.normals.values[3 * i] = n.x;
            mesh.normals.values[3 * i + 1] = n.y;
            mesh.normals.values[3 * i + 2] = n.z;
        }
        mesh.normals.indices = mesh.vertexIndices;
    }
    // Material parts, one per material slot used, in slot order (a slot
    // number from the file may be anything, so only used ones get a part).
    std::vector<int32_t> used;
    for (int32_t m : mesh.faceMaterial) used.push_back(m);
    if (mesh.faceMaterial.empty() && !mesh.faces.empty()) used.push_back(0);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    mesh.materialParts.resize(used.size());
    for (size_t p = 0; p < used.size(); ++p) mesh.materialParts[p].index = used[p];
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        int32_t m = mesh.faceMaterial.empty() ? 0 : mesh.faceMaterial[f];
        m = int32_t(std::lower_bound(used.begin(), used.end(), m) - used.begin());
        FbxMaterialPart& part = mesh.materialParts[m];
        part.faces.push_back(uint32_t(f));
        uint32_t c = mesh.faces[f].count;
        if (c < 3) ++mesh.pointAndLineFaces;
        size_t tris = c >= 3 ? c - 2 : 0;
        part.triangleCount += tris;
        mesh.maxFaceTriangles = std::max(mesh.maxFaceTriangles, tris);
    }
}

void SceneBuilder::BuildSkin(FbxSkin& skin, const FbxNode& rec, uint32_t element) {
    const FbxSceneSettings& st = s_.settings;
    std::string type = TextOf(rec.FindChild("SkinningType"));
    if (type == "DualQuaternion") skin.method = FbxSkinningMethod::DualQuaternion;
    else if (type == "Blend") skin.method = FbxSkinningMethod::Blended;
    else if (type == "Rigid") skin.method = FbxSkinningMethod::Rigid;
    // The mesh the skin deforms gives the vertex count and the geometry transform.
    const FbxMesh* mesh = nullptr;
    for (const FbxMesh& m : s_.meshes)
        if (std::find(m.skins.begin(), m.skins.end(), IndexOf(element)) != m.skins.end()) mesh = &m;
    auto it = toDst_.find(element);
    if (it != toDst_.end()) {
        for (size_t ci : it->second) {
            const Connection& c = connections_[ci];
            if (!c.prop.empty() || KindOf(c.src) != FbxElementKind::Cluster) continue;
            const FbxNode* cr = records_[c.src];
            FbxCluster cl;
            cl.name = cr->properties.size() > 1 ? ObjectName(cr->properties[1], doc_.binary) : std::string();
            std::vector<int64_t> idx;
            std::vector<double> w, t, tl;
            IntsOf(cr->FindChild("Indexes"), idx);
            NumbersOf(cr->FindChild("Weights"), w);
            NumbersOf(cr->FindChild("Transform"), t);
            NumbersOf(cr->FindChild("TransformLink"), tl);
            size_t n = std::min(idx.size(), w.size());
            for (size_t i = 0; i < n; ++i) {
                if (idx[i] < 0 || !mesh || uint64_t(idx[i]) >= mesh->vertices.size() || !std::isfinite(w[i])) continue;
                cl.vertices.push_back(uint32_t(idx[i]));
                cl.weights.push_back(w[i]);
            }
            // Transform maps the mesh node's space to the bone's at bind time; the
            // geometry transform is already folded into the vertices.
            FbxMatrix link = FbxMatrixFromArray(tl);
            cl.bindToWorld = ConvertMatrix(st, link);
            if (t.size() >= 16) cl.geometryToBone = ConvertMatrix(st, FbxMatrixFromArray(t));
            else if (mesh && !mesh->instances.empty())
                cl.geometryToBone = FbxMatrixMul(FbxMatrixInvert(cl.bindToWorld), s_.nodes[mesh->instances[0]].nodeToWorld);
            auto in = toDst_.find(c.src);
            if (in != toDst_.end())
                for (size_t bi : in->second)
                    if (connections_[bi].prop.empty() && KindOf(connections_[bi].src) == FbxElementKind::Node) {
                        cl.bone = IndexOf(connections_[bi].src);
                        break;
                    }
            skin.clusters.push_back(std::move(cl));
        }
    }
    // Per-vertex weights, largest first.
    size_t nv = mesh ? mesh->vertices.size() : 0;
    std::vector<uint32_t> counts(nv + 1, 0);
    for (const FbxCluster& cl : skin.clusters)
        for (uint32_t v : cl.vertices) ++counts[v];
    skin.weightBegin.assign(nv + 1, 0);
    for (size_t v = 0; v < nv; ++v) skin.weightBegin[v + 1] = skin.weightBegin[v] + counts[v];
    skin.weights.resize(skin.weightBegin[nv]);
    std::vector<uint32_t> fill(skin.weightBegin.begin(), skin.weightBegin.end() - 1);
    for (size_t ci = 0; ci < skin.clusters.size(); ++ci) {
        const FbxCluster& cl = skin.clusters[ci];
        for (size_t i = 0; i < cl.vertices.size(); ++i)
            skin.weights[fill[cl.vertices[i]]++] = {uint32_t(ci), cl.weights[i]};
    }
    for (size_t v = 0; v < nv; ++v) {
        auto b = skin.weights.begin() + skin.weightBegin[v], e = skin.weights.begin() + skin.weightBegin[v + 1];
        std::stable_sort(b, e, [](const FbxSkinWeight& x, const FbxSkinWeight& y) { return x.weight > y.weight; });
        skin.maxWeightsPerVertex = std::max<uint32_t>(skin.maxWeightsPerVertex, uint32_t(e - b));
    }
}

void SceneBuilder::BuildShape(FbxBlendShape& shape, const FbxNode& rec) {
    const FbxSceneSettings& st = s_.settings;
    std::vector<int64_t> idx;
    std::vector<double> pos, nrm;
    IntsOf(rec.FindChild("Indexes"), idx);
    NumbersOf(rec.FindChild("Vertices"), pos);
    NumbersOf(rec.FindChild("Normals"), nrm);
    size_t n = std::min(idx.size(), pos.size() / 3);
    bool withNormals = nrm.size() / 3 >= n && n > 0;
    for (size_t i = 0; i < n; ++i) {
        if (idx[i] < 0 || idx[i] > INT32_MAX) continue;
        shape.offsetVertices.push_back(uint32_t(idx[i]));
        shape.positionOffsets.push_back(ConvertPoint(st, {pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]}));
        if (withNormals) shape.normalOffsets.push_back(ConvertDirection(st, {nrm[3 * i], nrm[3 * i + 1], nrm[3 * i + 2]}));
    }
}

void SceneBuilder::BuildMaterial(FbxMaterial& m, const FbxNode& rec, uint32_t element) {
    ReadProps(rec, m.props);
    std::string model = TextOf(rec.FindChild("ShadingModel"));
    std::string lower;
    for (char c : model) lower += char(std::tolower(static_cast<unsigned char>(c)));
    m.props.defaults = Template("Material", lower == "lambert" ? "FbxSurfaceLambert" : "FbxSurfacePhong");
    const FbxProps& p = m.props;
    auto map = [&](FbxMaterialMap& out, const char* prop, const char* textureProp = nullptr, int comps = 3) {
        if (const FbxProp* e = p.Find(prop); e && !e->numbers.empty()) {
            out.hasValue = true;
            for (int i = 0; i < 4; ++i)
                out.value[i] = i < int(e->numbers.size()) ? e->numbers[i] : (comps == 1 ? e->numbers[0] : 0.0);
        }
        int32_t t = TextureOn(element, textureProp ? textureProp : prop);
        if (t >= 0) {
            out.texture = t;
            out.textureEnabled = true;
        }
    };
    if (p.FindOwn("Maya|TEX_color_map") || (p.FindOwn("Maya|base_color") && p.FindOwn("Maya|metallic")))
        m.shaderType = FbxShaderStingray;
    else if (p.FindOwn("3dsMax|Parameters|base_color"))
        m.shaderType = FbxShaderMaxPhysical;
    else if (p.FindOwn("Maya|baseColor"))
        m.shaderType = FbxShaderStandardSurface;
    else if (lower == "lambert")
        m.shaderType = FbxShaderLambert;
    else if (lower == "phong")
        m.shaderType = FbxShaderPhong;
    map(m.fbx.diffuse_color, "DiffuseColor");
    map(m.fbx.transparency_factor, "TransparencyFactor", nullptr, 1);
    map(m.fbx.transparency_color, "TransparentColor");
    map(m.fbx.normal_map, "NormalMap");
    map(m.fbx.bump, "Bump");
    auto useFlag = [&](FbxMaterialMap& out, const char* flag) {
        if (const FbxProp* e = p.FindOwn(flag); e && !e->numbers.empty() && e->numbers[0] == 0) out.textureEnabled = false;
    };
    switch (m.shaderType) {
    case FbxShaderStingray:
        map(m.pbr.base_color, "Maya|base_color", "Maya|TEX_color_map");
        map(m.pbr.metalness, "Maya|metallic", "Maya|TEX_metallic_map", 1);
        map(m.pbr.roughness, "Maya|roughness", "Maya|TEX_roughness_map", 1);
        map(m.pbr.normal_map, "Maya|TEX_normal_map");
        map(m.pbr.emission_color, "Maya|emissive", "Maya|TEX_emissive_map");
        map(m.pbr.emission_factor, "Maya|emissive_intensity", nullptr, 1);
        useFlag(m.pbr.base_color, "Maya|use_color_map");
        useFlag(m.pbr.metalness, "Maya|use_metallic_map");
        useFlag(m.pbr.roughness, "Maya|use_roughness_map");
        useFlag(m.pbr.normal_map, "Maya|use_normal_map");
        useFlag(m.pbr.emission_color, "Maya|use_emissive_map");
        break;
    case FbxShaderMaxPhysical:
        map(m.pbr.base_factor, "3dsMax|Parameters|base_weight", "3dsMax|Parameters|base_weight_map", 1);
        map(m.pbr.base_color, "3dsMax|Parameters|base_color", "3dsMax|Parameters|base_color_map");
        map(m.pbr.roughness, "3dsMax|Parameters|roughness", "3dsMax|Parameters|roughness_map", 1);
        map(m.pbr.metalness, "3dsMax|Parameters|metalness", "3dsMax|Parameters|metalness_map", 1);
        map(m.pbr.normal_map, "3dsMax|Parameters|bump_map");
        map(m.pbr.emission_factor, "3dsMax|Parameters|emission", "3dsMax|Parameters|emission_map", 1);
        map(m.pbr.emission_color, "3dsMax|Parameters|emit_color", "3dsMax|Parameters|emit_color_map");
        if (const FbxProp* t = p.FindOwn("3dsMax|Parameters|transparency"); t && !t->numbers.empty()) {
            m.pbr.opacity.hasValue = true;
            m.pbr.opacity.value = {1.0 - t->numbers[0], 0, 0, 0};
        }
        m.roughnessAsGlossiness = p.Int("3dsMax|Parameters|roughness_inv", 0) != 0;
        m.doubleSided = p.Int("3dsMax|Parameters|thin_walled", 0) != 0;
        break;
    case FbxShaderStandardSurface:
        map(m.pbr.base_factor, "Maya|base", nullptr, 1);
        map(m.pbr.base_color, "Maya|baseColor");
        map(m.pbr.roughness, "Maya|specularRoughness", nullptr, 1);
        map(m.pbr.metalness, "Maya|metalness", nullptr, 1);
        map(m.pbr.opacity, "Maya|opacity", nullptr, 1);
        map(m.pbr.normal_map, "Maya|normalCamera");
        map(m.pbr.emission_factor, "Maya|emission", nullptr, 1);
        map(m.pbr.emission_color, "Maya|emissionColor");
        m.doubleSided = p.Int("Maya|thinWalled", 0) != 0;
        break;
    default:
        // Classic materials feed the physically based view from their own values.
        map(m.pbr.base_factor, "DiffuseFactor", nullptr, 1);
        map(m.pbr.base_color, "DiffuseColor");
        map(m.pbr.emission_factor, "EmissiveFactor", nullptr, 1);
        map(m.pbr.emission_color, "EmissiveColor");
        map(m.pbr.normal_map, "NormalMap");
        break;
    }
    m.unlit = lower == "unlit" || lower == "constant";
    if (p.Int("DoubleSided", 0) != 0) m.doubleSided = true;
}

void SceneBuilder::BuildTexture(FbxTexture& t, const FbxNode& rec, uint32_t element) {
    FbxProps props;
    ReadProps(rec, props);
    props.defaults = Template("Texture", "FbxFileTexture");
    t.absoluteFilename = TextOf(rec.FindChild("FileName"));
    if (t.absoluteFilename.empty()) t.absoluteFilename = TextOf(rec.FindChild("Filename"));
    t.relativeFilename = TextOf(rec.FindChild("RelativeFilename"));
    t.uvSet = props.Text("UVSet");
    if (t.uvSet == "default") t.uvSet.clear();
    FbxVec3 tr = props.Vec3("Translation", {}), ro = props.Vec3("Rotation", {}), sc = props.Vec3("Scaling", {1, 1, 1});
    t.hasUvTransform = tr.x != 0 || tr.y != 0 || tr.z != 0 || ro.x != 0 || ro.y != 0 || ro.z != 0 || sc.x != 1 ||
                       sc.y != 1 || sc.z != 1;
    auto content = [&](const FbxNode& owner) {
        if (opt_.ignoreEmbedded || !t.content.empty()) return;
        const FbxNode* c = owner.FindChild("Content");
        if (!c) return;
        for (const FbxProperty& p : c->properties) {
            if (p.type == 'R' && !p.text.empty()) {
                t.content.assign(p.text.begin(), p.text.end());
                return;
            }
        }
        // The ASCII form carries the bytes as base64 text, possibly in pieces.
        std::string b64;
        for (const FbxProperty& p : c->properties)
            if (p.type == 'S') b64 += p.text;
        if (b64.empty()) return;
        auto val = [](char ch) -> int {
            if (ch >= 'A' && ch <= 'Z') return ch - 'A';
            if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
            if (ch >= '0' && ch <= '9') return ch - '0' + 52;
            if (ch == '+') return 62;
            if (ch == '/') return 63;
            return -1;
        };
        uint32_t acc = 0;
        int bits = 0;
        for (char ch : b64) {
            int v = val(ch);
            if (v < 0) continue;
            acc = (acc << 6) | uint32_t(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                t.content.push_back(uint8_t(acc >> bits));
            }
        }
    };
    content(rec);
    auto in = toDst_.find(element);
    if (in != toDst_.end()) {
        for (size_t ci : in->second) {
            const Connection& c = connections_[ci];
            if (KindOf(c.src) != FbxElementKind::Video) continue;
            const FbxNode& video = *records_[c.src];
            if (t.absoluteFilename.empty()) t.absoluteFilename = TextOf(video.FindChild("Filename"));
            if (t.absoluteFilename.empty()) t.absoluteFilename = TextOf(video.FindChild("FileName"));
            if (t.relativeFilename.empty()) t.relativeFilename = TextOf(video.FindChild("RelativeFilename"));
            content(video);
            break;
        }
    }
    // Some exporters write a file's bytes into a second Video record of the
    // same file name that nothing connects: use those bytes.
    if (t.content.empty() && !opt_.ignoreEmbedded) {
        auto baseName = [](const std::string& path) {
            const size_t cut = path.find_last_of("/\\");
            return cut == std::string::npos ? path : path.substr(cut + 1);
        };
        const std::string wanted = baseName(!t.relativeFilename.empty() ? t.relativeFilename : t.absoluteFilename);
        for (size_t e = 0; !wanted.empty() && t.content.empty() && e < records_.size(); ++e) {
            if (KindOf(uint32_t(e)) != FbxElementKind::Video || !records_[e]) continue;
            const FbxNode& video = *records_[e];
            for (const char* field : {"RelativeFilename", "Filename", "FileName"})
                if (baseName(TextOf(video.FindChild(field))) == wanted) {
                    content(video);
                    break;
                }
        }
    }
    t.filename = !t.relativeFilename.empty() ? t.relativeFilename : t.absoluteFilename;
}

void SceneBuilder::BuildCamera(FbxCamera& c, const FbxNode& rec) {
    FbxProps p;
    ReadProps(rec, p);
    p.defaults = Template("NodeAttribute", "FbxCamera");
    c.orthographic = p.Int("CameraProjectionType", 0) == 1;
    c.apertureMode = static_cast<int>(p.Int("ApertureMode", 2));
    double aw = p.Real("AspectWidth", 0), ah = p.Real("AspectHeight", 0);
    c.aspect = aw > 0 && ah > 0 ? aw / ah : p.Real("FilmAspectRatio", 0);
    double aspect = c.aspect > 0 && std::isfinite(c.aspect) ? c.aspect : 1.0;
    const double d2r = 3.141592653589793 / 180.0;
    auto vertFromHoriz = [&](double h) { return 2 * std::atan(std::tan(h * d2r / 2) / aspect) / d2r; };
    auto horizFromVert = [&](double v) { return 2 * std::atan(std::tan(v * d2r / 2) * aspect) / d2r; };
    double fov = p.Real("FieldOfView", 0);
    switch (c.apertureMode) {
    case 0:
        c.fovX = p.Real("FieldOfViewX", fov);
        c.fovY = p.Real("FieldOfViewY", fov);
        break;
    case 1:
        c.fovX = fov;
        c.fovY = vertFromHoriz(fov);
        break;
    case 3: {
        double focal = p.Real("FocalLength", 0);
        double filmH = p.Real("FilmHeight", 0) * 25.4;  // inches to millimetres
        c.fovY = focal > 0 && filmH > 0 ? 2 * std::atan(filmH / 2 / focal) / d2r : 0;
        c.fovX = horizFromVert(c.fovY);
        break;
    }
    default:
        c.fovY = fov;
        c.fovX = horizFromVert(fov);
        break;
    }
    if (!std::isfinite(c.fovX)) c.fovX = 0;
    if (!std::isfinite(c.fovY)) c.fovY = 0;
    c.nearPlane = p.Real("NearPlane", 0) * s_.settings.unitScale;
    c.farPlane = p.Real("FarPlane", 0) * s_.settings.unitScale;
}

void SceneBuilder::BuildCurve(FbxCurve& c, const FbxNode& rec) {
    std::vector<int64_t> times, flags, refs;
    std::vector<double> values, data;
    IntsOf(rec.FindChild("KeyTime"), times);
    NumbersOf(rec.FindChild("KeyValueFloat"), values);
    IntsOf(rec.FindChild("KeyAttrFlags"), flags);
    NumbersOf(rec.FindChild("KeyAttrDataFloat"), data);
    IntsOf(rec.FindChild("KeyAttrRefCount"), refs);
    size_t n = std::min(times.size(), values.size());
    c.times.resize(n);
    c.values.resize(n);
    for (size_t i = 0; i < n; ++i) {
        c.times[i] = double(times[i]) / kTicksPerSecond;
        c.values[i] = float(values[i]);
    }
    // Times must not go backwards; a key that does is dropped.
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        if (w > 0 && !(c.times[i] >= c.times[w - 1])) continue;
        c.times[w] = c.times[i];
        c.values[w] = c.values[i];
        ++w;
    }
    // Attributes are shared by runs of keys: attribute a covers refs[a] keys.
    c.flags.assign(n, 0x4);
    c.data.assign(n, {0.0f, 0.0f, 0.3333f, 0.0f});
    size_t key = 0;
    for (size_t a = 0; a < flags.size() && key < n; ++a) {
        uint64_t run = a < refs.size() && refs[a] > 0 ? uint64_t(refs[a]) : 1;
        std::array<float, 4> d{0.0f, 0.0f, 0.3333f, 0.0f};
        for (int k = 0; k < 4; ++k)
            if (4 * a + k < data.size()) d[k] = float(data[4 * a + k]);
        for (uint64_t r = 0; r < run && key < n; ++r, ++key) {
            c.flags[key] = uint32_t(flags[a]);
            c.data[key] = d;
        }
    }
    c.times.resize(w);
    c.values.resize(w);
    c.flags.resize(w);
    c.data.resize(w);
}

bool SceneBuilder::Build(std::string& error) {
    s_ = FbxScene();
    if (!doc_.Find("Objects") && !doc_.Find("FBXHeaderExtension")) {
        s_.isFbx = false;
        return true;
    }
    if (doc_.version > 0 && doc_.version < 7000) {
        error = "FBX files older than version 7 (this one is " + std::to_string(doc_.version / 1000) + "." +
                std::to_string(doc_.version / 100 % 10) + ") are not supported.";
        return false;
    }
    ReadSettings();
    ReadTemplates();
    ReadObjects();
    ReadConnections();
    Link();
    BuildNodes();
    for (size_t e = 0; e < s_.elements.size(); ++e) {
        const FbxNode* rec = records_[e];
        if (!rec) continue;
        int32_t i = s_.elements[e].index;
        switch (s_.elements[e].kind) {
        case FbxElementKind::Mesh: BuildMesh(s_.meshes[i], *rec); break;
        case FbxElementKind::BlendShape: BuildShape(s_.blendShapes[i], *rec); break;
        case FbxElementKind::Material: BuildMaterial(s_.materials[i], *rec, uint32_t(e)); break;
        case FbxElementKind::Texture: BuildTexture(s_.textures[i], *rec, uint32_t(e)); break;
        case FbxElementKind::Camera: BuildCamera(s_.cameras[i], *rec); break;
        case FbxElementKind::Light: {
            FbxProps p;
            ReadProps(*rec, p);
            s_.lights[i].type = int(p.Int("LightType", 0));
            break;
        }
        case FbxElementKind::Curve: BuildCurve(s_.curves[i], *rec); break;
        case FbxElementKind::CurveNode: {
            FbxProps p;
            ReadProps(*rec, p);
            FbxCurveNode& cn = s_.curveNodes[i];
            static const char* comps[3][2] = {{"d|X", "X"}, {"d|Y", "Y"}, {"d|Z", "Z"}};
            for (int k = 0; k < 3; ++k) {
                const FbxProp* d = p.FindOwn(comps[k][0]);
                if (!d) d = p.FindOwn(comps[k][1]);
                if (!d && k == 0 && !p.own.empty()) d = &p.own[0];  // single-component nodes such as d|DeformPercent
                if (d && !d->numbers.empty()) cn.defaults[k] = d->numbers[0];
            }
            break;
        }
        case FbxElementKind::AnimStack: {
            FbxProps p;
            ReadProps(*rec, p);
            FbxAnimStack& st = s_.animStacks[i];
            double b = p.Real("LocalStart", p.Real("ReferenceStart", 0)) / kTicksPerSecond;
            double en = p.Real("LocalStop", p.Real("ReferenceStop", 0)) / kTicksPerSecond;
            st.timeBegin = std::isfinite(b) ? b : 0.0;
            st.timeEnd = std::isfinite(en) && en >= st.timeBegin ? en : st.timeBegin;
            break;
        }
        case FbxElementKind::AnimLayer: {
            FbxProps p;
            ReadProps(*rec, p);
            p.defaults = Template("AnimationLayer", "FbxAnimLayer");
            FbxAnimLayer& l = s_.animLayers[i];
            l.weight = p.Real("Weight", 100.0) / 100.0;
            l.blendMode = int(p.Int("BlendMode", 0));
            break;
        }
        default: break;
        }
    }
    // Skins after meshes: they need the vertex counts.
    for (size_t e = 0; e < s_.elements.size(); ++e)
        if (records_[e] && s_.elements[e].kind == FbxElementKind::Skin)
            BuildSkin(s_.skins[s_.elements[e].index], *records_[e], uint32_t(e));
    // Blend channels: weight and in-between keyframes.
    for (size_t e = 0; e < s_.elements.size(); ++e) {
        if (!records_[e] || s_.elements[e].kind != FbxElementKind::BlendChannel) continue;
        FbxBlendChannel& ch = s_.blendChannels[s_.elements[e].index];
        FbxProps p;
        ReadProps(*records_[e], p);
        std::vector<double> dp, full;
        NumbersOf(records_[e]->FindChild("DeformPercent"), dp);
        ch.weight = p.Real("DeformPercent", dp.empty() ? 0.0 : dp[0]) / 100.0;
        NumbersOf(records_[e]->FindChild("FullWeights"), full);
        for (size_t k = 0; k < ch.keyframes.size(); ++k)
            ch.keyframes[k].targetWeight = k < full.size() ? full[k] / 100.0 : 1.0;
        std::stable_sort(ch.keyframes.begin(), ch.keyframes.end(),
                         [](const FbxBlendKeyframe& a, const FbxBlendKeyframe& b) { return a.targetWeight < b.targetWeight; });
        for (const FbxBlendKeyframe& k : ch.keyframes)
            if (std::fabs(k.targetWeight - 1.0) < 1e-9) ch.targetShape = k.shape;
    }
    // Shape offsets follow the geometry transform folded into their mesh (a
    // shape shared by several meshes follows the first).
    std::vector<uint8_t> moved(s_.blendShapes.size(), 0);
    for (FbxMesh& m : s_.meshes) {
        if (m.instances.empty()) continue;
        const FbxMatrix& g = s_.nodes[m.instances[0]].geometric;
        FbxMatrix gn = FbxMatrixInvert(g);
        std::swap(gn.cols[0].y, gn.cols[1].x);
        std::swap(gn.cols[0].z, gn.cols[2].x);
        std::swap(gn.cols[1].z, gn.cols[2].y);
        gn.cols[3] = {};
        for (int32_t d : m.blendDeformers)
            for (int32_t c : s_.blendDeformers[d].channels)
                for (const FbxBlendKeyframe& k : s_.blendChannels[c].keyframes) {
                    if (moved[k.shape]) continue;
                    moved[k.shape] = 1;
                    FbxBlendShape& shape = s_.blendShapes[k.shape];
                    for (FbxVec3& o : shape.positionOffsets) o = FbxTransformDirection(g, o);
                    for (FbxVec3& o : shape.normalOffsets) o = FbxTransformDirection(gn, o);
                }
    }
    // Meshes take the materials of their first instance; layers look up their curve nodes.
    for (FbxMesh& m : s_.meshes)
        if (!m.instances.empty()) m.materials = s_.nodes[m.instances[0]].materials;
    for (FbxAnimLayer& l : s_.animLayers)
        for (int32_t cn : l.curveNodes)
            l.byTarget.emplace(std::make_pair(s_.curveNodes[cn].target, s_.curveNodes[cn].property), cn);
    if (opt_.ignoreAnimation) {
        s_.animStacks.clear();
        s_.animLayers.clear();
    }
    return true;
}

}  // namespace

bool BuildFbxScene(const FbxDocument& doc, const FbxLoadOptions& options, FbxScene& scene, std::string& error) {
    error.clear();
    return SceneBuilder(doc, options, scene).Build(error);
}

bool LoadFbxScene(const uint8_t* data, size_t size, const FbxLoadOptions& options, FbxScene& scene,
                  std::string& error) {
    FbxDocument doc;
    if (!ReadFbxDocument(data, size, doc, error)) return false;
    return BuildFbxScene(doc, options, scene, error);
}

}  // namespace CppProject
