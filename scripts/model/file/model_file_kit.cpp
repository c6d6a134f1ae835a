// The model file readers' kit.
#include "scripts/model/file/model_file_kit.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "scripts/app/log/app_log.h"
#include "scripts/math/math.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace CppProject {


VarType head_preview_vbuffer(int64_t(-4));

namespace ModelKit {

void Log(std::initializer_list<VarType> values) {
    std::vector<VarType> line(values);
    log(VarArgs(line.data(), line.data() + line.size()));
}

bool IsMap(const VarType& id) { return id.IsPlainNumber() && ds_exists(id, 1); }
bool IsList(const VarType& id) { return id.IsPlainNumber() && ds_exists(id, 2); }

VarType Get(const VarType& map, const char* key) {
    Map* m = IsMap(map) ? DsFindMap(map) : nullptr;
    return m ? m->Find(VarType(key)) : VarType();
}

bool Has(const VarType& map, const char* key) { return IsMap(map) && ds_map_exists(map.ToInt(), VarType(key)); }

int64_t Size(const VarType& list) {
    List* l = IsList(list) ? DsFindList(list) : nullptr;
    return l ? l->Size() : 0;
}

VarType At(const VarType& list, int64_t i) {
    List* l = IsList(list) ? DsFindList(list) : nullptr;
    if (!l || i < 0 || i >= l->Size()) return VarType();
    return l->Get(i).value;
}

bool IsNumber(const VarType& v) {
    return v.type == VarType::TReal || v.type == VarType::TInteger || v.type == VarType::TBoolean;
}

bool Above0(const VarType& v) { return v.type == VarType::TString || (IsNumber(v) && v.ToReal() > 0); }

VarType Real(const VarType& map, const char* key, const VarType& fallback) {
    return value_get_real(Get(map, key), fallback);
}

VarType Text(const VarType& map, const char* key, const VarType& fallback) {
    return value_get_string(Get(map, key), fallback);
}

VarType Color(const VarType& map, const char* key, int64_t fallback) {
    return value_get_color(Get(map, key), VarType(fallback));
}

namespace {

double Number(const VarType& v) { return IsNumber(v) ? v.ToReal() : 0; }

}  // namespace

VecType Point3(const VarType& map, const char* key, const VecType& fallback) {
    const VarType list = Get(map, key);
    if (Size(list) < 3) return fallback;
    return VecType(Number(At(list, 0)), Number(At(list, 2)), Number(At(list, 1)));
}

VecType Point2(const VarType& map, const char* key, const VecType& fallback) {
    const VarType list = Get(map, key);
    if (Size(list) < 2) return fallback;
    VecType v(Number(At(list, 0)), Number(At(list, 1)));
    return v;
}

VecType SizePair(const VarType& map, const char* key, VecType& square) {
    // A size below one pixel would divide texture coordinates by zero.
    VecType size = Point2(map, key, VecType(1.0, 1.0));
    size.v[0] = std::max(1.0, size.v[0]);
    size.v[1] = std::max(1.0, size.v[1]);
    const double m = std::max(size.v[0], size.v[1]);
    square = VecType(m, m);
    return size;
}

bool SafeRelative(const QString& name, bool bare) {
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':'))) return false;
    if (QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/'))) return false;
    if (bare && name.contains(QLatin1Char('/'))) return false;
    for (const QString& piece : name.split(QLatin1Char('/')))
        if (piece == QLatin1String("..")) return false;
    return true;
}

QString JoinInside(const QString& folder, const QString& name) {
    if (!SafeRelative(name, false)) return QString();
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (!joined.startsWith(base + QLatin1Char('/'))) return QString();
    return folder + QLatin1Char('/') + name;
}

int BendDirectionIndex(int64_t code) {
    if (code == 0 || code == 1) return 0;
    if (code == 2 || code == 3) return 1;
    if (code == 4 || code == 5) return 2;
    return -1;
}

VecType Vec(const VarType& v) {
    VecType out;
    v.ToVec(out);
    return out;
}

void OwnerTexture(int64_t owner, VarType& size, VarType& declared, VarType& speed, VarType& direction) {
    auto take = [&](auto* o) {
        size = o->texture_size;
        declared = o->texture_size_declared;
        speed = o->texture_scroll_speed;
        direction = o->texture_scroll_direction;
    };
    if (auto* f = Instance<obj_model_file>(VarType(owner))) take(f);
    else if (auto* p = Instance<obj_model_part>(VarType(owner))) take(p);
    else if (auto* s = Instance<obj_model_shape>(VarType(owner))) take(s);
}

}  // namespace ModelKit
}  // namespace CppProject
