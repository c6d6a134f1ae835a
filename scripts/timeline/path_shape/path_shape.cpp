// path_shape_ring, path_point_size_offset, path_point_size_normal.
#include "scripts/timeline/path_shape/path_shape.h"

#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr double Pi = 3.14159265;

// The record's per-axis size, false when it has none or it is (1, 1, 1).
bool AxisSize(const ArrType& record, double (&size)[3]) {
    if (record.length <= 13) return false;
    for (int i = 0; i < 3; i++) size[i] = record.data[11 + i].ToReal();
    return !(size[0] == 1 && size[1] == 1 && size[2] == 1);
}

}  // namespace

ArrType path_shape_ring(const VarType& timeline, double detail, const VarType& flat) {
    ArrType ring;
    double rotation = 0, factor = 1;
    if (!(flat.type == VarType::TString || flat.ToReal() > 0)) {
        const auto* tl = static_cast<const obj_timeline*>(
            Asset::Find(timeline.ToInt(), AssetKey(AssetKind::Object, obj_timeline::TypeNumber, true)));
        const ArrType* values = tl->value.type == VarType::TArray ? tl->value.Arr() : nullptr;
        if (values && values->length > PathShapeRotationSlot)
            rotation = values->data[PathShapeRotationSlot].ToReal() * 0.0174533;
        if (tl->path_shape_align.ToBool() && detail >= 3) {
            rotation += Pi / detail;
            factor = 1 / std::cos(Pi / detail);
        }
    }
    ring.Push(VarType(rotation));
    ring.Push(VarType(factor));
    return ring;
}

VecType path_point_size_offset(const VecType& offset, const ArrType& record) {
    double size[3];
    if (!AxisSize(record, size)) return offset;
    return VecType(offset.v[0] * size[0], offset.v[1] * size[1], offset.v[2] * size[2]);
}

VecType path_point_size_normal(const VecType& normal, const ArrType& record) {
    double size[3];
    if (!AxisSize(record, size)) return normal;
    const double x = normal.v[0] / std::max(size[0], 0.0001), y = normal.v[1] / std::max(size[1], 0.0001),
                 z = normal.v[2] / std::max(size[2], 0.0001);
    const double l = std::sqrt(x * x + y * y + z * z);
    return l > 0 ? VecType(x / l, y / l, z / l) : VecType(x, y, z);
}

ZB_SCRIPT(path_shape_ring);
ZB_SCRIPT(path_point_size_offset);
ZB_SCRIPT(path_point_size_normal);

}  // namespace CppProject
