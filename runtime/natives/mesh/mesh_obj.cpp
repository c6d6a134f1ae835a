// The mesh editor's Wavefront OBJ files: the writer (shared "vt" and "vn"
// lines, smoothing and material groups, loose edges as "l" lines) and the
// reader that loads them back into a mesh.
#include "runtime/natives/mesh/edit_mesh.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>

#include <charconv>
#include <unordered_map>

namespace CppProject {

namespace {

// The shortest text that reads back to the same double, C locale; "0" for
// magnitudes below 1e-300, infinities and NaN.
void PutObjNumber(std::string& out, double v) {
    if (!(std::fabs(v) >= 1e-300) || std::isinf(v)) {
        out += '0';
        return;
    }
    const QByteArray t = QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
    out.append(t.constData(), size_t(t.size()));
}

// Line tokens: tabs and carriage returns count as spaces.
std::vector<std::string_view> SplitLine(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    auto sep = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size()) {
        while (i < line.size() && sep(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !sep(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

double ReadNumber(std::string_view t) {
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    double v = 0.0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc()) return 0.0;
    return v;
}

// A 1-based or negative (from the end) reference into a list of `count`
// elements; -1 when invalid. The number is range-checked as a double before
// it becomes an index.
int64_t ResolveIndex(std::string_view t, size_t count) {
    if (t.empty()) return -1;
    std::string_view s = t;
    if (s[0] == '+') s.remove_prefix(1);
    double v = 0.0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || !std::isfinite(v)) return -1;
    v = std::floor(v);
    double idx;
    if (v < 0) idx = double(count) + v;
    else if (v > 0) idx = v - 1;
    else return -1;
    if (!(idx >= 0 && idx < double(count))) return -1;
    return int64_t(idx);
}

std::string Trimmed(std::string_view s) {
    auto sep = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    size_t a = 0, b = s.size();
    while (a < b && sep(s[a])) ++a;
    while (b > a && sep(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

// The text after the first token of the line, trimmed.
std::string RestAfterKeyword(std::string_view line, std::string_view keyword) {
    const size_t at = line.find(keyword);
    return at == std::string_view::npos ? std::string() : Trimmed(line.substr(at + keyword.size()));
}

// A name on one line: a line break inside it would start a new OBJ statement.
std::string OneLine(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

bool EditMesh::WriteObj(const QString& path) {
    RebuildTopology();
    std::vector<int64_t> offsets;
    std::vector<Vec3> corner_normals;
    AllCornerNormals(offsets, corner_normals);

    std::string head = "# Tav Razezud mesh\n";
    if (!mtllib.empty()) head += "mtllib " + OneLine(mtllib) + "\n";
    for (const MeshVert& v : verts) {
        head += "v ";
        PutObjNumber(head, v.x);
        head += ' ';
        PutObjNumber(head, v.y);
        head += ' ';
        PutObjNumber(head, v.z);
        head += '\n';
    }

    std::string vt_lines, vn_lines, groups;
    std::unordered_map<std::string, int64_t> vt_index, vn_index;
    std::string text;

    // Unnamed materials first (later ones before earlier ones), then the named
    // ones in index order. Faces whose material index names no material are
    // kept as an unnamed group of their own rather than lost.
    const size_t stray = materials.size();
    auto name_of = [&](size_t mat) -> std::string { return mat < materials.size() ? OneLine(materials[mat]) : std::string(); };
    std::vector<int32_t> order{int32_t(stray)};
    for (size_t i = materials.size(); i-- > 0;)
        if (materials[i].empty()) order.push_back(int32_t(i));
    for (size_t i = 0; i < materials.size(); ++i)
        if (!materials[i].empty()) order.push_back(int32_t(i));
    std::vector<std::vector<int32_t>> by_material(materials.size() + 1);
    for (size_t f = 0; f < faces.size(); ++f) {
        const int32_t mat = faces[f].material;
        by_material[mat >= 0 && size_t(mat) < materials.size() ? size_t(mat) : stray].push_back(int32_t(f));
    }

    bool first_group = true;
    std::vector<std::string> tokens;
    for (int32_t mat : order) {
        const std::vector<int32_t>& list = by_material[size_t(mat)];
        if (list.empty()) continue;
        const std::string name = name_of(size_t(mat));
        if (!(first_group && name.empty())) groups += "usemtl " + name + "\n";
        first_group = false;
        int prev_smooth = -1;
        for (int32_t fi : list) {
            const MeshFace& f = faces[size_t(fi)];
            if (int(f.smooth) != prev_smooth) {
                groups += f.smooth ? "s 1\n" : "s off\n";
                prev_smooth = f.smooth;
            }
            const size_t n = f.verts.size();
            tokens.assign(n, std::string());
            for (size_t k = 0; k < n; ++k) {
                std::string& tok = tokens[k];
                char buf[24];
                auto r = std::to_chars(buf, buf + sizeof buf, int64_t(f.verts[k]) + 1);
                tok.assign(buf, r.ptr);
                tok += '/';
                if (f.has_uv) {
                    text.clear();
                    PutObjNumber(text, 2 * k < f.uvs.size() ? f.uvs[2 * k] : 0.0);
                    text += ' ';
                    PutObjNumber(text, 2 * k + 1 < f.uvs.size() ? f.uvs[2 * k + 1] : 0.0);
                    auto [it, fresh] = vt_index.try_emplace(text, int64_t(vt_index.size()) + 1);
                    if (fresh) vt_lines += "vt " + text + "\n";
                    r = std::to_chars(buf, buf + sizeof buf, it->second);
                    tok.append(buf, r.ptr);
                }
                tok += '/';
                const Vec3 nn = corner_normals[size_t(offsets[size_t(fi)]) + k];
                text.clear();
                PutObjNumber(text, nn.x);
                text += ' ';
                PutObjNumber(text, nn.y);
                text += ' ';
                PutObjNumber(text, nn.z);
                auto [it, fresh] = vn_index.try_emplace(text, int64_t(vn_index.size()) + 1);
                if (fresh) vn_lines += "vn " + text + "\n";
                r = std::to_chars(buf, buf + sizeof buf, it->second);
                tok.append(buf, r.ptr);
            }
            bool concave = false;
            if (n > 3) {
                const Vec3 N = FaceNormal(f);
                for (size_t k = 0; k < n && !concave; ++k) {
                    const Vec3 p = verts[size_t(f.verts[(k + n - 1) % n])].Pos();
                    const Vec3 c = verts[size_t(f.verts[k])].Pos();
                    const Vec3 q = verts[size_t(f.verts[(k + 1) % n])].Pos();
                    if (Vec3Dot(N, Vec3Cross(c - p, q - c)) < -1e-12) concave = true;
                }
            }
            if (concave) {
                const std::vector<int32_t> tris = TriangulateFace(f);
                for (size_t t = 0; t + 2 < tris.size(); t += 3)
                    groups += "f " + tokens[size_t(tris[t])] + " " + tokens[size_t(tris[t + 1])] + " " +
                              tokens[size_t(tris[t + 2])] + "\n";
            } else {
                groups += 'f';
                for (const std::string& tok : tokens) groups += ' ' + tok;
                groups += '\n';
            }
        }
    }

    std::string lines;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!edge_faces[i].empty()) continue;
        lines += "l " + std::to_string(int64_t(edges[i].vert_a) + 1) + " " + std::to_string(int64_t(edges[i].vert_b) + 1) + "\n";
    }

    const std::string all = head + vt_lines + vn_lines + groups + lines;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const qint64 written = file.write(all.data(), qint64(all.size()));
    file.close();
    return written == qint64(all.size()) && file.error() == QFileDevice::NoError;
}

bool EditMesh::ReadObj(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MeshCoreLastError() = "The file can't be read.";
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const std::string_view content(bytes.constData(), size_t(bytes.size()));

    EditMesh m;
    std::vector<double> uv_list;      // u, v pairs
    std::vector<Vec3> normal_list;
    std::vector<std::pair<int32_t, int32_t>> loose;
    int32_t current_mat = -1;
    bool smooth = false, seen = false;
    std::vector<uint8_t> face_seen;  // per face: an "s" line came before it

    size_t pos = 0;
    while (pos <= content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        const std::vector<std::string_view> tok = SplitLine(line);
        if (tok.empty()) continue;
        const std::string_view key = tok[0];
        auto num = [&](size_t i) { return i < tok.size() ? ReadNumber(tok[i]) : 0.0; };
        if (key == "v") {
            m.verts.push_back({num(1), num(2), num(3), 0});
        } else if (key == "vt") {
            uv_list.push_back(num(1));
            uv_list.push_back(num(2));
        } else if (key == "vn") {
            normal_list.push_back({num(1), num(2), num(3)});
        } else if (key == "f") {
            if (tok.size() < 4) continue;
            MeshFace f;
            bool all_uv = true, all_normal = true, bad = false;
            const size_t n = tok.size() - 1;
            f.verts.reserve(n);
            f.uvs.reserve(2 * n);
            std::vector<Vec3> normals;
            for (size_t i = 1; i < tok.size(); ++i) {
                const std::string_view t = tok[i];
                const size_t s1 = t.find('/');
                const std::string_view vpart = t.substr(0, s1);
                std::string_view tpart, npart;
                bool has_t = false, has_n = false;
                if (s1 != std::string_view::npos) {
                    const size_t s2 = t.find('/', s1 + 1);
                    tpart = t.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
                    has_t = true;
                    if (s2 != std::string_view::npos) {
                        const size_t s3 = t.find('/', s2 + 1);
                        npart = t.substr(s2 + 1, s3 == std::string_view::npos ? std::string_view::npos : s3 - s2 - 1);
                        has_n = true;
                    }
                }
                const int64_t v = ResolveIndex(vpart, m.verts.size());
                if (v < 0) {
                    bad = true;
                    break;
                }
                f.verts.push_back(int32_t(v));
                const int64_t ti = has_t ? ResolveIndex(tpart, uv_list.size() / 2) : -1;
                if (ti < 0) {
                    all_uv = false;
                    f.uvs.insert(f.uvs.end(), {0.0, 0.0});
                } else {
                    f.uvs.insert(f.uvs.end(), {uv_list[size_t(2 * ti)], uv_list[size_t(2 * ti + 1)]});
                }
                const int64_t ni = has_n ? ResolveIndex(npart, normal_list.size()) : -1;
                if (ni < 0) all_normal = false;
                else normals.push_back(normal_list[size_t(ni)]);
            }
            if (bad) continue;
            if (current_mat < 0) current_mat = m.AddMaterial("");
            f.material = current_mat;
            f.smooth = smooth;
            f.has_uv = all_uv;
            if (all_normal) f.normals = std::move(normals);
            m.faces.push_back(std::move(f));
            face_seen.push_back(seen);
        } else if (key == "usemtl") {
            current_mat = m.AddMaterial(RestAfterKeyword(line, "usemtl"));
        } else if (key == "mtllib") {
            if (m.mtllib.empty()) m.mtllib = RestAfterKeyword(line, "mtllib");
        } else if (key == "s") {
            seen = true;
            smooth = !(tok.size() < 2 || tok[1] == "off" || tok[1] == "0");
        } else if (key == "l") {
            int64_t prev = -1;
            for (size_t i = 1; i < tok.size(); ++i) {
                const std::string_view t = tok[i];
                const int64_t v = ResolveIndex(t.substr(0, t.find('/')), m.verts.size());
                if (v >= 0 && prev >= 0 && v != prev) loose.emplace_back(int32_t(prev), int32_t(v));
                prev = v;
            }
        }
        if (end == content.size()) break;
    }

    bool any_normals = false;
    for (size_t i = 0; i < m.faces.size(); ++i) {
        MeshFace& f = m.faces[i];
        if (f.normals.empty()) continue;
        any_normals = true;
        if (face_seen[i]) continue;
        const Vec3 fn = Vec3Normalize(m.FaceNormal(f));
        for (const Vec3& n : f.normals)
            if (Vec3Dot(Vec3Normalize(n), fn) < 0.999) {
                f.smooth = 1;
                break;
            }
    }
    m.has_custom_normals = any_normals;
    for (const auto& [a, b] : loose) m.edges.push_back({a, b, EDGE_KEEP_LOOSE});
    m.Compact();

    m.select_mode = select_mode;
    m.undo_stack.swap(undo_stack);
    m.redo_stack.swap(redo_stack);
    m.InvalidateTopology();
    *this = std::move(m);
    return true;
}

}  // namespace CppProject
