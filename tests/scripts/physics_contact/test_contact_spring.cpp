// The spring contact queries over a spring timeline: the link turn, the
// ramp and sides, the worst bend contact and the allowances.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/core/script_scope.h"
#include "runtime/natives/physics/contact_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace CppProject {
ArrType phys_contact_turn(ScriptScope scope, double tx, double ty, double tz, double px, double py, double pz, double ox,
                          double oy, double oz, double rx, double ry, double rz, const ArrType& plainExtra,
                          double factor, bool panels);
ArrType phys_contact_ramp(ScriptScope scope, int64_t placement, double tx, double ty, double tz, const MatrixType& ma,
                          const MatrixType& mb, double ox, double oy, double oz, double sx, double sy, double sz,
                          double width);
ArrType phys_contact_bend_worst(ScriptScope scope, double tx, double ty, double tz, const MatrixType& ma,
                                const MatrixType& mb, double ox, double oy, double oz, double sx, double sy, double sz,
                                const ArrType& plainExtra, double factor);
ArrType phys_contact_allow(ScriptScope scope, int64_t placement, double tx, double ty, double tz, const MatrixType& ma,
                           const MatrixType& mb, double ox, double oy, double oz, double sx, double sy, double sz);

namespace {

ArrType Arr(std::initializer_list<double> v) {
    ArrType a;
    for (double x : v) a.Push(VarType(x));
    return a;
}

// A plain row (17 reals) or panel: axis-aligned, core half extents h, no rounding.
void AddRow(obj_timeline& t, double x, double y, double z, double hx, double hy, double hz, double kind) {
    for (double v : {x, y, z, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, hx, hy, hz, 0.0, std::sqrt(hx * hx + hy * hy + hz * hz)})
        t.contact_rows.Push(VarType(v));
    t.contact_row_kinds.Push(VarType(kind));
}

// One sphere of radius 1 with a link offset and a local position.
void AddSphere(obj_timeline& t, double mode, double x, double y, double z) {
    for (double v : {x, y, z, mode, 0.0}) t.contact_spheres.Push(VarType(v));
    for (double v : {x, y, z}) t.contact_sphere_offsets.Push(VarType(v));
}

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

// The timeline's own create and destroy events are not under test.
obj_timeline* NewTimeline() {
    static const bool bound = [] {
        for (const char* event : {"tl_event_create", "tl_event_destroy"})
            ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
        return true;
    }();
    (void)bound;
    return new obj_timeline();
}

struct SpringTest : ::testing::Test {
    obj_timeline* t = NewTimeline();
    MatrixType identity = MatrixType(Matrix::Identity());
    SpringTest() {
        t->contact_radius = VarType(1.0);
        t->contact_allow = VarType(ArrType());
    }
    ~SpringTest() override {
        Object::Destroy(t);
        Object::FreeDestroyed();
    }
    ScriptScope Scope() { return ScriptScope(t, -4); }
    ArrType Turn(double allowance) {
        t->contact_allow = VarType(Arr({allowance}));
        return phys_contact_turn(Scope(), 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 1, ArrType(), 1, false);
    }
};

TEST_F(SpringTest, NothingToTouchLeavesEverythingAsItWas) {
    ScriptScope none(nullptr, -4);
    for (ScriptScope scope : {Scope(), none}) {
        ArrType turned = phys_contact_turn(scope, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, ArrType(), 1, true);
        EXPECT_EQ(turned == Arr({1, 2, 3, 0}), true);
        ArrType bend = phys_contact_bend_worst(scope, 0, 0, 0, identity, identity, 0, 0, 0, 0, 0, 0, ArrType(), 1);
        EXPECT_EQ(bend == Arr({-1, 0, 0, 0, 0, 1}), true);
        ArrType ramp = phys_contact_ramp(scope, 0, 0, 0, 0, identity, identity, 0, 0, 0, 0, 0, 0, 1);
        ASSERT_EQ(ramp.length, 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ramp.Get(i).Arr()->length, 0);
    }
}

TEST_F(SpringTest, TurnSwingsTheLinkOutOfARowAndStopsAtItsAllowance) {
    AddSphere(*t, 0, 0, 0, 8);
    AddRow(*t, 1.5, 0, 8, 1, 1, 1, -1);  // the sphere is 0.5 deep, pushed towards -x
    ArrType turned = Turn(0);
    ASSERT_EQ(turned.length, 4);
    EXPECT_EQ(turned.Get(3).ToReal(), 1);
    Contact::Vec3 tip{turned.Get(0).ToReal(), turned.Get(1).ToReal(), turned.Get(2).ToReal()};
    EXPECT_LT(tip[0], -0.3);
    EXPECT_NEAR(std::sqrt(tip[0] * tip[0] + tip[1] * tip[1] + tip[2] * tip[2]), 10, 1e-9);  // a turn, not a stretch
    // The sphere rides at 0.8 of the tip: it is now (nearly) out of the row.
    Contact::Reals rows;
    for (int64_t i = 0; i < t->contact_rows.length; ++i) rows.push_back(t->contact_rows.Get(i).ToReal());
    Contact::Vec3 sphere{tip[0] * 0.8, tip[1] * 0.8, tip[2] * 0.8};
    EXPECT_LT(Contact::RowsDeepest(rows, 17, {}, {}, {}, 0, 0, sphere, 1, 3, 0, 0).score, 0.01);

    // Within its allowance, or level with the pivot, the sphere does not turn the link.
    EXPECT_EQ(Turn(0.6).Get(3).ToReal(), 0);
    obj_timeline* level = NewTimeline();
    std::swap(t, level);
    t->contact_radius = VarType(1.0);
    AddSphere(*t, 0, 1, 0, 0);
    AddRow(*t, 2.5, 0, 0, 1, 1, 1, -1);
    EXPECT_EQ(Turn(0).Get(3).ToReal(), 0);
    Object::Destroy(level);
}

TEST_F(SpringTest, RampFadesPanelsInOverTwoWidthsAndRemembersSides) {
    AddRow(*t, 0, 0, 0, 5, 5, 0.01, 2);
    struct Case {
        double z, ramp, on;
    } cases[] = {{2.01, -1, 1}, {2.51, -0.75, 1}, {3.01, 0, 0}};
    for (const Case& c : cases) {
        t->contact_spheres = ArrType();
        t->contact_sphere_offsets = ArrType();
        AddSphere(*t, 0, 0, 0, c.z);
        t->contact_sides = VarType(Arr({0}));
        ArrType out = phys_contact_ramp(Scope(), 0, 0, 0, 0, identity, identity, 0, 0, 0, 0, 0, 0, 1);
        EXPECT_NEAR(out.Get(1).Arr()->Get(0).ToReal(), c.ramp, 1e-9) << c.z;
        EXPECT_EQ(out.Get(3).Arr()->Get(0).ToReal(), c.on) << c.z;
        EXPECT_EQ(out.Get(0).Arr()->Get(0).ToReal(), 0) << c.z;  // no plain rows
        EXPECT_EQ(out.Get(4).Arr()->Get(0).ToReal(), 1) << c.z;  // above the panel
    }
}

TEST_F(SpringTest, AllowancesOnlyFallAndTheWorstBendContactTurnsAboutTheOrigin) {
    AddSphere(*t, 1, 0, 0, 10);
    AddSphere(*t, 1, 0, 0, 30);  // touching nothing
    AddSphere(*t, 1, 0, 0, 0);   // at the placement origin
    AddRow(*t, 1.5, 0, 10, 1, 1, 1, -1);
    AddRow(*t, 1.5, 0, 0, 1, 1, 1, -1);
    struct Case {
        double before, after;
    } cases[] = {{0.5, 0.5}, {0.7, 0.5}, {0.1, 0.1}};
    for (const Case& c : cases) {
        t->contact_allow = VarType(Arr({c.before, 0.4, 2}));
        ArrType allow = phys_contact_allow(Scope(), 1, 0, 0, 0, identity, identity, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(allow.length, 3);
        EXPECT_NEAR(allow.Get(0).ToReal(), c.after, 1e-9) << c.before;
        EXPECT_EQ(allow.Get(1).ToReal(), 0);  // out of all rows
    }
    t->contact_allow = VarType(Arr({0, 0, 0}));
    ArrType worst = phys_contact_bend_worst(Scope(), 0, 0, 0, identity, identity, 0, 0, 0, 0, 0, 0, ArrType(), 1);
    double want[] = {0, 0.5, 0, -0.05, 0, 0.5};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(worst.Get(i).ToReal(), want[i], 1e-9) << i;
}

}  // namespace
}  // namespace CppProject
