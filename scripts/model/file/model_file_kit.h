// The small kit the model file readers share: reading the values of a parsed
// .zbmodel tree (objects are maps, arrays lists), one log line, and the
// checks on names that a model file joins to its folder.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

namespace CppProject {

// The folder of the project's resource files, against which the texture
// names of a model resource are resolved.
extern VarType load_folder;  // defined with the resource history
// The first "head" block shape loaded after the asset start-up gives the
// head preview its buffer; -4 until then.
extern VarType head_preview_vbuffer;

namespace ModelKit {

// Deepest nesting of parts a model file may have; deeper files are refused.
constexpr int MaxDepth = 256;

void Log(std::initializer_list<VarType> values);

bool IsMap(const VarType& id);
bool IsList(const VarType& id);
VarType Get(const VarType& map, const char* key);
bool Has(const VarType& map, const char* key);
int64_t Size(const VarType& list);
VarType At(const VarType& list, int64_t i);

bool IsNumber(const VarType& v);  // a number, an integer or a Boolean
bool Above0(const VarType& v);    // the runtime's "> 0": strings count as above
// The value readers of the file format (a string "null" reads as -4).
VarType Real(const VarType& map, const char* key, const VarType& fallback);
VarType Text(const VarType& map, const char* key, const VarType& fallback);
VarType Color(const VarType& map, const char* key, int64_t fallback);
// [x, y, z] of the file (y up) as the internal (x, z, y); fallback unless a
// list of at least three entries.
VecType Point3(const VarType& map, const char* key, const VecType& fallback);
// [a, b] unchanged; fallback unless a list of at least two entries.
VecType Point2(const VarType& map, const char* key, const VecType& fallback);
// A texture size pair as (w, h), its square (m, m) in `square`.
VecType SizePair(const VarType& map, const char* key, VecType& square);

// A name that the model file joins to a folder: refused when empty, absolute,
// holding "..", a backslash or a drive colon. Bare names (textures) must
// also hold no "/".
bool SafeRelative(const QString& name, bool bare);
// folder + "/" + name when the name is safe and the joined path stays inside
// the folder; empty otherwise.
QString JoinInside(const QString& folder, const QString& name);

// The bend direction index of a bend part code: 0 for right and left, 1 for
// front and back, 2 for upper and lower, -1 for anything else.
int BendDirectionIndex(int64_t code);
VecType Vec(const VarType& v);
// The texture size, the file's size and the scroll values of a texture
// owner (a model file, part or shape).
void OwnerTexture(int64_t owner, VarType& size, VarType& declared, VarType& speed, VarType& direction);

template <class T>
T* Instance(const VarType& id) {
    if (!id.IsPlainNumber() || id.ToInt() <= 0) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber, false)));
    return o && o->IsLive() ? o : nullptr;
}

}  // namespace ModelKit
}  // namespace CppProject
