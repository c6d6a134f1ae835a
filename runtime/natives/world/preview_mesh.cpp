// The world preview's meshes: the visible faces of each section, greedy
// quads per chunk part, and the region's edges, merge, upload and progress.
#include "runtime/core/string_type.h"
#include "runtime/log/log.h"
#include "runtime/natives/world/chunk.h"
#include "runtime/natives/world/region.h"
#include "runtime/natives/world/section.h"
#include "runtime/natives/world/world_folder.h"
#include "runtime/natives/world/world_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace CppProject {

namespace {

constexpr int kShade[6] = {15, 18, 26, 10, 15, 12};
// Per face: U, V and the four corners as offsets scaled by the quad's size.
constexpr int kU[6][3] = {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
constexpr int kV[6][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
constexpr int kCorner[6][4][3] = {
    {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
    {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}},
    {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}};

const BlockStyle& StyleOf(uint16_t index) {
    static const BlockStyle air;
    const WorldTables& w = WorldBlockTables();
    return index < w.blockStyles.size() ? w.blockStyles[index] : air;
}

uint8_t FlagsOf(uint16_t index) {
    const WorldTables& w = WorldBlockTables();
    return index < w.styleFlags.size() ? w.styleFlags[index] : 0;
}

}  // namespace

// ---------------------------------------------------------------- faces

void Section::BuildPreviewFaces(bool follow, BlockPos first, BlockPos last) {
    if (!chunk || mode != Preview) return;
    const WorldTables& w = WorldBlockTables();
    const uint16_t water = w.effectiveStyles.value(StringType::FromCStr("water"), 0);
    const bool perBlock = styles.size != 0;
    const int64_t zStride = chunk->dx, yStride = chunk->dx * chunk->dz;
    for (int64_t x = first.x; x < last.x; ++x)
        for (int64_t y = 0; y < 16; ++y)
            for (int64_t z = first.z; z < last.z; ++z) {
                const int64_t d = x + 16 * z + 256 * y;
                uint16_t style;
                uint8_t e;
                if (perBlock) {
                    style = styles[d];
                    e = states[d];
                } else {
                    if (x >= 1 && x <= 14 && y >= 1 && y <= 14 && z >= 1 && z <= 14) continue;
                    style = uniformStyle;
                    e = uniformState;
                }
                if ((e & 0x40) && !(e & 0x10)) {
                    style = water;
                    e = FlagsOf(water);
                } else if (!(e & 0x10)) {
                    continue;
                } else if (skipBedrock && style == w.bedrockStyle && style != 0) {
                    continue;
                }
                Chunk::MeshPass& pass = chunk->passes[(e & 0x20) ? 0 : 1];
                Heap<Chunk::FaceData>& faces = pass.faces[size_t(index)];
                if (faces.size == 0) continue;
                Chunk::FaceData& slot = faces[(z - first.z) * zStride + y * yStride + (x - first.x)];
                const BlockStyle& s = StyleOf(style);
                int64_t biome = 0;
                if (s.tint != 0) biome = biomes.size ? biomes[d] : uniformBiome;
                const int64_t n[6][3] = {{x + 1, y, z}, {x - 1, y, z}, {x, y + 1, z},
                                         {x, y - 1, z}, {x, y, z + 1}, {x, y, z - 1}};
                for (int j = 0; j < 6; ++j) {
                    const BlockPos q{n[j][0], n[j][1], n[j][2]};
                    const uint8_t D = PreviewStateAt(q, follow);
                    if ((D & 0x20) || (!(e & 0x20) && (D & 0x50))) continue;
                    const int64_t colour = (j == 2 ? s.colorA : s.colorB) + biome;
                    const double bright = std::min(37.0, 2.5 * (D & 15)) + std::max<int>(e & 15, kShade[j]);
                    slot.face[j] = int32_t(colour << 6 | (int64_t(std::floor(bright)) & 255));
                }
            }
}

// ---------------------------------------------------------------- chunk parts

Chunk::FaceData* Chunk::FaceAt(int pass, int64_t x, int64_t y, int64_t z) {
    if (x < xStart || x >= xStart + dx || z < zStart || z >= zStart + dz || y < 0 || y >= 384) return nullptr;
    Heap<FaceData>& faces = passes[pass].faces[size_t(y / 16)];
    if (faces.size == 0) return nullptr;
    return &faces[(y % 16) * dx * dz + (z - zStart) * dx + (x - xStart)];
}

void Chunk::AddQuad(int pass, int face, int64_t x, int64_t y, int64_t z) {
    FaceData* start = FaceAt(pass, x, y, z);
    const int32_t w = start ? start->face[face] : 0;
    if (w == 0) return;
    start->face[face] = 0;
    const int* u = kU[face];
    const int* v = kV[face];
    int64_t length = 1;
    for (; length < 16; ++length) {
        FaceData* f = FaceAt(pass, x + length * u[0], y + length * u[1], z + length * u[2]);
        if (!f || f->face[face] != w) break;
        f->face[face] = 0;
    }
    int64_t rows = 1;
    for (; rows < 16; ++rows) {
        bool whole = true;
        for (int64_t k = 0; k < length && whole; ++k) {
            FaceData* f = FaceAt(pass, x + rows * v[0] + k * u[0], y + rows * v[1] + k * u[1], z + rows * v[2] + k * u[2]);
            whole = f && f->face[face] == w;
        }
        if (!whole) break;
        for (int64_t k = 0; k < length; ++k)
            FaceAt(pass, x + rows * v[0] + k * u[0], y + rows * v[1] + k * u[1], z + rows * v[2] + k * u[2])->face[face] = 0;
    }
    // Extent per axis + 1 (1 along the normal).
    const int64_t size[3] = {1 + (length - 1) * u[0] + (rows - 1) * v[0], 1 + (length - 1) * u[1] + (rows - 1) * v[1],
                             1 + (length - 1) * u[2] + (rows - 1) * v[2]};
    MeshPass& p = passes[pass];
    uint32_t corners[4];
    for (int c = 0; c < 4; ++c) {
        const int64_t cx = x + kCorner[face][c][0] * size[0], cy = y + kCorner[face][c][1] * size[1],
                      cz = z + kCorner[face][c][2] * size[2];
        Heap<VertexData>& grid = p.grids[size_t(cy / 16)];
        VertexData* point = grid.size ? &grid[(cy % 16) * (dx + 1) * (dz + 1) + (cz - zStart) * (dx + 1) + (cx - xStart)]
                                      : nullptr;
        if (point && point->value == w) {
            corners[c] = point->index;
            continue;
        }
        const uint32_t made = uint32_t(p.vertices.size());
        p.vertices.push_back(WorldVertex::Make(origin.x + cx, origin.y + cy, origin.z + cz, uint32_t(w)));
        if (point && point->value == 0) *point = {w, made};
        corners[c] = made;
    }
    p.indices.insert(p.indices.end(), {corners[0], corners[1], corners[2], corners[2], corners[3], corners[0]});
}

void Chunk::BuildMeshPart(int64_t part) {
    const int64_t x0 = atWestEdge ? 1 : 0, x1 = atEastEdge ? 15 : 16;
    const int64_t z0 = atNorthEdge ? 1 : 0, z1 = atSouthEdge ? 15 : 16;
    int64_t xs = x0, xe = x1, zs = z0, ze = z1;
    switch (part) {
    case 0: break;
    case 1: if (!atEastEdge) return; xs = 15, xe = 16; break;
    case 2: if (!atWestEdge) return; xs = 0, xe = 1; break;
    case 3: if (!atSouthEdge) return; zs = 15, ze = 16; break;
    case 4: if (!atNorthEdge) return; zs = 0, ze = 1; break;
    case 5: if (!atWestEdge || !atNorthEdge) return; xs = 0, xe = 1, zs = 0, ze = 1; break;
    case 6: if (!atEastEdge || !atNorthEdge) return; xs = 15, xe = 16, zs = 0, ze = 1; break;
    case 7: if (!atEastEdge || !atSouthEdge) return; xs = 15, xe = 16, zs = 15, ze = 16; break;
    case 8: if (!atWestEdge || !atSouthEdge) return; xs = 0, xe = 1, zs = 15, ze = 16; break;
    default: return;
    }
    xStart = xs;
    zStart = zs;
    dx = xe - xs;
    dz = ze - zs;
    if (dx <= 0 || dz <= 0) return;
    const int64_t points = 16 * (dx + 1) * (dz + 1);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t j = 0; j < 25; ++j) {
            const Section* s = sections[j];
            if (!s || s->mode != Section::Preview || !s->hasBlocks || (pass == 1 && !s->seeThrough)) continue;
            passes[pass].faces[j].Alloc(16 * dx * dz, true);
            if (passes[pass].grids[j].size != points) passes[pass].grids[j].Alloc(points, true);
            passes[pass].grids[j + 1].Alloc(points, true);
        }
    for (Section* s : sections)
        if (s && s->mode == Section::Preview && s->hasBlocks) s->ExtractFaces(part != 0, {xs, 0, zs}, {xe, 16, ze});
    for (int pass = 0; pass < 2; ++pass) {
        MeshPass& p = passes[pass];
        if (p.vertices.capacity() < 8192) p.vertices.reserve(8192);
        if (p.indices.capacity() < 4096) p.indices.reserve(4096);
        for (int64_t j = 0; j < 25; ++j) {
            if (p.faces[size_t(j)].size == 0) continue;
            const int64_t y0 = j * 16;
            for (int64_t x = xs; x < xe; ++x)
                for (int64_t y = y0; y < y0 + 16; ++y)
                    for (int64_t z = zs; z < ze; ++z) {
                        AddQuad(pass, 0, x, y, z);
                        AddQuad(pass, 1, x, y, z);
                    }
            for (int64_t y = y0; y < y0 + 16; ++y)
                for (int64_t z = zs; z < ze; ++z)
                    for (int64_t x = xs; x < xe; ++x) {
                        AddQuad(pass, 2, x, y, z);
                        AddQuad(pass, 3, x, y, z);
                    }
            for (int64_t z = zs; z < ze; ++z)
                for (int64_t y = y0; y < y0 + 16; ++y)
                    for (int64_t x = xs; x < xe; ++x) {
                        AddQuad(pass, 4, x, y, z);
                        AddQuad(pass, 5, x, y, z);
                    }
        }
        for (auto& f : p.faces) f.Alloc(0);
        for (auto& g : p.grids) g.Alloc(0);
    }
}

void Chunk::ReleaseSectionData() {
    const bool onEdge = atWestEdge || atEastEdge || atNorthEdge || atSouthEdge;
    if (onEdge && region && region->edgeCount < 9) return;
    for (Section* s : sections) {
        if (!s) continue;
        s->styles.Alloc(0);
        s->states.Alloc(0);
        s->biomes.Alloc(0);
    }
}

// ---------------------------------------------------------------- regions

Region* Region::Find(int64_t rx, int64_t rz, uint32_t state) {
    for (const auto& r : World::Regions())
        if (r->x == rx && r->z == rz && r->loadState.load() == state) return r.get();
    return nullptr;
}

void Region::BuildEdge(int64_t p) {
    if (p < 0 || p > 8 || edgesBuilt[size_t(p)]) return;
    StringType::BeginOmp();
#pragma omp parallel for schedule(dynamic, 1)
    for (int64_t i = 0; i < 1024; ++i) {
        Chunk* c = chunks[size_t(i)];
        if (!c || c->failed) continue;
        c->BuildMeshPart(p);
        chunkStages[size_t(i)] = 2;
    }
    StringType::EndOmp();
    meshState = 1;
    edgesBuilt[size_t(p)] = true;
    ++edgeCount;
}

void Region::SetNeighbour(int64_t slot, Region* region) {
    if (slot < 0 || slot > 3) return;
    neighbours[size_t(slot)] = region;
    // The border facing the neighbour, then the corners it completes.
    static const int64_t kBuild[4][5] = {
        {1, 6, 3, 7, 2},  // +x: 1, 6 with -z (slot 3), 7 with +z (slot 2)
        {2, 5, 3, 8, 2},  // -x: 2, 5 with -z, 8 with +z
        {3, 8, 1, 7, 0},  // +z: 3, 8 with -x (slot 1), 7 with +x (slot 0)
        {4, 5, 1, 6, 0},  // -z: 4, 5 with -x, 6 with +x
    };
    const int64_t* b = kBuild[slot];
    BuildEdge(b[0]);
    if (neighbours[size_t(b[2])]) BuildEdge(b[1]);
    if (neighbours[size_t(b[4])]) BuildEdge(b[3]);
}

void Region::JoinNeighbours() {
    BuildEdge(0);
    const struct {
        int64_t dx, dz, mine, theirs;
    } sides[4] = {{1, 0, 0, 1}, {-1, 0, 1, 0}, {0, 1, 2, 3}, {0, -1, 3, 2}};
    for (const auto& s : sides) {
        Region* other = Find(x + s.dx, z + s.dz, 3);
        if (!other || other == this) continue;
        other->SetNeighbour(s.theirs, this);
        SetNeighbour(s.mine, other);
    }
}

void Region::MergeMeshes() {
    if (uploading) return;
    for (int pi = 0; pi < 2; ++pi) {
        Pass& pass = passes[pi];
        pass.merged = true;
        for (Chunk* c : chunks) {
            if (!c) continue;
            Chunk::MeshPass& cp = c->passes[pi];
            cp.vertexBase = pass.vertexTotal;
            cp.indexBase = pass.indexTotal;
            if (!cp.indices.empty()) {
                pass.vertexTotal += int64_t(cp.vertices.size());
                pass.indexTotal += int64_t(cp.indices.size());
                pass.hasData = true;
            }
        }
        if (pass.hasData) {  // grown once, so the parallel copies below write disjoint ranges
            if (pass.mesh.vertices.size < pass.vertexTotal) pass.mesh.vertices.Alloc(pass.vertexTotal);
            if (pass.mesh.indices.size < pass.indexTotal) pass.mesh.indices.Alloc(pass.indexTotal);
        }
#pragma omp parallel for schedule(dynamic, 1)
        for (int64_t i = 0; i < 1024; ++i) {
            Chunk* c = chunks[size_t(i)];
            if (!c) continue;
            Chunk::MeshPass& cp = c->passes[pi];
            if (!cp.indices.empty()) {
                std::memcpy(pass.mesh.vertices.data + cp.vertexBase, cp.vertices.data(), cp.vertices.size() * sizeof(WorldVertex));
                unsigned int* out = pass.mesh.indices.data + cp.indexBase;
                for (size_t k = 0; k < cp.indices.size(); ++k) out[k] = cp.indices[k] + uint32_t(cp.vertexBase);
            }
            std::vector<WorldVertex>().swap(cp.vertices);
            std::vector<uint32_t>().swap(cp.indices);
            if (chunkStages[size_t(i)] == 2) chunkStages[size_t(i)] = 3;
        }
    }
    for (Chunk* c : chunks)
        if (c) c->ReleaseSectionData();
    meshState = 2;
}

void Region::UploadMeshes() {
    uploading = true;
    for (Pass& pass : passes) {
        if (!pass.hasData) continue;
        if (pass.mesh.HasBuffers()) pass.mesh.Release(false);
        pass.mesh.vertexCount = pass.vertexTotal;
        pass.mesh.indexCount = pass.indexTotal;
        pass.boxMin = {double(x * 512), -64.0, double(z * 512)};
        pass.boxMax = {double(x * 512 + 512), 320.0, double(z * 512 + 512)};
        pass.boundsFlag = false;
        pass.mesh.CreateBuffers(edgeCount == 9);
        pass.hasData = false;
    }
    meshState = 3;
    uploading = false;
}

double Region::Progress() {
    // A region whose file could not be read is done: the preview must not
    // wait for it.
    if (loadState.load() == 2) rawProgress = 1;
    if (chunksRead != 0 && rawProgress < 1) {
        int64_t sum = 0;
        for (int32_t s : chunkStages) sum += s;
        rawProgress = double(sum) / double(3 * chunksRead);
    }
    progress += (rawProgress - progress) * 0.5;
    return progress;
}

PreviewState Region::GetPreviewState(BlockPos p, bool follow) const {
    if (p.y >= 320) return 15;
    if (p.y < -64) return 48;
    if (follow) {
        const struct {
            bool outside;
            int slot;
            BlockPos at;
            int line;
        } sides[4] = {{p.x >= 512, 0, {0, p.y, p.z}, 538},
                      {p.x < 0, 1, {511, p.y, p.z}, 544},
                      {p.z >= 512, 2, {p.x, p.y, 0}, 552},
                      {p.z < 0, 3, {p.x, p.y, 511}, 558}};
        for (const auto& s : sides) {
            if (!s.outside) continue;
            if (const Region* n = neighbours[size_t(s.slot)]) return n->GetPreviewState(s.at, false);
            LogWarningAt(QStringLiteral("Region: IsSolid out of bounds"), "CppProject::Region::GetPreviewState", s.line);
            return 48;
        }
    }
    if (p.x < 0 || p.x > 511 || p.z < 0 || p.z > 511) return 48;
    const Section* s = sections[size_t((p.x >> 4) + 32 * (p.z >> 4) + 1024 * ((p.y >> 4) + 4))];
    if (!s) return 48;
    if (s->styles.size) return s->states[(p.x & 15) + 16 * (p.z & 15) + 256 * (p.y & 15)];
    return s->uniformState;
}

}  // namespace CppProject
