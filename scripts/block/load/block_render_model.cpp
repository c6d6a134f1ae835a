// Block render models: a model file turned by a variant's rotation into
// elements whose faces are bound to block sheet slots, with the side
// summaries that neighbour culling reads; and the face texture look-up.
#include "scripts/block/load/block_load.h"

#include "runtime/builtins/core/point_scripts.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "scripts/math/math.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace CppProject {

using namespace McKit;

int64_t block_load_reported = -4;
int64_t block_texture_missing = -4;

namespace {

constexpr double CornerLimit = 15.99609375;  // 16 - 1/256
// "#" references that refer to each other end as unknown after this many steps.
constexpr int ReferenceSteps = 32;

int64_t Length(const VarType& v) { return v.type == VarType::TArray ? v.Arr()->length : 0; }

// A flag argument: a text, or a number above 0.
bool Flag(const VarType& v) { return v.type == VarType::TString || (v.IsNumeric() && v.ToReal() > 0); }

double Snap(double v, double step) { return std::round(v / step) * step; }

VecType Point(const VarType& v) {
    VecType out;
    v.ToVec(out);
    return out;
}

MatrixType Mat(const VarType& v) {
    MatrixType m;
    v.ToMat(m);
    return m;
}

// A point of 2 turned about a centre, in the sense of matrix_create's Z
// rotation.
VecType TurnUv(const VecType& p, double degrees, const VecType& centre) {
    const VecType turned = point3D_mul_matrix(VecType(p.v[0] - centre.v[0], p.v[1] - centre.v[1], 0),
                                              Mat(matrix_create(VecType(0, 0, 0), VecType(0, 0, degrees), VecType(1, 1, 1))));
    return VecType(turned.v[0] + centre.v[0], turned.v[1] + centre.v[1]);
}

// The per-direction scalar members of an element face and of a model side.
struct FaceMembers {
    VarType obj_block_render_element::*exists;
    VarType obj_block_render_element::*tint;
    int64_t obj_block_render_element::*depth;
    int64_t obj_block_render_element::*blend;
    VarType obj_block_render_element::*vbuffer;
    bool obj_block_render_element::*edge;
    double obj_block_render_element::*uv[8];
};
#define ZB_FACE(n)                                                                                                      \
    FaceMembers {                                                                                                       \
        &obj_block_render_element::face##n##_cull, &obj_block_render_element::face##n##_texture,                        \
            &obj_block_render_element::face##n##_color_key, &obj_block_render_element::face##n##_color_index,           \
            &obj_block_render_element::face##n##_color, &obj_block_render_element::face##n##_flag,                      \
        {                                                                                                               \
            &obj_block_render_element::face##n##_uv0, &obj_block_render_element::face##n##_uv1,                         \
                &obj_block_render_element::face##n##_uv2, &obj_block_render_element::face##n##_uv3,                     \
                &obj_block_render_element::face##n##_uv4, &obj_block_render_element::face##n##_uv5,                     \
                &obj_block_render_element::face##n##_uv6, &obj_block_render_element::face##n##_uv7                      \
        }                                                                                                               \
    }
const FaceMembers Faces[6] = {ZB_FACE(0), ZB_FACE(1), ZB_FACE(2), ZB_FACE(3), ZB_FACE(4), ZB_FACE(5)};
#undef ZB_FACE

struct SideMembers {
    bool obj_block_render_model::*full;
    VarType obj_block_render_model::*from;
    VarType obj_block_render_model::*to;
    int64_t obj_block_render_model::*depth;
};
#define ZB_SIDE(n)                                                                                                     \
    SideMembers {                                                                                                      \
        &obj_block_render_model::dir##n##_full, &obj_block_render_model::dir##n##_cover_start,                        \
            &obj_block_render_model::dir##n##_cover_end, &obj_block_render_model::dir##n##_side_slot                  \
    }
const SideMembers Sides[6] = {ZB_SIDE(0), ZB_SIDE(1), ZB_SIDE(2), ZB_SIDE(3), ZB_SIDE(4), ZB_SIDE(5)};
#undef ZB_SIDE

// The working values of one element while it is built, by final direction.
struct WorkFace {
    bool exists = false;
    std::array<VecType, 4> uv;
    VarType tint = VarType(int64_t(-1));
    int64_t depth = 0, blend = 0;
    VarType vbuffer = VarType(int64_t(-4));
    bool edge = false;
};

// The sheet place of a resolved face: offset and size in pixels.
struct SheetPlace {
    VecType offset, size;
};

const char* const BlendNames[] = {"grass",        "foliage",        "dry_foliage",   "oak_leaves",
                                  "spruce_leaves", "birch_leaves",  "jungle_leaves", "acacia_leaves",
                                  "dark_oak_leaves", "mangrove_leaves"};

bool SlotMapsCurrent(const obj_minecraft_assets& set) {
    return block_slot_maps_valid && block_slot_map_size == ListSize(set.block_texture_list) &&
           block_animated_slot_map_size == ListSize(set.block_texture_ani_list);
}

// Resolves the texture reference of one face at final direction t into
// `face`; false when the face is dropped.
bool ResolveFace(QString tex, int64_t textureMap, bool opaque, const VarType& stateFile, WorkFace& face,
                 SheetPlace& place) {
    for (int step = 0; tex.startsWith(QLatin1Char('#')); ++step) {
        tex.remove(0, 1);
        const VarType next = MapGet(VarType(textureMap), VarType(Str(tex)));
        if (next.type == VarType::TUndefined || step >= ReferenceSteps) {
            const VarType reported = VarType(Str(QStringLiteral("#") + tex));
            if (!ds_map_exists(EnsureMap(block_load_reported), reported)) {
                ds_map_add(block_load_reported, reported, VarType(true));
                Log({VarType("Could not find block texture"), VarType(Str(tex))});
            }
            return false;
        }
        tex = Text(next);
    }
    if (tex == QLatin1String("all")) {
        const VarType all = MapGet(VarType(textureMap), "all");
        if (all.type == VarType::TUndefined) {
            Log({VarType("Could not find block texture"), VarType("all")});
            return false;
        }
        tex = Text(all);
    }
    if (tex.isEmpty()) return false;
    face.tint = VarType(int64_t(-1));
    face.vbuffer = VarType(int64_t(-4));

    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set) FatalError(QStringLiteral("block_load_render_model: no Minecraft asset set is loaded"));
    const bool current = SlotMapsCurrent(*set);
    const VarType staticList = set->block_texture_list, animatedList = set->block_texture_ani_list;
    const int64_t staticMap = current ? block_slot_map : -1, animatedMap = current ? block_animated_slot_map : -1;
    const struct {
        bool animated;
        const char* marker;
    } order[] = {{false, " opaque"}, {false, " noalpha"}, {false, " nocull"}, {false, ""},
                 {true, ""},         {true, " noalpha"},  {true, " opaque"},  {true, " nocull"}};
    int64_t slot = -1;
    bool animated = false;
    for (size_t i = opaque ? 0 : 1; i < std::size(order) && slot < 0; ++i) {
        const VarType name = VarType(Str(tex + QLatin1String(order[i].marker)));
        slot = int64_t(order[i].animated ? block_texture_slot_find(animatedList, animatedMap, name)
                                         : block_texture_slot_find(staticList, staticMap, name));
        animated = order[i].animated;
    }
    if (slot < 0) {
        if (auto* file = InstanceOf<obj_block_load_state_file>(stateFile)) {
            const VarType entry = VarType(Str(Text(file->name) + QLatin1Char(' ') + tex));
            const int64_t list = EnsureList(block_texture_missing);
            if (ds_list_find_index(list, entry) < 0) DsFindList(VarType(list))->Append(entry);
        }
        return false;
    }

    auto* res = InstanceOf<obj_resource>(VarType(minecraft_resource));
    const VarType color = MapGet(set->block_texture_color_map, VarType(Str(tex)));
    double w, h;
    if (!animated) {
        face.depth = res ? ListAt(VarType(res->block_sheet_depth_list), slot).ToInt() : 0;
        face.blend = 0;
        if (color.IsPlainNumber()) face.tint = color;
        else if (color.type == VarType::TString)
            for (int i = 0; i < int(std::size(BlendNames)); ++i)
                if (Text(color) == QLatin1String(BlendNames[i])) face.blend = 2 + i;
        w = block_sheet_size.Value(0).ToReal();
        h = block_sheet_size.Value(1).ToReal();
    } else {
        face.depth = res ? ListAt(VarType(res->block_sheet_ani_depth_list), slot).ToInt() : 0;
        face.blend = color.type == VarType::TString && Text(color) == QLatin1String("water") ? 12 : 1;
        w = block_animated_sheet_size.Value(0).ToReal();
        h = block_animated_sheet_size.Value(1).ToReal();
    }
    if (!(w > 0) || !(h > 0)) FatalError(QStringLiteral("block_load_render_model: the block sheet size is not set"));
    place.offset = VecType(std::fmod(double(slot), w) * 16, std::trunc(double(slot) / w) * 16);
    place.size = VecType(w * 16, h * 16);
    return true;
}

// The corners of a face without its own uv, from the box, by final direction.
std::array<VecType, 4> BoxCorners(int t, const VecType& f, const VecType& o) {
    const double fx = f.v[0], fy = f.v[1], fz = f.v[2], tx = o.v[0], ty = o.v[1], tz = o.v[2];
    switch (t) {
        case 0: return {VecType(16 - ty, 16 - tz), VecType(16 - fy, 16 - tz), VecType(16 - fy, 16 - fz), VecType(16 - ty, 16 - fz)};
        case 1: return {VecType(fy, 16 - tz), VecType(ty, 16 - tz), VecType(ty, 16 - fz), VecType(fy, 16 - fz)};
        case 2: return {VecType(fx, 16 - tz), VecType(tx, 16 - tz), VecType(tx, 16 - fz), VecType(fx, 16 - fz)};
        case 3: return {VecType(16 - tx, 16 - tz), VecType(16 - fx, 16 - tz), VecType(16 - fx, 16 - fz), VecType(16 - tx, 16 - fz)};
        case 4: return {VecType(fx, fy), VecType(tx, fy), VecType(tx, ty), VecType(fx, ty)};
        default: return {VecType(fx, 16 - ty), VecType(tx, 16 - ty), VecType(tx, 16 - fy), VecType(fx, 16 - fy)};
    }
}

}  // namespace

BlockVariantTurn block_variant_turn(const VecType& rotation, const VecType& size) {
    BlockVariantTurn turn{{0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}};
    auto& P = turn.direction;
    auto& U = turn.uvlock;
    double yr = rotation.v[2];
    if ((size.v[0] < 0 || size.v[1] < 0) && size.v[2] > 0) yr = mod_fix(-yr, 360);
    for (int i = 0; i < int(std::trunc(yr / 90)); ++i) P = {P[2], P[3], P[1], P[0], P[4], P[5]};
    const double xr = rotation.v[0];
    for (int i = 0; i < int(std::trunc(xr / 90)); ++i) P = {P[0], P[1], P[4], P[5], P[3], P[2]};
    switch (int64_t(std::trunc(xr))) {
        case 0: U[4] = yr; U[5] = -yr; break;
        case 90: U[P[0]] = 90; U[P[1]] = -90; U[P[4]] = 180; U[4] = yr; U[5] = 180 - yr; break;
        case 180: U[0] = U[1] = U[2] = U[3] = 180; U[4] = yr; U[5] = -yr; break;
        case 270: U[P[0]] = -90; U[P[1]] = 90; U[P[5]] = 180; U[4] = yr + 180; U[5] = -yr; break;
        default: break;
    }
    return turn;
}

int64_t block_load_render_model(ScriptScope scope, const VarType& model, const VecType& rotation, const VarType& uvlock,
                                bool opaque, const VarType& weight, int64_t res) {
    if (res != -4)
        FatalError(QStringLiteral("block_load_render_model: render models of a resource's block model are not built yet"));
    // The state file of the calling variant or multipart case.
    VarType stateFile = VarType(int64_t(-4));
    if (scope.self && scope.self->index == obj_block_load_variant::TypeNumber)
        stateFile = VarType(static_cast<obj_block_load_variant*>(scope.self)->block_render_model);
    else if (scope.self && scope.self->index == obj_block_load_multipart_case::TypeNumber)
        stateFile = VarType(static_cast<obj_block_load_multipart_case*>(scope.self)->block_render_model);
    const bool lock = Flag(uvlock);

    const bool turned = rotation.v[0] > 0 || rotation.v[2] > 0;
    const VarType R = turned ? matrix_multiply(Mat(matrix_create(VecType(-8, -8, -8), VecType(0, 0, 0), VecType(1, 1, 1))),
                                               Mat(matrix_create(VecType(8, 8, 8), VecType(-rotation.v[0], 0, -rotation.v[2]),
                                                                 VecType(1, 1, 1))))
                             : matrix_build(0, 0, 0, 0, 0, 0, 1, 1, 1);

    auto* m = new obj_block_render_model();
    m->model_index = Length(block_render_models);
    block_render_models[m->model_index] = VarType(m->id);

    // Texture variables, the nearest file winning, and the element source.
    const int64_t textures = ds_string_map_create();
    obj_block_load_model_file* source = nullptr;
    for (auto* f = InstanceOf<obj_block_load_model_file>(model); f; f = InstanceOf<obj_block_load_model_file>(f->parent)) {
        for (const VarType& key : MapKeys(VarType(f->texture_var_map)))
            if (!ds_map_exists(textures, key)) ds_map_add(textures, key, MapGet(VarType(f->texture_var_map), key));
        if (!source && f->element_amount > 0) source = f;
    }

    m->emissive = m->random_offset = m->random_offset_xz = VarType(int64_t(0));
    m->offset_x = m->offset_y = m->offset_z = 0;
    m->model_weight = weight;
    ArrType full, fullFrom, fullTo, fullDepth;
    for (int d = 0; d < 6; ++d) {
        full.Push(VarType(false));
        fullFrom.Push(VarType(int64_t(-4)));
        fullTo.Push(VarType(int64_t(-4)));
        fullDepth.Push(VarType(int64_t(-4)));
    }
    m->tint_texture = VarType(int64_t(-4));
    m->tint_color = VarType(int64_t(0));
    m->tint_texture_alt = VarType(int64_t(-4));
    m->tint_color_alt = VarType(int64_t(0));
    m->tint_name = StringType();
    m->element_amount = 0;
    m->opaque_model = 0;

    for (int64_t i = 0; source && i < source->element_amount; ++i) {
        auto* E = InstanceOf<obj_block_load_element>(source->elements[i]);
        if (!E) continue;
        auto* el = new obj_block_render_element();
        VecType from = Point(E->from_scaled), to = Point(E->to_scaled);
        const VecType size = Point(E->size);
        el->light_emission = E->light_emission;
        el->has_rotation = E->has_rotation;
        BlockVariantTurn turn{{0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}};
        if (E->has_rotation) {
            el->matrix = matrix_multiply(Mat(E->matrix), Mat(R));
        } else if (turned) {
            const VecType a = point3D_mul_matrix(from, Mat(R)), b = point3D_mul_matrix(to, Mat(R));
            for (int k = 0; k < 3; ++k) {
                from.v[k] = Snap(std::min(a.v[k], b.v[k]), 0.002);
                to.v[k] = Snap(std::max(a.v[k], b.v[k]), 0.002);
            }
            if (std::abs(E->element_order) > 0)
                for (int k = 0; k < 3; ++k)
                    if (!(size.v[k] > 0)) std::swap(from.v[k], to.v[k]);
            turn = block_variant_turn(rotation, size);
        }
        el->from_scaled = VarType(from);
        el->to_scaled = VarType(to);

        std::array<WorkFace, 6> work;
        for (int d = 0; d < 6; ++d) {
            const int t = turn.direction[d];
            WorkFace& face = work[t];
            face.exists = E->face_present[d].ToBool();
            if (!face.exists) continue;
            double r = E->face_rotation[d].ToReal();
            if (!lock) r += mod_fix(turn.uvlock[t], 360);
            std::array<VecType, 4> c;
            if (E->face_uv_given[d].ToBool()) {
                VecType p = Point(E->face_uv_from[d]), q = Point(E->face_uv_to[d]);
                if (lock && turn.uvlock[t] != 0) {
                    const VecType a = TurnUv(p, -turn.uvlock[t], VecType(8, 8)), b = TurnUv(q, -turn.uvlock[t], VecType(8, 8));
                    p = VecType(Snap(std::min(a.v[0], b.v[0]), 0.01), Snap(std::min(a.v[1], b.v[1]), 0.01));
                    q = VecType(Snap(std::max(a.v[0], b.v[0]), 0.01), Snap(std::max(a.v[1], b.v[1]), 0.01));
                }
                c = {VecType(p.v[0], p.v[1]), VecType(q.v[0], p.v[1]), VecType(q.v[0], q.v[1]), VecType(p.v[0], q.v[1])};
                for (int k = 0; k < int(std::trunc(r / 90)); ++k) c = {c[3], c[0], c[1], c[2]};
            } else {
                c = BoxCorners(t, from, to);
                if (r > 0)
                    for (VecType& corner : c) corner = TurnUv(corner, r, VecType(8, 8));
            }
            for (VecType& corner : c)
                for (int k = 0; k < 2; ++k) corner.v[k] = std::min(corner.v[k], CornerLimit);

            const bool ownTexture = lock && E->face_present[t].ToBool();
            const QString tex = Text(ownTexture ? E->face_texture[t] : E->face_texture[d]);
            SheetPlace place;
            if (!ResolveFace(tex, textures, opaque, stateFile, face, place)) {
                face.exists = false;
                continue;
            }
            for (int k = 0; k < 4; ++k)
                face.uv[k] = VecType((c[k].v[0] + place.offset.v[0]) / place.size.v[0],
                                     (c[k].v[1] + place.offset.v[1]) / place.size.v[1]);

            if (E->has_rotation) continue;
            const bool edges[6] = {to.v[0] == 16, from.v[0] == 0, to.v[1] == 16, from.v[1] == 0, to.v[2] == 16, from.v[2] == 0};
            face.edge = edges[t];
            if (!face.edge || full[t].ToBool()) continue;
            const int spanAxis = t < 2 ? 1 : 0, axis = t < 4 ? 2 : 1;
            if (from.v[spanAxis] == 0 && to.v[spanAxis] == 16) {
                if (fullFrom[t].ToReal() == -4 || from.v[axis] <= fullFrom[t].ToReal()) fullFrom[t] = VarType(from.v[axis]);
                if (fullTo[t].ToReal() == -4 || to.v[axis] >= fullTo[t].ToReal()) fullTo[t] = VarType(to.v[axis]);
                if (fullFrom[t].ToReal() == 0 && fullTo[t].ToReal() == 16) full[t] = VarType(true);
            }
            if (fullDepth[t].ToReal() == -4 || double(face.depth) < fullDepth[t].ToReal())
                fullDepth[t] = VarType(face.depth);
        }

        // Only the scalar copies outlive the build.
        el->from_x_value = VarType(from.v[0]);
        el->from_y_value = VarType(from.v[1]);
        el->from_z_value = VarType(from.v[2]);
        el->to_x_value = VarType(to.v[0]);
        el->to_y_value = VarType(to.v[1]);
        el->to_z_value = VarType(to.v[2]);
        for (int t = 0; t < 6; ++t) {
            const FaceMembers& f = Faces[t];
            el->*f.exists = VarType(work[t].exists);
            if (!work[t].exists) continue;
            el->*f.tint = work[t].tint;
            el->*f.depth = work[t].depth;
            el->*f.blend = work[t].blend;
            el->*f.vbuffer = work[t].vbuffer;
            el->*f.edge = work[t].edge;
            for (int k = 0; k < 4; ++k) {
                el->*f.uv[2 * k] = work[t].uv[k].v[0];
                el->*f.uv[2 * k + 1] = work[t].uv[k].v[1];
            }
        }
        m->elements[m->element_amount] = VarType(el->id);
        m->element_amount += 1;
    }

    m->face_full = full;
    m->face_cover_start = fullFrom;
    m->face_cover_end = fullTo;
    m->face_side_slot = fullDepth;
    for (int t = 0; t < 6; ++t) {
        m->*Sides[t].full = full[t].ToBool();
        m->*Sides[t].from = fullFrom[t];
        m->*Sides[t].to = fullTo[t];
        m->*Sides[t].depth = int64_t(fullDepth[t].ToReal());
    }
    ds_map_destroy(textures);
    return m->id;
}

namespace {

// A worker's summary of the neighbour in one direction.
struct NeighbourMembers {
    int64_t obj_builder_thread::*depth;
    bool obj_builder_thread::*full;
    VarType obj_builder_thread::*from;
    VarType obj_builder_thread::*to;
};
const NeighbourMembers Neighbours[6] = {
    {&obj_builder_thread::neighbour_depth_xp, &obj_builder_thread::neighbour_full_xp,
     &obj_builder_thread::neighbour_model_xp, &obj_builder_thread::neighbour_face_xp},
    {&obj_builder_thread::neighbour_depth_xn, &obj_builder_thread::neighbour_full_xn,
     &obj_builder_thread::neighbour_model_xn, &obj_builder_thread::neighbour_face_xn},
    {&obj_builder_thread::neighbour_depth_yp, &obj_builder_thread::neighbour_full_yp,
     &obj_builder_thread::neighbour_model_yp, &obj_builder_thread::neighbour_face_yp},
    {&obj_builder_thread::neighbour_depth_yn, &obj_builder_thread::neighbour_full_yn,
     &obj_builder_thread::neighbour_model_yn, &obj_builder_thread::neighbour_face_yn},
    {&obj_builder_thread::neighbour_depth_zp, &obj_builder_thread::neighbour_full_zp,
     &obj_builder_thread::neighbour_model_zp, &obj_builder_thread::neighbour_face_zp},
    {&obj_builder_thread::neighbour_depth_zn, &obj_builder_thread::neighbour_full_zn,
     &obj_builder_thread::neighbour_model_zn, &obj_builder_thread::neighbour_face_zn},
};

}  // namespace

bool block_render_model_generate_face_cull(ScriptScope scope, int64_t model, int64_t element, int64_t direction) {
    auto* t = static_cast<obj_builder_thread*>(scope.self);
    if (!t || t->index != obj_builder_thread::TypeNumber)
        FatalError(QStringLiteral("block_render_model_generate_face_cull runs on a builder worker"));
    auto* m = InstanceOf<obj_block_render_model>(VarType(model));
    auto* e = InstanceOf<obj_block_render_element>(VarType(element));
    if (!m || !e || direction < 0 || direction > 5)
        FatalError(QStringLiteral("block_render_model_generate_face_cull: no such model, element or direction"));
    const NeighbourMembers& n = Neighbours[direction];
    const int64_t depth = t->*n.depth;
    if (!(e->*Faces[direction].edge) || depth == -4) return false;
    if (depth > m->*Sides[direction].depth) return false;
    // Leaves are hidden by opaque neighbours only.
    auto* block = InstanceOf<obj_block>(t->block_current);
    if (block && Text(block->type) == QLatin1String("leaves") && depth >= 1) return false;
    if (t->*n.full) return true;
    const VarType from = t->*n.from, to = t->*n.to;
    if (!from.IsPlainNumber() || !to.IsPlainNumber() || to.ToReal() == -4) return false;
    const bool vertical = direction >= 4;
    const double faceFrom = (vertical ? e->from_y_value : e->from_z_value).ToReal();
    const double faceTo = (vertical ? e->to_y_value : e->to_z_value).ToReal();
    return from.ToReal() <= faceFrom && to.ToReal() >= faceTo;
}

BlockQuadWriterFunction& BlockQuadWriter() {
    static BlockQuadWriterFunction writer = nullptr;
    return writer;
}

void block_render_model_generate(ScriptScope scope, int64_t model) {
    auto* t = static_cast<obj_builder_thread*>(scope.self);
    if (!t || t->index != obj_builder_thread::TypeNumber)
        FatalError(QStringLiteral("block_render_model_generate runs on a builder worker"));
    auto* m = InstanceOf<obj_block_render_model>(VarType(model));
    auto* builder = InstanceOf<obj_builder>(VarType(scenery_builder));
    if (!m || !builder) FatalError(QStringLiteral("block_render_model_generate: no such model or no scenery builder"));
    const double px = double(t->block_pos_a) + m->offset_x, py = double(t->block_pos_b) + m->offset_y,
                 pz = double(t->block_pos_c) + m->offset_z;
    if (t->block_emissive.IsPlainNumber() && t->block_emissive.ToReal() == -4) t->block_emissive = m->emissive;
    const double e0 = t->block_emissive.ToReal();
    for (int64_t i = 0; i < m->element_amount; ++i) {
        auto* e = InstanceOf<obj_block_render_element>(m->elements[i]);
        if (!e) continue;
        VecType f(e->from_x_value.ToReal(), e->from_y_value.ToReal(), e->from_z_value.ToReal());
        VecType o(e->to_x_value.ToReal(), e->to_y_value.ToReal(), e->to_z_value.ToReal());
        VarType matrix = VarType(int64_t(-4));
        if (e->has_rotation) {
            matrix = matrix_multiply(Mat(e->matrix), Mat(matrix_create(VecType(px, py, pz), VecType(0, 0, 0), VecType(1, 1, 1))));
        } else {
            for (int k = 0; k < 3; ++k) {
                const double p = k == 0 ? px : k == 1 ? py : pz;
                f.v[k] += p;
                o.v[k] += p;
            }
        }
        t->block_emissive = VarType(std::max(e0, e->light_emission.ToReal() / 15));
        const double fx = f.v[0], fy = f.v[1], fz = f.v[2], tx = o.v[0], ty = o.v[1], tz = o.v[2];
        const double corners[6][12] = {
            {tx, ty, tz, tx, fy, tz, tx, fy, fz, tx, ty, fz}, {fx, fy, tz, fx, ty, tz, fx, ty, fz, fx, fy, fz},
            {fx, ty, tz, tx, ty, tz, tx, ty, fz, fx, ty, fz}, {tx, fy, tz, fx, fy, tz, fx, fy, fz, tx, fy, fz},
            {fx, fy, tz, tx, fy, tz, tx, ty, tz, fx, ty, tz}, {fx, ty, fz, tx, ty, fz, tx, fy, fz, fx, fy, fz},
        };
        for (int d = 0; d < 6; ++d) {
            const FaceMembers& face = Faces[d];
            if (!(e->*face.exists).ToBool() || block_render_model_generate_face_cull(scope, m->id, e->id, d)) continue;
            t->block_color = t->block_color_override != -4 ? t->block_color_override : (e->*face.tint).ToInt();
            const VarType own = e->*face.vbuffer;
            t->vbuffer_current = own.IsPlainNumber() && own.ToReal() != -4
                                     ? own
                                     : builder->vbuffer_current.Get(e->*face.depth).Value(e->*face.blend);
            double uv[8];
            for (int k = 0; k < 8; ++k) uv[k] = e->*face.uv[k];
            if (!BlockQuadWriter())
                FatalError(QStringLiteral("block_render_model_generate: builder_add_quad is not built"));
            BlockQuadWriter()(*t, corners[d], uv, matrix);
        }
    }
}

ZB_SCRIPT(block_render_model_generate);
ZB_SCRIPT(block_render_model_generate_face_cull);
ZB_SCRIPT(block_load_render_model, int64_t(-4));

}  // namespace CppProject
