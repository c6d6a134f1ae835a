// Packing of the mesh vertex records.
#include "runtime/graphics/vertex_format.h"

#include "runtime/core/vec_type.h"

#include <cmath>

namespace CppProject {

uint32_t PackDirection(double x, double y, double z) {
    // A component that is no number (the tangent of a triangle whose texture
    // coordinates cover no area) or past any integer packs as byte 0, the
    // value x86's conversion gives, instead of converting out of range.
    auto byte = [](double c) {
        const double scaled = (c + 1) * 0.5 * 255;
        if (!(std::fabs(scaled) < 0x1p63)) return 0u;
        return uint32_t(int64_t(scaled)) & 0xFF;
    };
    return byte(x) | byte(y) << 8 | byte(z) << 16;
}

uint32_t PackNormal(double x, double y, double z) {
    const VecType n = VecType(x, y, z).Normalize();
    return PackDirection(n.v[0], n.v[1], n.v[2]);
}

Vertex Vertex::Make(double x, double y, double z, double nx, double ny, double nz, int64_t color, double alpha,
                    double u, double v, bool wind1, bool wind2, double amount, bool flag3) {
    Vertex r;
    r.x = float(x);
    r.y = float(y);
    r.z = float(z);
    r.normal = PackNormal(nx, ny, nz);
    r.color = uint32_t(color) | uint32_t(int64_t(alpha * 255)) << 24;
    r.u = float(u);
    r.v = float(v);
    r.data = 0;
    if (wind1) r.data |= 1;
    if (wind2) r.data |= 2;
    r.data |= uint32_t(int64_t(amount * 255) << 8);
    if (flag3) r.data |= 4;
    r.tangent = NoTangent;
    return r;
}

WorldVertex WorldVertex::Make(int64_t x, int64_t y, int64_t z, uint32_t data) {
    return WorldVertex{uint32_t(z) | uint32_t(y + 64) << 10 | uint32_t(x) << 20, data};
}

}  // namespace CppProject
