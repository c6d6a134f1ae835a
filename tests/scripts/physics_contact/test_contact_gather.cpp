// Gathering rows and points of other springs, and the neighbour searches.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace CppProject {
bool timeline_has_ancestor(int64_t a, int64_t b);
ArrType phys_contact_gather_rows(const ArrType& ids, double x, double y, double z, double reach, double margin,
                                 int64_t count);
ArrType phys_contact_gather_points(const ArrType& ids, double x, double y, double z, double reach, int64_t count);
ArrType phys_contact_near_spheres(const ArrType& spheres, double x, double y, double z, double margin);
ArrType phys_contact_near_springs(int64_t self, const ArrType& ids);

namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

struct GatherTest : ::testing::Test {
    std::vector<obj_timeline*> made;
    GatherTest() {
        for (const char* event : {"tl_event_create", "tl_event_destroy"})
            ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
    }
    ~GatherTest() override {
        for (obj_timeline* t : made) Object::Destroy(t);
        Object::FreeDestroyed();
    }
    obj_timeline* Timeline(int64_t parent = -4) {
        obj_timeline* t = new obj_timeline();
        t->parent = VarType(parent);
        made.push_back(t);
        return t;
    }
    // A seen row at (x, 0, 0) with bounding radius 1.
    static void Row(obj_timeline* t, double x) {
        for (int e = 0; e < 18; ++e) t->contact_seen_rows.Push(VarType(e == 0 ? x : e == 16 ? 1.0 : 0.0));
    }
    static void Point(ArrType& points, double x) {
        for (double v : {x, 0.0, 0.0}) points.Push(VarType(v));
    }
};

ArrType Ids(std::initializer_list<int64_t> ids) {
    ArrType a;
    for (int64_t id : ids) a.Push(VarType(id));
    return a;
}

TEST_F(GatherTest, RowsComeNearestFirstWithTiesInListOrder) {
    obj_timeline* a = Timeline();
    obj_timeline* b = Timeline();
    for (int i = 0; i < 10; ++i) {
        Row(a, 10 + i);
        Row(b, -10 - i);  // the same distances as a's rows
    }
    ArrType ids = Ids({987654321, a->id, b->id});
    ArrType rows = phys_contact_gather_rows(ids, 0, 0, 0, 30, 0, 8);
    ASSERT_EQ(rows.length, 8 * 20);
    double wantX[] = {10, -10, 11, -11, 12, -12, 13, -13};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(rows.Get(k * 20).ToReal(), wantX[k]) << k;
        EXPECT_EQ(rows.Get(k * 20 + 18).ToReal(), k % 2 == 0 ? 1 : 2) << k;  // index in ids
        EXPECT_EQ(rows.Get(k * 20 + 19).ToReal(), k / 2) << k;
    }
    // Reach plus bounding radius plus margin decides.
    EXPECT_EQ(phys_contact_gather_rows(ids, 0, 0, 0, 8, 0.5, 8).length, 0);
    EXPECT_EQ(phys_contact_gather_rows(ids, 0, 0, 0, 8, 1, 8).length, 2 * 20);
    EXPECT_EQ(phys_contact_gather_rows(ids, 0, 0, 0, 30, 0, 0).length, 0);
}

TEST_F(GatherTest, PointsNeedANearRowAndFallBackToThemselvesAsPartners) {
    obj_timeline* rowless = Timeline();
    Point(rowless->contact_seen_points, 1);
    obj_timeline* odd = Timeline();
    Row(odd, 0);
    Point(odd->contact_seen_points, 2);
    Point(odd->contact_seen_points, 3);
    Point(odd->contact_seen_built_points, 50);  // one partner for two points
    obj_timeline* paired = Timeline();
    Row(paired, 0);
    Point(paired->contact_seen_points, 1.5);
    Point(paired->contact_seen_built_points, 40);
    ArrType out = phys_contact_gather_points(Ids({rowless->id, odd->id, paired->id}), 0, 0, 0, 5, 16);
    ASSERT_EQ(out.length, 3 * 8);
    EXPECT_EQ(out.Get(0).ToReal(), 1.5);
    EXPECT_EQ(out.Get(3).ToReal(), 40);
    EXPECT_EQ(out.Get(6).ToReal(), 2);  // the timeline's index in the list
    EXPECT_EQ(out.Get(8).ToReal(), 2);
    EXPECT_EQ(out.Get(11).ToReal(), 2);  // its own partner
    EXPECT_EQ(out.Get(16).ToReal(), 3);
}

TEST_F(GatherTest, NeighbourSearches) {
    ArrType spheres;
    for (double v : {0.0, 0.0, 3.0, 2.0, 0.0, 0.0, 1.0, -1.0, 0.0, 0.0, 5.0, 0.5, 9.0, 0.0})
        spheres.Push(VarType(v));  // the last sphere has no radius
    ArrType near = phys_contact_near_spheres(spheres, 0, 0, 0, 1);
    ASSERT_EQ(near.length, 1);
    EXPECT_EQ(near.Get(0).ToReal(), 0);

    obj_timeline* root = Timeline();
    obj_timeline* spring = Timeline(root->id);
    obj_timeline* child = Timeline(spring->id);
    obj_timeline* sibling = Timeline(root->id);
    obj_timeline* cousin = Timeline(sibling->id);
    EXPECT_TRUE(timeline_has_ancestor(child->id, root->id));
    EXPECT_FALSE(timeline_has_ancestor(root->id, child->id));
    EXPECT_FALSE(timeline_has_ancestor(child->id, child->id));
    ArrType kept = phys_contact_near_springs(spring->id, Ids({root->id, spring->id, child->id, sibling->id, cousin->id, 424242}));
    ASSERT_EQ(kept.length, 2);
    EXPECT_EQ(kept.Get(0).ToInt(), sibling->id);
    EXPECT_EQ(kept.Get(1).ToInt(), cousin->id);
}

}  // namespace
}  // namespace CppProject
