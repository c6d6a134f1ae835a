// The vertex writer: the program-wide vertex attribute state, its defaults,
// and vertex_add, through which every scripted mesh writes its vertices.
#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <algorithm>

namespace CppProject {

VarType vbuffer_current(int64_t(-4));

VarType vattr_color(int64_t(16777215));
VarType vattr_alpha(1.0);
VarType vattr_wind(int64_t(0));
VarType vattr_wind_zmin(int64_t(-4));
VarType vattr_wind_zmax(int64_t(-4));
VarType vattr_emissive(int64_t(0));
VarType vattr_subsurface(int64_t(0));
VarType vattr_capture(int64_t(-4));
VarType vattr_format(int64_t(0));

namespace {

// The value none: a number equal to -4.
bool IsNone(const VarType& v) { return v.IsPlainNumber() && v.PlainNumber() == -4; }

// vertex_capture_add, reached through the script table (it belongs to the
// model scripts); a table without it is the fatal "Script not implemented".
void CaptureVertex(double x, double y, double z, const VecType& n, double u, double v) {
    static const Script& script = ScriptNamed("vertex_capture_add", "CppProject::vertex_add");
    VarType values[8] = {VarType(x), VarType(y), VarType(z), VarType(n.v[0]),
                         VarType(n.v[1]), VarType(n.v[2]), VarType(u), VarType(v)};
    script.Call(-4, -4, VarArgs(values, values + 8));
}

}  // namespace

namespace VbufferDetail {

void WriteVertex(double x, double y, double z, const VecType& normal, double u, double v) {
    const VecType n = vec3_normalize(VecType(normal.v[0], normal.v[1], normal.v[2]));
    const int64_t buffer = vbuffer_current.ToInt();
    vertex_position_3d(buffer, x, y, z);
    vertex_normal(buffer, n.v[0], n.v[1], n.v[2]);
    // The colour keeps its 24 bits and the alpha its byte: neither spills
    // into the other.
    vertex_colour(buffer, vattr_color.ToInt() & 0xFFFFFF, std::clamp(vattr_alpha.ToReal(), 0.0, 1.0));
    vertex_texcoord(buffer, u, v);
    // Capture runs even when the buffer is missing: it records geometry.
    if (!IsNone(vattr_capture)) CaptureVertex(x, y, z, n, u, v);

    bool horizontal = false, vertical = false;
    const double mode = vattr_wind.ToReal();
    if (mode != 0) {
        const bool belowMin = !IsNone(vattr_wind_zmin) && !(z > vattr_wind_zmin.ToReal());
        const bool aboveMax = !IsNone(vattr_wind_zmax) && !(z < vattr_wind_zmax.ToReal());
        if (!belowMin && !aboveMax) {
            horizontal = mode == 2;
            vertical = mode == 2 || mode == 1;
        }
    }
    // The emissive amount fills bits 8-15 only: outside 0..1 it is clamped.
    vertex_data(buffer, horizontal ? 1 : 0, vertical ? 1 : 0, std::clamp(vattr_emissive.ToReal(), 0.0, 1.0),
                vattr_subsurface.ToReal());
    // The tangent word stays 0: tangents are made when the buffer completes.
    vertex_float3_stub(buffer, 0, 0, 0);
}

}  // namespace VbufferDetail

void vertex_format_startup() {
    vattr_capture = VarType(int64_t(-4));
    LogWrite(QStringLiteral("Create vertex format"));
    // The vertex layout is fixed, so no format is declared; 0 is the handle
    // such a declaration gives.
    vattr_format = VarType(int64_t(0));
    vattr_color = VarType(int64_t(16777215));
    vattr_alpha = VarType(1.0);
    vattr_wind = VarType(int64_t(0));
    vattr_wind_zmin = VarType(int64_t(-4));
    vattr_wind_zmax = VarType(int64_t(-4));
    vattr_emissive = VarType(int64_t(0));
    vattr_subsurface = VarType(int64_t(0));
}

void vertex_add(VarArgs args) {
    if (args.Count() >= 8) {
        VbufferDetail::WriteVertex(args[0].ToReal(), args[1].ToReal(), args[2].ToReal(),
                                   VecType(args[3].ToReal(), args[4].ToReal(), args[5].ToReal()), args[6].ToReal(),
                                   args[7].ToReal());
        return;
    }
    VecType position, normal, uv;
    args[0].ToVec(position);
    args[1].ToVec(normal);
    args[2].ToVec(uv);
    VbufferDetail::WriteVertex(position.v[0], position.v[1], position.v[2], normal, uv.v[0], uv.v[1]);
}

ZB_SCRIPT(vertex_format_startup);
ZB_SCRIPT(vertex_add);

}  // namespace CppProject
