// Work camera repair: sound cameras are remembered, broken ones restored to
// the last sound state or the default view, with one log line per episode.
#include "runtime/builtins/work_camera.h"

#include "runtime/log/log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace CppProject {
namespace {

// The nine members, as the program state object would hold them.
struct Camera {
    VarType focus, position, angleXy, angleZ, lookXy, lookZ, roll, zoom, zoomGoal;
};
Camera* current = nullptr;

bool Source(WorkCameraMembers& m) {
    if (!current) return false;
    m = WorkCameraMembers{&current->focus, &current->position, &current->angleXy, &current->angleZ, &current->lookXy,
                          &current->lookZ, &current->roll,     &current->zoom,    &current->zoomGoal};
    return true;
}

VarType Point(double x, double y, double z) {
    ArrType a;
    a.Push(VarType(x));
    a.Push(VarType(y));
    a.Push(VarType(z));
    return VarType(a);
}

double At(const VarType& point, int i) { return point.Arr()->data[i].ToReal(); }

class WorkCamera : public ::testing::Test {
  protected:
    void SetUp() override {
        WorkCameraRepairReset();
        SetWorkCameraSource(&Source);
        current = &camera;
        camera.focus = Point(1, 2, 3);
        camera.position = VarType(VecType(4, 5, 6));
        camera.angleXy = VarType(10.0);
        camera.angleZ = VarType(int64_t(20));
        camera.lookXy = VarType(30.0);
        camera.lookZ = VarType(-40.0);
        camera.roll = VarType(false);
        camera.zoom = VarType(50.0);
        camera.zoomGoal = VarType(60.0);
    }
    void TearDown() override {
        SetWorkCameraSource(nullptr);
        current = nullptr;
        WorkCameraRepairReset();
    }
    Camera camera;
};

TEST_F(WorkCamera, ABrokenCameraBeforeAnySoundOneGetsTheDefaultView) {
    camera.angleZ = VarType(std::nan(""));
    LogCapture log;
    EXPECT_TRUE(work_camera_repair());
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith(
        QStringLiteral("Work camera repaired: a value of it was not a number or out of the world (focus ")));
    EXPECT_TRUE(log.Lines()[0].endsWith(QStringLiteral(", zoom 50)")));

    ASSERT_EQ(camera.focus.type, VarType::TArray);
    EXPECT_EQ(At(camera.focus, 0), 0.0);
    EXPECT_EQ(At(camera.focus, 2), 16.0);
    ASSERT_EQ(camera.position.type, VarType::TArray);
    EXPECT_NEAR(At(camera.position, 0), 70.4416, 1e-4);
    EXPECT_NEAR(At(camera.position, 1), 70.4416, 1e-4);
    EXPECT_NEAR(At(camera.position, 2), 24.7156, 1e-4);
    const std::pair<const VarType*, double> numbers[] = {{&camera.angleXy, 315}, {&camera.angleZ, 5},
                                                         {&camera.lookXy, 315},  {&camera.lookZ, -5},
                                                         {&camera.roll, 0},      {&camera.zoom, 100},
                                                         {&camera.zoomGoal, 100}};
    for (const auto& [member, value] : numbers) {
        EXPECT_EQ(member->type, VarType::TReal);
        EXPECT_EQ(member->real, value);
    }

    // The restored camera is sound: remembered, and the episode is over.
    EXPECT_FALSE(work_camera_repair());
    camera.roll = VarType(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(work_camera_repair());
    EXPECT_EQ(log.Lines().size(), 2);
    EXPECT_EQ(camera.roll.real, 0.0);
}

TEST_F(WorkCamera, TheLastSoundStateComesBackAndIsReportedOncePerEpisode) {
    EXPECT_FALSE(work_camera_repair());
    camera.zoom = VarType(std::nan(""));
    camera.angleXy = VarType(99.0);
    LogCapture log;
    EXPECT_TRUE(work_camera_repair());
    EXPECT_EQ(camera.zoom.real, 50.0);
    EXPECT_EQ(camera.zoomGoal.real, 50.0);  // follows the restored zoom
    EXPECT_EQ(camera.angleXy.real, 10.0);
    EXPECT_EQ(camera.angleZ.type, VarType::TReal);
    EXPECT_EQ(camera.angleZ.real, 20.0);
    EXPECT_EQ(At(camera.position, 1), 5.0);

    camera.lookZ = VarType(std::nan(""));  // broken again before any sound step
    EXPECT_TRUE(work_camera_repair());
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST_F(WorkCamera, WhatCountsAsBroken) {
    struct Case {
        const char* what;
        VarType Camera::*member;
        VarType value;
        bool broken;
    };
    ArrType two;
    two.Push(VarType(1.0));
    two.Push(VarType(2.0));
    const Case cases[] = {
        {"focus at 2e8", &Camera::focus, Point(2e8, 0, 0), true},
        {"focus at exactly 1e8", &Camera::focus, Point(0, -1e8, 0), false},
        {"focus of two elements", &Camera::focus, VarType(two), true},
        {"focus not a point", &Camera::focus, VarType(1.0), true},
        {"position infinite", &Camera::position, VarType(VecType(0, 0, INFINITY)), true},
        {"angle as a String", &Camera::angleXy, VarType(StringType::FromQString(QStringLiteral("1"))), true},
        {"angle as a Boolean", &Camera::angleXy, VarType(true), false},
        {"zoom goal NaN", &Camera::zoomGoal, VarType(std::nan("")), true},
        {"look angle Undefined", &Camera::lookXy, VarType(), true},
    };
    for (const Case& c : cases) {
        SetUp();
        camera.*c.member = c.value;
        LogCapture log;
        EXPECT_EQ(work_camera_repair(), c.broken) << c.what;
    }
}

TEST_F(WorkCamera, ReferencesReceiveTheNumbersAndNoStateObjectMeansNothing) {
    double held = std::nan("");
    camera.roll.MakeRealRef(&held);
    LogCapture log;
    EXPECT_TRUE(work_camera_repair());
    EXPECT_EQ(held, 0.0);
    EXPECT_EQ(camera.roll.storage, VarType::TRealRef);

    current = nullptr;
    EXPECT_FALSE(work_camera_repair());
    SetWorkCameraSource(nullptr);
    EXPECT_FALSE(work_camera_repair());
}

}  // namespace
}  // namespace CppProject
