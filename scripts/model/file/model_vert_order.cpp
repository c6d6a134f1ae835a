// The vertex key conventions of block and plane shapes: which of the four
// ways of writing "vert1" ... "vert8" a file uses, marked on its parsed tree
// before the shapes are read, and the corner moves of the two conventions
// that cannot be read as they stand.
#include "scripts/model/file/model_file.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace CppProject {

using namespace ModelKit;

namespace {

using V3 = std::array<double, 3>;
using Corners = std::array<V3, 8>;

// Corner bits (x, y, z) of vertN in the program's own order and in the
// Pelkwork order; own vertN is Pelkwork vert P(N).
constexpr int Own[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}};
constexpr int Pelk[8][3] = {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
constexpr int P[8] = {7, 8, 5, 6, 3, 4, 1, 2};
const char* const VertKeys[8] = {"vert1", "vert2", "vert3", "vert4", "vert5", "vert6", "vert7", "vert8"};

int Slot(const int b[3]) { return b[0] + 2 * b[1] + 4 * b[2]; }

bool ReadVector(const VarType& map, const char* key, V3& out, double fallback) {
    const VarType list = Get(map, key);
    if (Size(list) < 3) {
        out = {fallback, fallback, fallback};
        return false;
    }
    for (int i = 0; i < 3; ++i) out[i] = At(list, i).ToReal();
    return true;
}

bool Hidden(const VarType& map) {
    const VarType v = Get(map, "visible");
    if (v.type == VarType::TBoolean) return !v.ToReal();
    return v.IsPlainNumber() && !(v.ToReal() > 0);
}

struct Record {
    VarType map;
    V3 scale;
    bool hidden;
};

void Walk(const VarType& parts, const V3& scale, bool hidden, std::vector<Record>& out, int depth) {
    if (depth > MaxDepth) return;
    for (int64_t i = 0; i < Size(parts); ++i) {
        const VarType part = At(parts, i);
        if (!IsMap(part)) continue;
        V3 s;
        ReadVector(part, "scale", s, 1);
        const V3 sc = {s[0] * scale[0], s[1] * scale[1], s[2] * scale[2]};
        const bool h = hidden || Hidden(part);
        const VarType shapes = Get(part, "shapes");
        for (int64_t k = 0; k < Size(shapes); ++k)
            if (IsMap(At(shapes, k))) out.push_back({At(shapes, k), sc, h || Hidden(At(shapes, k))});
        Walk(Get(part, "parts"), sc, h, out, depth + 1);
    }
}

std::vector<Record> ShapeList(const VarType& model) {
    std::vector<Record> out;
    if (!IsMap(model)) return out;
    V3 s;
    ReadVector(model, "scale", s, 1);
    Walk(Get(model, "parts"), s, false, out, 0);
    return out;
}

struct Classification {
    int kind = 0, code = 0, absEdges = 0, moveEdges = 0, faces = 0;
    double absError = 0, moveSize = 0;
};

int BoxEdges(const Corners& c) {
    int n = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (int s = 0; s < 8; ++s)
            if (!(s & (1 << axis)) && c[s | (1 << axis)][axis] - c[s][axis] > 0.000001) ++n;
    return n;
}

double Inflate(const VarType& map) {
    const VarType v = Get(map, "inflate");
    return v.IsPlainNumber() ? v.ToReal() : 0;
}

Classification Classify(const VarType& map) {
    Classification c;
    bool any = false;
    for (const char* k : VertKeys) any = any || Has(map, k);
    if (!any) return c;
    if (Has(map, "vertex_normals")) {
        c.kind = 1;
        return c;
    }
    if (Has(map, "vertex_order")) {
        const VarType o = Get(map, "vertex_order");
        const QString t = o.type == VarType::TString ? o.ToStr().ToQString() : QString();
        c.code = t == QLatin1String("pelkwork") ? 4
                 : t == QLatin1String("pelkwork_moves") ? 2
                 : t == QLatin1String("pelkwork_moves_before_scale") ? 3
                                                                     : 0;
        c.kind = c.code ? 2 : 1;
        return c;
    }
    V3 f, t, v[8];
    bool ok = ReadVector(map, "from", f, 0) & ReadVector(map, "to", t, 0);
    for (int k = 0; k < 8; ++k) ok = ReadVector(map, VertKeys[k], v[k], 0) && ok;
    if (!ok) {
        c.kind = 3;
        return c;
    }
    const double e = Inflate(map);
    V3 low, high, centre, size;
    for (int a = 0; a < 3; ++a) {
        low[a] = f[a] - e;
        high[a] = t[a] + e;
        centre[a] = (f[a] + t[a]) / 2;
        size[a] = std::max(1.0, high[a] - low[a]);
    }
    Corners q{}, r{};
    for (int k = 0; k < 8; ++k) {
        const int s = Slot(Pelk[k]);
        for (int a = 0; a < 3; ++a) {
            q[s][a] = centre[a] + v[k][a];
            const double target = Pelk[k][a] ? high[a] : low[a];
            c.absError += std::fabs(q[s][a] - target) / size[a];
            const double face = Pelk[k][a] ? t[a] : f[a];
            if (std::fabs(q[s][a] - face) <= 0.001 || std::fabs(q[s][a] - target) <= 0.001) ++c.faces;
        }
    }
    for (int n = 0; n < 8; ++n) {
        const int s = Slot(Own[n]);
        for (int a = 0; a < 3; ++a) {
            r[s][a] = (Own[n][a] ? high[a] : low[a]) + v[n][a];
            c.moveSize += std::fabs(v[n][a]) / size[a];
        }
    }
    c.absEdges = BoxEdges(q);
    c.moveEdges = BoxEdges(r);
    c.kind = 4;
    return c;
}

bool IsCornerFile(const std::vector<Record>& records) {
    int n = 0, faces = 0;
    double totalSize = 0, totalError = 0;
    bool hint = false;
    for (const Record& rec : records) {
        const Classification c = Classify(rec.map);
        if (c.kind == 3) return false;
        if (c.kind != 4) continue;
        if (!(c.absEdges == 12 && c.absError < c.moveSize)) return false;
        ++n;
        faces += c.faces;
        totalSize += c.moveSize;
        totalError += c.absError;
        if (c.moveEdges < 12 || c.absError <= 0.6 * c.moveSize) hint = true;
    }
    return n > 0 && totalError <= 0.8 * totalSize && hint && faces > 0;
}

V3 ShapeScale(const Record& rec) {
    V3 s;
    ReadVector(rec.map, "scale", s, 1);
    return {s[0] * rec.scale[0], s[1] * rec.scale[1], s[2] * rec.scale[2]};
}

bool BoxCorners(const VarType& map, const V3& s, bool before, Corners& out, V3& size) {
    V3 f, t;
    if (!ReadVector(map, "from", f, 0) || !ReadVector(map, "to", t, 0)) return false;
    const double e = Inflate(map);
    for (int n = 0; n < 8; ++n) {
        V3 v;
        ReadVector(map, VertKeys[n], v, 0);
        const int slot = Slot(Own[n]);
        for (int a = 0; a < 3; ++a)
            out[slot][a] = (Own[n][a] ? t[a] + e : f[a] - e) * s[a] + v[a] * (before ? s[a] : 1);
    }
    for (int a = 0; a < 3; ++a) size[a] = std::fabs((t[a] - f[a] + 2 * e) * s[a]);
    return true;
}

double Inversion(const VarType& map, const V3& s, bool before) {
    Corners c;
    V3 size;
    if (!BoxCorners(map, s, before, c, size)) return 0;
    double worst = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (size[axis] < 0.000000001) continue;
        for (int k = 0; k < 8; ++k)
            if (!(k & (1 << axis))) worst = std::max(worst, (c[k][axis] - c[k | (1 << axis)][axis]) / size[axis]);
    }
    return worst;
}

void CollapsedEdges(const VarType& map, const V3& s, int& after, int& beforeCount) {
    Corners a, b;
    V3 size;
    if (!BoxCorners(map, s, false, a, size) || !BoxCorners(map, s, true, b, size)) return;
    bool moved[8][3] = {};
    for (int n = 0; n < 8; ++n) {
        V3 v;
        ReadVector(map, VertKeys[n], v, 0);
        for (int ax = 0; ax < 3; ++ax) moved[Slot(Own[n])][ax] = std::fabs(v[ax]) >= 0.001;
    }
    for (int ax = 0; ax < 3; ++ax) {
        const double sa = std::fabs(s[ax]);
        if (sa < 0.000000001 || size[ax] / sa < 0.001) continue;
        for (int k = 0; k < 8; ++k) {
            if (k & (1 << ax)) continue;
            const int h = k | (1 << ax);
            const double la = std::fabs(a[h][ax] - a[k][ax]) / sa, lc = std::fabs(b[h][ax] - b[k][ax]) / sa;
            if (la < 0.001 && !(lc < 0.001)) ++after;
            else if (lc < 0.001 && !(la < 0.001) && moved[k][ax] && moved[h][ax]) ++beforeCount;
        }
    }
}

bool IsBeforeScaleFile(const std::vector<Record>& records) {
    bool afterFlag = false;
    int after = 0, before = 0;
    for (const Record& rec : records) {
        if (rec.hidden) continue;
        const Classification c = Classify(rec.map);
        if (c.kind != 3 && c.kind != 4) continue;
        const VarType type = Get(rec.map, "type");
        if (!(type.type == VarType::TString && type.ToStr().ToQString() == QLatin1String("block"))) continue;
        const V3 s = ShapeScale(rec);
        if (s[0] == 1 && s[1] == 1 && s[2] == 1) continue;
        if (Inversion(rec.map, s, true) > 0.05) return false;
        if (!afterFlag) afterFlag = Inversion(rec.map, s, false) > 0.05;
        CollapsedEdges(rec.map, s, after, before);
    }
    return afterFlag || (before >= 2 && after == 0);
}

int ShapeOrder(const Classification& c, bool corner, bool beforeScale) {
    switch (c.kind) {
        case 2: return c.code;
        case 3: return beforeScale ? 3 : 2;
        case 4: return corner ? 4 : beforeScale ? 3 : 2;
        default: return 0;
    }
}

// The eight own-order moves of a shape in convention 3 or 4.
bool Moves(const VarType& map, int code, const V3& s, Corners& moves) {
    if (code == 3) {
        for (int n = 0; n < 8; ++n) {
            V3 v;
            ReadVector(map, VertKeys[n], v, 0);
            for (int a = 0; a < 3; ++a) moves[n][a] = v[a] * s[a];
        }
        return true;
    }
    V3 f, t;
    if (!ReadVector(map, "from", f, 0) || !ReadVector(map, "to", t, 0)) return false;
    const double e = Inflate(map);
    for (int n = 0; n < 8; ++n) {
        V3 v;
        const bool readable = ReadVector(map, VertKeys[P[n] - 1], v, 0);
        for (int a = 0; a < 3; ++a) {
            const double corner = Own[n][a] ? t[a] + e : f[a] - e;
            const double point = readable ? (f[a] + t[a]) / 2 + v[a] : corner;
            moves[n][a] = (point - corner) * s[a];
        }
    }
    return true;
}

// Rewrites one shape's vertex keys into the program's own convention; 1 when
// it did.
int64_t ConvertShape(const Record& rec, bool corner, bool beforeScale) {
    const int code = ShapeOrder(Classify(rec.map), corner, beforeScale);
    const V3 s = ShapeScale(rec);
    const bool unit = s[0] == 1 && s[1] == 1 && s[2] == 1;
    if (!(code == 4 || (code == 3 && !unit))) return 0;
    Corners moves;
    if (!Moves(rec.map, code, s, moves)) return 0;
    const int64_t map = rec.map.ToInt();
    for (const char* key : VertKeys) {
        if (!ds_map_exists(map, VarType(key))) continue;
        const VarType old = ds_map_find_value(map, VarType(key));
        ds_map_delete(map, VarType(key));
        if (IsList(old)) ds_list_destroy(old.ToInt());
    }
    for (int n = 0; n < 8; ++n) {
        const int64_t list = ds_list_create();
        for (int a = 0; a < 3; ++a) ds_list_insert(list, a, VarType(moves[n][a]));
        ds_map_add_list(map, VarType(VertKeys[n]), list);
    }
    ds_map_delete(map, VarType("vertex_order"));
    ds_map_add(map, VarType("vertex_order"), VarType("tav"));
    return 1;
}

}  // namespace

int64_t model_vert_order_tav(const VarType& model) {
    const std::vector<Record> records = ShapeList(model);
    const bool corner = IsCornerFile(records);
    const bool beforeScale = corner ? false : IsBeforeScaleFile(records);
    int64_t count = 0;
    for (const Record& rec : records) count += ConvertShape(rec, corner, beforeScale);
    return count;
}

int64_t model_vert_order_mark(const VarType& model) {
    const std::vector<Record> records = ShapeList(model);
    const bool corner = IsCornerFile(records);
    const bool beforeScale = corner ? false : IsBeforeScaleFile(records);
    int64_t count = 0;
    for (const Record& rec : records) {
        const int code = ShapeOrder(Classify(rec.map), corner, beforeScale);
        if (code == 0 || Has(rec.map, "vertex_order")) continue;
        const char* name = code == 4 ? "pelkwork" : code == 3 ? "pelkwork_moves_before_scale" : "pelkwork_moves";
        ds_map_add(rec.map.ToInt(), VarType("vertex_order"), VarType(name));
        if (code != 2) ++count;
    }
    return count;
}

VarType model_vert_pelkwork_moves(const VarType& shape) {
    ArrType out;
    if (!IsMap(shape)) return VarType(out);
    const Classification c = Classify(shape);
    Corners moves;
    if (c.kind != 2 || (c.code != 3 && c.code != 4) || !Moves(shape, c.code, {1, 1, 1}, moves)) return VarType(out);
    for (const V3& m : moves) {
        ArrType point;
        for (double x : {m[0], m[2], m[1]}) point.Push(VarType(x));
        out.Push(VarType(point));
    }
    return VarType(out);
}

ZB_SCRIPT(model_vert_order_mark);
ZB_SCRIPT(model_vert_pelkwork_moves);
ZB_SCRIPT(model_vert_order_tav);

}  // namespace CppProject
