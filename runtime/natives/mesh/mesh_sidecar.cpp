// The JSON side file of a mesh OBJ: seams, sharp edges, hidden and selected
// elements and the select mode, applied only while the OBJ bytes still hash
// to the value stored with them.
#include "runtime/natives/mesh/edit_mesh.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>

namespace CppProject {

namespace {

// 64-bit FNV-1a over the file's bytes from the standard offset basis, as
// lower-case hex; empty when the file cannot be opened.
QString ObjHashText(const QString& obj_path) {
    QFile file(obj_path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    uint64_t h = 14695981039346656037ull;
    char buf[65536];
    while (true) {
        const qint64 n = file.read(buf, sizeof buf);
        if (n <= 0) break;
        for (qint64 i = 0; i < n; ++i) {
            h ^= uint8_t(buf[i]);
            h *= 0x100000001B3ull;
        }
    }
    return QString::number(qulonglong(h), 16);
}

// A JSON number as a 32-bit index, range-checked before the conversion;
// `fallback` for anything else.
int64_t JsonIndex(const QJsonValue& v, int64_t fallback) {
    if (!v.isDouble()) return fallback;
    const double d = v.toDouble();
    if (!(d > double(INT32_MIN) - 1.0 && d < double(INT32_MAX) + 1.0)) return fallback;
    return int64_t(d);
}

}  // namespace

bool EditMesh::WriteSidecar(const QString& sidecar_path, const QString& obj_path) const {
    QJsonArray seams, sharp, sel_edges, hidden_verts, sel_verts, hidden_faces, sel_faces;
    for (const MeshEdge& e : edges) {
        if (e.flags & EDGE_SEAM) { seams.append(e.vert_a); seams.append(e.vert_b); }
        if (e.flags & EDGE_SHARP) { sharp.append(e.vert_a); sharp.append(e.vert_b); }
        if (e.flags & FLAG_SELECTED) { sel_edges.append(e.vert_a); sel_edges.append(e.vert_b); }
    }
    for (size_t i = 0; i < verts.size(); ++i) {
        if (verts[i].flags & FLAG_HIDDEN) hidden_verts.append(qint64(i));
        if (verts[i].flags & FLAG_SELECTED) sel_verts.append(qint64(i));
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].flags & FLAG_HIDDEN) hidden_faces.append(qint64(i));
        if (faces[i].flags & FLAG_SELECTED) sel_faces.append(qint64(i));
    }
    QJsonObject o;
    o["format"] = 1;
    o["obj_hash"] = ObjHashText(obj_path);
    o["select_mode"] = select_mode;
    o["seams"] = seams;
    o["sharp"] = sharp;
    o["sel_edges"] = sel_edges;
    o["hidden_verts"] = hidden_verts;
    o["hidden_faces"] = hidden_faces;
    o["sel_verts"] = sel_verts;
    o["sel_faces"] = sel_faces;
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
    QFile file(sidecar_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const qint64 written = file.write(bytes);
    file.close();
    return written == bytes.size() && file.error() == QFileDevice::NoError;
}

bool EditMesh::ReadSidecar(const QString& sidecar_path, const QString& obj_path) {
    QFile file(sidecar_path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject o = doc.object();
    if (o.value("obj_hash").toString() != ObjHashText(obj_path)) return false;

    RebuildTopology();
    DeselectAll();
    const struct {
        const char* key;
        int32_t bit;
    } edge_sets[] = {{"seams", EDGE_SEAM}, {"sharp", EDGE_SHARP}, {"sel_edges", FLAG_SELECTED}};
    for (const auto& set : edge_sets) {
        const QJsonArray a = o.value(set.key).toArray();
        for (int i = 0; i + 1 < a.size(); i += 2) {
            const int64_t va = JsonIndex(a[i], 0), vb = JsonIndex(a[i + 1], 0);
            const int32_t e = FindEdge(int32_t(va), int32_t(vb));
            if (e >= 0) edges[size_t(e)].flags |= set.bit;
        }
    }
    const struct {
        const char* key;
        bool faces;
        int32_t bit;
    } element_sets[] = {{"hidden_verts", false, FLAG_HIDDEN},
                        {"hidden_faces", true, FLAG_HIDDEN},
                        {"sel_verts", false, FLAG_SELECTED},
                        {"sel_faces", true, FLAG_SELECTED}};
    for (const auto& set : element_sets) {
        const QJsonArray a = o.value(set.key).toArray();
        const int64_t count = int64_t(set.faces ? faces.size() : verts.size());
        for (const QJsonValue& v : a) {
            const int64_t i = JsonIndex(v, -1);
            if (i < 0 || i >= count) continue;
            if (set.faces) faces[size_t(i)].flags |= uint32_t(set.bit);
            else verts[size_t(i)].flags |= set.bit;
        }
    }
    const int64_t mode = JsonIndex(o.value("select_mode"), 1);
    if (mode >= 1 && mode <= 7) select_mode = int32_t(mode);
    projection_valid = 0;
    return true;
}

}  // namespace CppProject
