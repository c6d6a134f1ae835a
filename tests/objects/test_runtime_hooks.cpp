// What the object types hand the runtime: the uniform map member of the
// shader objects, and the program state object's save cut-off switch and
// work camera, which the runtime reads only while that object exists.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/builtins/atomic_save.h"
#include "runtime/builtins/uniform_cache.h"
#include "runtime/builtins/work_camera.h"
#include "runtime/core/buffer.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

double At(const VarType& point, int i) {
    return point.type == VarType::TArray ? point.Arr()->data[i].ToReal() : point.vec->v[i];
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

class ProgramStateHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        ASSERT_NE(info, nullptr);
        ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoOp, nullptr});
        ASSERT_EQ(AppInstance, nullptr) << "an app from an earlier test is still alive";
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath(QStringLiteral("scene.zbproject"));
        WorkCameraRepairReset();
    }
    void TearDown() override {
        for (app* a : made) Object::Destroy(a);
        Object::FreeDestroyed();
        for (Buffer* b : buffers) delete b;
        WorkCameraRepairReset();
        EXPECT_EQ(AppInstance, nullptr);
    }
    app* Make() {
        made.push_back(new app());
        return made.back();
    }
    void Drop(app* a) {
        made.erase(std::remove(made.begin(), made.end(), a), made.end());
        Object::Destroy(a);
        Object::FreeDestroyed();
    }
    bool Save(const QByteArray& bytes) {
        Buffer* b = new Buffer(bytes.size(), false, 1);
        std::memcpy(b->bytes.data, bytes.constData(), size_t(bytes.size()));
        buffers.push_back(b);
        return file_save_atomic(VarType(b->id), StringType::FromQString(target), false);
    }

    QTemporaryDir dir;
    QString target;
    std::vector<app*> made;
    std::vector<Buffer*> buffers;
};

TEST_F(ProgramStateHooks, SavesAreCutOffOnlyWhileTheProgramStateAsksForIt) {
    LogCapture log;
    ASSERT_TRUE(Save("first"));
    app* a = Make();
    EXPECT_TRUE(Save("second"));
    EXPECT_EQ(ReadAll(target), QByteArray("second"));

    a->test_save_cut_off = true;
    EXPECT_FALSE(Save("third, cut off"));
    EXPECT_EQ(ReadAll(target), QByteArray("second"));
    EXPECT_TRUE(log.Lines().contains("Save of " + target + " cut off halfway (self-test)"));

    // Set through its name, as the self-test script does.
    *a->GetBoolRef(MemberName::test_save_cut_off) = false;
    EXPECT_TRUE(Save("fourth"));

    // Gone, it takes its switch along: a set switch of a dead object cuts nothing.
    a->test_save_cut_off = true;
    Drop(a);
    EXPECT_TRUE(Save("fifth"));
    EXPECT_EQ(ReadAll(target), QByteArray("fifth"));
}

TEST_F(ProgramStateHooks, TheWorkCameraRepairWorksOnTheProgramStatesMembers) {
    EXPECT_FALSE(work_camera_repair());  // no program state object: nothing to repair

    app* a = Make();
    // A sound camera with a different number in every member is remembered...
    a->cam_work_focus = VarType(VecType(1, 2, 3));
    a->cam_work_from = VarType(VecType(4, 5, 6));
    a->cam_work_angle_xy = VarType(10.0);
    a->cam_work_angle_z = VarType(20.0);
    a->cam_work_look_xy = VarType(30.0);
    a->cam_work_look_z = VarType(-40.0);
    a->cam_work_roll = VarType(7.0);
    a->cam_work_zoom = VarType(50.0);
    a->cam_work_zoom_goal = VarType(60.0);
    EXPECT_FALSE(work_camera_repair());

    // ...and comes back into the same members once they are all broken.
    for (VarType* member : {&a->cam_work_focus, &a->cam_work_from, &a->cam_work_angle_xy, &a->cam_work_angle_z,
                            &a->cam_work_look_xy, &a->cam_work_look_z, &a->cam_work_roll, &a->cam_work_zoom,
                            &a->cam_work_zoom_goal})
        *member = VarType(std::nan(""));
    LogCapture log;
    EXPECT_TRUE(work_camera_repair());
    EXPECT_EQ(log.Lines().size(), 1);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(At(a->cam_work_focus, i), 1.0 + i);
        EXPECT_EQ(At(a->cam_work_from, i), 4.0 + i);
    }
    EXPECT_EQ(a->cam_work_angle_xy.ToReal(), 10.0);
    EXPECT_EQ(a->cam_work_angle_z.ToReal(), 20.0);
    EXPECT_EQ(a->cam_work_look_xy.ToReal(), 30.0);
    EXPECT_EQ(a->cam_work_look_z.ToReal(), -40.0);
    EXPECT_EQ(a->cam_work_roll.ToReal(), 7.0);
    EXPECT_EQ(a->cam_work_zoom.ToReal(), 50.0);
    EXPECT_EQ(a->cam_work_zoom_goal.ToReal(), 50.0);  // the goal follows the restored zoom

    Drop(a);
    EXPECT_FALSE(work_camera_repair());
}

TEST_F(ProgramStateHooks, AnOlderInstanceGoingLeavesTheNewerOneInCharge) {
    app* older = Make();
    app* newer = Make();
    ASSERT_EQ(AppInstance, newer);
    newer->test_save_cut_off = true;
    Drop(older);
    EXPECT_FALSE(Save("cut off by the newer one"));
    EXPECT_TRUE(work_camera_repair());  // its camera members start undefined: the default view
    EXPECT_EQ(newer->cam_work_zoom.ToReal(), 100.0);
    Drop(newer);
    // With the program state gone both sources are empty again.
    EXPECT_EQ(SetSaveCutOffSource(nullptr), nullptr);
    EXPECT_EQ(SetWorkCameraSource(nullptr), nullptr);
}

TEST(ObjectTypeRegistration, NamesTheUniformMapMemberToTheUniformCache) {
    SetUniformMapMemberId(-1);
    RegisterObjectTypes();
    EXPECT_EQ(UniformMapMemberId(), MemberName::uniform_map);
    RegisterObjectTypes();
    EXPECT_EQ(UniformMapMemberId(), MemberName::uniform_map);

    // The first construction of an instance registers as well.
    SetUniformMapMemberId(-1);
    Object* shader = new obj_shader();
    EXPECT_EQ(UniformMapMemberId(), MemberName::uniform_map);
    Object::Destroy(shader);
    Object::FreeDestroyed();
}

}  // namespace
}  // namespace CppProject
