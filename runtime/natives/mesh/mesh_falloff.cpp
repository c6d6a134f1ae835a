// Proportional-falloff transforms: the state recorded at the start of a drag,
// the falloff weights and the re-computation of every vertex per apply.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <queue>

namespace CppProject {

namespace {

struct TransformState {
    MeshMatrix matrix{};
    MeshMatrix inverse{};
    std::vector<Vec3> start;
    std::vector<Vec3> start_world;
    std::vector<uint8_t> selected;
    std::vector<uint8_t> hidden;
    bool mirror = false;
    std::vector<int32_t> partners;
    std::array<std::vector<double>, 2> distances;
    std::array<bool, 2> distances_valid{false, false};
};

std::map<int64_t, TransformState>& TransformStates() {
    static std::map<int64_t, TransformState> states;
    return states;
}

// Exact nearest-neighbour distances to a point set through a k-d tree.
class PointTree {
public:
    explicit PointTree(std::vector<Vec3> points) : points_(std::move(points)) {
        index_.resize(points_.size());
        for (size_t i = 0; i < index_.size(); ++i) index_[i] = i;
        Build(0, index_.size(), 0);
    }
    double Nearest(Vec3 q) const {
        double best = 1e300;
        Search(0, index_.size(), 0, q, best);
        return std::sqrt(best);
    }

private:
    static double Axis(Vec3 p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
    void Build(size_t lo, size_t hi, int axis) {
        if (hi - lo <= 1) return;
        const size_t mid = (lo + hi) / 2;
        std::nth_element(index_.begin() + lo, index_.begin() + mid, index_.begin() + hi,
                         [&](size_t a, size_t b) { return Axis(points_[a], axis) < Axis(points_[b], axis); });
        Build(lo, mid, (axis + 1) % 3);
        Build(mid + 1, hi, (axis + 1) % 3);
    }
    void Search(size_t lo, size_t hi, int axis, Vec3 q, double& best) const {
        if (lo >= hi) return;
        const size_t mid = (lo + hi) / 2;
        const Vec3 p = points_[index_[mid]];
        const Vec3 d = p - q;
        best = std::min(best, Vec3Dot(d, d));
        const double delta = Axis(q, axis) - Axis(p, axis);
        const int next = (axis + 1) % 3;
        if (delta < 0) {
            Search(lo, mid, next, q, best);
            if (delta * delta < best) Search(mid + 1, hi, next, q, best);
        } else {
            Search(mid + 1, hi, next, q, best);
            if (delta * delta < best) Search(lo, mid, next, q, best);
        }
    }
    std::vector<Vec3> points_;
    std::vector<size_t> index_;
};

void ComputeFalloffDistances(EditMesh& mesh, TransformState& state, bool connected) {
    const size_t n = state.start.size();
    std::vector<double>& dist = state.distances[connected ? 1 : 0];
    dist.assign(n, 1e300);
    if (!connected) {
        std::vector<Vec3> seeds;
        for (size_t v = 0; v < n; ++v)
            if (state.selected[v]) seeds.push_back(state.start_world[v]);
        if (!seeds.empty()) {
            const PointTree tree(std::move(seeds));
            for (size_t v = 0; v < n; ++v)
                dist[v] = state.selected[v] ? 0.0 : state.hidden[v] ? 1e300 : tree.Nearest(state.start_world[v]);
        }
    } else {
        mesh.EnsureTopology();
        using Entry = std::pair<double, int32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        for (size_t v = 0; v < n; ++v)
            if (state.selected[v]) {
                dist[v] = 0.0;
                queue.push({0.0, int32_t(v)});
            }
        while (!queue.empty()) {
            const auto [d, v] = queue.top();
            queue.pop();
            if (d > dist[v]) continue;
            for (int32_t e : mesh.vert_edges[v]) {
                const int32_t o = mesh.edges[e].vert_a == v ? mesh.edges[e].vert_b : mesh.edges[e].vert_a;
                if (o < 0 || size_t(o) >= n || state.hidden[o]) continue;
                const double nd = d + Vec3Length(state.start_world[o] - state.start_world[v]);
                if (nd < dist[o]) {
                    dist[o] = nd;
                    queue.push({nd, o});
                }
            }
        }
    }
    state.distances_valid[connected ? 1 : 0] = true;
}

double RandomOf(int64_t seed) {
    uint32_t h = uint32_t(seed) * 0x9E3779B1u + 0x9E3779B9u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    h ^= h >> 16;
    return double(h & 0xFFFFFFu) / 16777215.0;
}

int64_t MirrorKey(double x) { return std::llround(std::clamp(x * 10000.0, -9.0e18, 9.0e18)); }

}  // namespace

double FalloffWeight(int32_t type, double d, int64_t seed) {
    d = std::clamp(d, 0.0, 1.0);
    switch (type) {
        case 0: return 1.0 - (3.0 - 2.0 * d) * d * d;
        case 1: return std::sqrt(std::max(1.0 - d * d, 0.0));
        case 2: return std::sqrt(1.0 - d);
        case 4: return (1.0 - d) * (1.0 - d);
        case 5: return 1.0;
        case 6: return (1.0 - d) * RandomOf(seed);
        default: return 1.0 - d;
    }
}

int32_t TransformBegin(int64_t id, const EditMesh& mesh, const MeshMatrix& matrix, bool mirror) {
    TransformState state;
    if (!InvertMatrix4(matrix, state.inverse)) return -1;
    state.matrix = matrix;
    const size_t n = mesh.verts.size();
    state.start.resize(n);
    state.start_world.resize(n);
    state.selected.resize(n);
    state.hidden.resize(n);
    int32_t count = 0;
    for (size_t v = 0; v < n; ++v) {
        state.start[v] = mesh.verts[v].Pos();
        state.start_world[v] = MeshMatrixApply(matrix, state.start[v]);
        state.hidden[v] = (mesh.verts[v].flags & FLAG_HIDDEN) ? 1 : 0;
        state.selected[v] = (mesh.verts[v].flags & FLAG_SELECTED) && !state.hidden[v] ? 1 : 0;
        count += state.selected[v];
    }
    state.mirror = mirror;
    if (mirror) {
        using Key = std::array<int64_t, 3>;
        std::map<Key, int32_t> owners;
        for (size_t v = 0; v < n; ++v) {
            const Vec3 p = state.start[v];
            owners.emplace(Key{MirrorKey(p.x), MirrorKey(p.y), MirrorKey(p.z)}, int32_t(v));
        }
        state.partners.assign(n, -1);
        for (size_t v = 0; v < n; ++v) {
            const Vec3 p = state.start[v];
            if (std::fabs(p.x) < 1e-4) {
                state.partners[v] = -2;
                continue;
            }
            auto it = owners.find(Key{MirrorKey(-p.x), MirrorKey(p.y), MirrorKey(p.z)});
            if (it != owners.end() && it->second != int32_t(v)) state.partners[v] = it->second;
        }
    }
    TransformStates()[id] = std::move(state);
    return count;
}

int32_t TransformApply(int64_t id, EditMesh& mesh, int32_t mode, const std::vector<double>& params, double radius,
                       int32_t falloff, bool connected) {
    auto found = TransformStates().find(id);
    if (found == TransformStates().end()) return 0;
    TransformState& state = found->second;
    const size_t n = state.start.size();
    if (mesh.verts.size() != n) return 0;
    auto param = [&](size_t i) { return i < params.size() ? params[i] : 0.0; };

    const bool falloff_on = radius > 0.0;
    const int slot = connected ? 1 : 0;
    if (falloff_on && !state.distances_valid[slot]) ComputeFalloffDistances(mesh, state, connected);
    for (size_t v = 0; v < n; ++v) mesh.verts[v].SetPos(state.start[v]);

    std::vector<double> weight(n, 0.0);
    for (size_t v = 0; v < n; ++v) {
        if (state.selected[v])
            weight[v] = 1.0;
        else if (falloff_on && !state.hidden[v] && state.distances[slot][v] < radius)
            weight[v] = FalloffWeight(falloff, state.distances[slot][v] / radius, int64_t(v));
    }

    const Vec3 axis{param(0), param(1), param(2)};
    const double axis_len = Vec3Length(axis);
    std::vector<uint8_t> moved(n, 0);
    int32_t count = 0;
    for (size_t v = 0; v < n; ++v) {
        const double w = weight[v];
        if (!(w > 0.0)) continue;
        Vec3 p = state.start_world[v];
        if (mode == 0) {
            p = p + Vec3{param(0), param(1), param(2)} * w;
        } else if (mode == 1) {
            if (axis_len > 1e-12) {
                const Vec3 k = axis * (1.0 / axis_len), c{param(4), param(5), param(6)};
                const double theta = w * (params.size() >= 4 ? param(3) : 0.0) * M_PI / 180.0;
                const Vec3 d = p - c;
                p = c + d * std::cos(theta) + Vec3Cross(k, d) * std::sin(theta) +
                    k * (Vec3Dot(k, d) * (1.0 - std::cos(theta)));
            }
        } else {
            const Vec3 c{param(3), param(4), param(5)};
            p = {((param(0) - 1) * w + 1) * (p.x - c.x) + c.x, ((param(1) - 1) * w + 1) * (p.y - c.y) + c.y,
                 ((param(2) - 1) * w + 1) * (p.z - c.z) + c.z};
        }
        mesh.verts[v].SetPos(MeshMatrixApply(state.inverse, p));
        moved[v] = 1;
        ++count;
    }

    if (state.mirror && state.partners.size() == n) {
        for (size_t j = 0; j < n; ++j) {
            if (!moved[j]) continue;
            const int32_t q = state.partners[j];
            if (q == -2) {
                mesh.verts[j].x = 0.0;
            } else if (q >= 0 && !(weight[q] > 0.0) && !state.hidden[q]) {
                mesh.verts[q].SetPos({-mesh.verts[j].x, mesh.verts[j].y, mesh.verts[j].z});
            }
        }
    }
    if (count > 0) mesh.ClearCustomNormals();
    mesh.projection_valid = 0;
    return count;
}

bool TransformEnd(int64_t id) { return TransformStates().erase(id) > 0; }

}  // namespace CppProject
