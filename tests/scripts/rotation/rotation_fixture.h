// A small scene for the rotation tests: the asset table, an app object, the
// keyframe value names, and timelines with keyframes made directly (their
// own create events are not part of these tests and do nothing here).
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace CppProject::RotationTest {

inline VarType Str(const char* text) { return VarType(StringType::FromCStr(text)); }

// The arguments of every call of the log script, as texts joined by "|".
extern QStringList logCalls;

struct Key {
    double position;
    double x, y, z;
    const char* channels = "";  // KEY_CHANNELS
    double interp = 0;          // ROT_INTERP
    bool selected = false;
};

class Scene : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A timeline with rotation values, the save id and rotation mode given,
    // and one keyframe per key, in order.
    obj_timeline* Timeline(const char* saveId, VarType quatMode, const std::vector<Key>& keys);
    obj_keyframe* KeyAt(obj_timeline* t, int64_t index);
    static VecType Rotation(const obj_keyframe* kf);
    static VarType Channels(const obj_keyframe* kf);
    // A new history entry, destroyed with the scene.
    obj_history* History();
    template <class T>
    T* Track(T* o) {
        made.push_back(o);
        return o;
    }

    app* theApp = nullptr;
    std::vector<Object*> made;
    std::vector<int64_t> lists;
};

}  // namespace CppProject::RotationTest
