// work_camera_repair: remembers the last sound work camera and restores it
// (or the default view) when a member is broken, logging once per episode.
#include "runtime/builtins/work_camera.h"

#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

#include <cmath>

namespace CppProject {

namespace {

// Coordinates farther from the origin than this lie outside the world.
constexpr double WorldLimit = 1e8;

struct CameraState {
    double focus[3];
    double position[3];
    double angleXy, angleZ, lookXy, lookZ, roll, zoom;
};

WorkCameraSource source = nullptr;
CameraState lastGood;
bool saved = false;
bool reported = false;

const VarType& Resolved(const VarType& v) {
    const VarType* p = &v;
    while (p->storage == VarType::TVariantRef) p = p->varRef;
    return *p;
}
VarType& Resolved(VarType& v) { return const_cast<VarType&>(Resolved(static_cast<const VarType&>(v))); }

// The first three components of an array of at least 3 elements or of a
// vector, each finite and inside the world.
bool ReadPoint(const VarType& member, double out[3]) {
    const VarType& v = Resolved(member);
    if (v.type == VarType::TArray) {
        const ArrType& a = *v.Arr();
        if (a.length < 3) return false;
        for (int i = 0; i < 3; ++i) out[i] = a.data[i].ToReal();
    } else if (v.type == VarType::TVector) {
        for (int i = 0; i < 3; ++i) out[i] = v.Vec()->v[i];
    } else {
        return false;
    }
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(out[i]) || std::fabs(out[i]) > WorldLimit) return false;
    return true;
}

bool ReadNumber(const VarType& member, double& out) {
    const VarType& v = Resolved(member);
    if (v.type != VarType::TReal && v.type != VarType::TInteger && v.type != VarType::TBoolean) return false;
    out = v.ToReal();
    return std::isfinite(out);
}

CameraState DefaultState() {
    constexpr double Rad = 3.14159265358979323846 / 180.0;
    CameraState s{};
    s.focus[0] = 0;
    s.focus[1] = 0;
    s.focus[2] = 16;
    s.angleXy = 315;
    s.angleZ = 5;
    s.lookXy = 315;
    s.lookZ = -5;
    s.roll = 0;
    s.zoom = 100;
    s.position[0] = s.focus[0] + s.zoom * std::cos(s.angleXy * Rad) * std::cos(s.angleZ * Rad);
    s.position[1] = s.focus[1] - s.zoom * std::sin(s.angleXy * Rad) * std::cos(s.angleZ * Rad);
    s.position[2] = s.focus[2] + s.zoom * std::sin(s.angleZ * Rad);
    return s;
}

void WritePoint(VarType& member, const double p[3]) {
    ArrType a;
    for (int i = 0; i < 3; ++i) a.Push(VarType(p[i]));
    Resolved(member).AssignArrMove(a);
}

void WriteNumber(VarType& member, double x) { Resolved(member).AssignReal(x); }

}  // namespace

WorkCameraSource SetWorkCameraSource(WorkCameraSource next) {
    const WorkCameraSource previous = source;
    source = next;
    return previous;
}

void WorkCameraRepairReset() {
    saved = false;
    reported = false;
}

bool work_camera_repair() {
    WorkCameraMembers m;
    if (!source || !source(m)) return false;

    CameraState now{};
    double zoomGoal = 0;
    const bool sound = ReadPoint(*m.focus, now.focus) && ReadPoint(*m.position, now.position) &&
                       ReadNumber(*m.angleXy, now.angleXy) && ReadNumber(*m.angleZ, now.angleZ) &&
                       ReadNumber(*m.lookXy, now.lookXy) && ReadNumber(*m.lookZ, now.lookZ) &&
                       ReadNumber(*m.roll, now.roll) && ReadNumber(*m.zoom, now.zoom) &&
                       ReadNumber(*m.zoomGoal, zoomGoal);
    if (sound) {
        lastGood = now;
        saved = true;
        reported = false;
        return false;
    }

    if (!reported) {
        LogWrite(QStringLiteral("Work camera repaired: a value of it was not a number or out of the world (focus ") +
                 Resolved(*m.focus).ToStr().ToQString() + QStringLiteral(", zoom ") +
                 Resolved(*m.zoom).ToStr().ToQString() + QStringLiteral(")"));
        reported = true;
    }
    if (!saved) lastGood = DefaultState();

    WritePoint(*m.focus, lastGood.focus);
    WritePoint(*m.position, lastGood.position);
    WriteNumber(*m.angleXy, lastGood.angleXy);
    WriteNumber(*m.angleZ, lastGood.angleZ);
    WriteNumber(*m.lookXy, lastGood.lookXy);
    WriteNumber(*m.lookZ, lastGood.lookZ);
    WriteNumber(*m.roll, lastGood.roll);
    WriteNumber(*m.zoom, lastGood.zoom);
    WriteNumber(*m.zoomGoal, lastGood.zoom);
    return true;
}

ZB_SCRIPT(work_camera_repair);

}  // namespace CppProject
