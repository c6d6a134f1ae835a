// The Euler filter pass over a timeline, the rotation history that undoes and
// redoes it, and the filter that follows a rotation value edit.
#include "runtime/core/asset.h"
#include "scripts/math/rotation/rotation.h"
#include "scripts/timeline/channels/channels.h"
#include "scripts/timeline/history/history_data.h"
#include "tests/scripts/rotation/rotation_fixture.h"

namespace CppProject::RotationTest {
namespace {

// Filtered angles come back through rotation matrices built with the
// scripts' degree factor 0.0174533, a few 1e-4 degrees off the exact turn.
constexpr double Tolerance = 1e-3;

class RotationFilter : public Scene {};

TEST_F(RotationFilter, KeysComeNextToThePreviousKeyAndCountingChangesNothing) {
    // 0, 350, 20 about Z: 350 is -10 the short way; 20 is then already next to it.
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 350}, {20, 0, 0, 20}});
    EXPECT_EQ(rot_filter_tl(VarType(t->id), false, VarType(int64_t(-4)), false), 1);
    EXPECT_DOUBLE_EQ(Rotation(KeyAt(t, 1)).v[2], 350) << "counting alone changes no key";

    t->update_matrix = false;
    EXPECT_EQ(rot_filter_tl(VarType(t->id), false, VarType(int64_t(-4)), true), 1);
    EXPECT_NEAR(Rotation(KeyAt(t, 1)).v[2], -10, Tolerance);
    EXPECT_NEAR(Rotation(KeyAt(t, 2)).v[2], 20, Tolerance);
    EXPECT_TRUE(t->update_matrix);
    EXPECT_EQ(rot_filter_tl(VarType(t->id), false, VarType(int64_t(-4)), false), 0) << "a second pass finds nothing";
}

TEST_F(RotationFilter, AWholeTurnJumpInTheRotationHistoryIsRemoved) {
    // The third key jumped by 360 degrees about X and Y at once.
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 10, 20, 30}, {5, 15, 25, 35}, {10, 380, 390, 400}});
    EXPECT_EQ(rot_filter_tl(VarType(t->id), false, VarType(int64_t(-4)), true), 1);
    const VecType r = Rotation(KeyAt(t, 2));
    EXPECT_NEAR(r.v[0], 20, Tolerance);
    EXPECT_NEAR(r.v[1], 30, Tolerance);
    EXPECT_NEAR(r.v[2], 40, Tolerance);
}

TEST_F(RotationFilter, KeysThatAreNotExaminedStayAndTheNextKeyFollowsThem) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        bool selectedOnly;
        double secondZ, thirdZ;
    };
    const Case cases[] = {
        {"after a key blending per component",
         {{0, 0, 0, 0, "", 1}, {10, 0, 0, 350}, {20, 0, 0, 20}},
         false,
         350,
         380},
        {"not selected, selected only", {{0, 0, 0, 0}, {10, 0, 0, 350}, {20, 0, 0, 20}}, true, 350, 20},
        {"selected, selected only", {{0, 0, 0, 0}, {10, 0, 0, 350, "", 0, true}, {20, 0, 0, 20}}, true, -10, 20},
        {"the first key is never examined", {{0, 0, 0, 350}, {10, 0, 0, 350}, {20, 0, 0, 20}}, false, 350, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        obj_timeline* t = Timeline("TL1", VarType(true), c.keys);
        rot_filter_tl(VarType(t->id), c.selectedOnly, VarType(int64_t(-4)), true);
        EXPECT_NEAR(Rotation(KeyAt(t, 1)).v[2], c.secondZ, Tolerance);
        EXPECT_NEAR(Rotation(KeyAt(t, 2)).v[2], c.thirdZ, Tolerance);
        Object::Destroy(t);
    }
}

TEST_F(RotationFilter, NothingWithoutRotationValuesOrATimeline) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 350}});
    t->value_type[2] = VarType(false);
    EXPECT_EQ(rot_filter_tl(VarType(t->id), false, VarType(int64_t(-4)), true), 0);
    EXPECT_DOUBLE_EQ(Rotation(KeyAt(t, 1)).v[2], 350);
    EXPECT_EQ(rot_filter_tl(VarType(int64_t(0)), false, VarType(int64_t(-4)), true), 0);
    EXPECT_EQ(rot_filter_tl(VarType(int64_t(-4)), false, VarType(int64_t(-4)), true), 0);
}

TEST_F(RotationFilter, AKeyWithChannelKeysGetsTheChangedAnglesKeyed) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 350, ";ROT_X;ROT_Y;ROT_Z;POS_X;"}});
    rot_filter_tl(VarType(t->id), false, VarType(int64_t(-4)), true);
    EXPECT_NEAR(Rotation(KeyAt(t, 1)).v[2], -10, Tolerance);
    EXPECT_EQ(Channels(KeyAt(t, 1)), Str(";ROT_X;ROT_Y;ROT_Z;POS_X;")) << "already keyed: unchanged";
}

TEST_F(RotationFilter, UndoAndRedoOfTheRecordedPassRestoreTheKeys) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 350}, {20, 0, 0, 700}});
    obj_history* h = History();
    rot_hist_init(VarType(h->id));
    EXPECT_EQ(rot_filter_tl(VarType(t->id), false, VarType(h->id), true), 2);
    ASSERT_EQ(h->rot_amount, 2);
    EXPECT_EQ(h->rot_a.Get(0), Str("TL1"));
    EXPECT_NEAR(Rotation(KeyAt(t, 1)).v[2], -10, Tolerance);
    EXPECT_NEAR(Rotation(KeyAt(t, 2)).v[2], -20, Tolerance);

    rot_hist_restore(VarType(h->id), VarType(int64_t(0)));
    EXPECT_DOUBLE_EQ(Rotation(KeyAt(t, 1)).v[2], 350);
    EXPECT_DOUBLE_EQ(Rotation(KeyAt(t, 2)).v[2], 700);
    EXPECT_TRUE(t->channels_dirty) << "the channel tables are rebuilt after a restore";

    rot_hist_restore(VarType(h->id), VarType(int64_t(1)));
    EXPECT_NEAR(Rotation(KeyAt(t, 1)).v[2], -10, Tolerance);
    EXPECT_NEAR(Rotation(KeyAt(t, 2)).v[2], -20, Tolerance);
}

TEST_F(RotationFilter, RecordsFindTheirTimelineBySaveIdAndTheirKeyByPosition) {
    obj_timeline* t = Timeline("TL1", VarType(false), {{0, 0, 0, 0}, {10, 0, 0, 350}});
    obj_history* h = History();
    rot_hist_init(VarType(h->id));
    // The same key recorded twice: undo ends with the first old values.
    for (double z : {100.0, 200.0}) {
        rot_hist_key(VarType(h->id), VarType(t->id), VarType(KeyAt(t, 1)->id), true);
        (*KeyAt(t, 1)->value.Arr())[SlotRotX + 2] = VarType(z);
        rot_hist_key(VarType(h->id), VarType(t->id), VarType(KeyAt(t, 1)->id), false);
    }
    h->record_amount = 1;
    h->rot_convert_a.Push(Str("TL1"));
    h->rot_convert_b.Push(VarType(false));

    rot_hist_restore(VarType(h->id), VarType(int64_t(1)));
    EXPECT_DOUBLE_EQ(Rotation(KeyAt(t, 1)).v[2], 200);
    EXPECT_EQ(t->rotation_quaternion, VarType(true)) << "redo turns the timeline to quaternion blending";
    rot_hist_restore(VarType(h->id), VarType(int64_t(0)));
    EXPECT_DOUBLE_EQ(Rotation(KeyAt(t, 1)).v[2], 350);
    EXPECT_EQ(t->rotation_quaternion, VarType(false)) << "undo gives the old mode back";

    // A key that moved away and a timeline that is gone are skipped.
    KeyAt(t, 1)->position = VarType(11.0);
    rot_hist_restore(VarType(h->id), VarType(int64_t(1)));
    EXPECT_DOUBLE_EQ(Rotation(KeyAt(t, 1)).v[2], 350);
    EXPECT_EQ(t->rotation_quaternion, VarType(true)) << "the mode record still finds its timeline";
    t->save_id = Str("TL2");
    rot_hist_restore(VarType(h->id), VarType(int64_t(0)));
    EXPECT_EQ(t->rotation_quaternion, VarType(true));
    // No history: recording does nothing.
    EXPECT_EQ(rot_hist_key(VarType(int64_t(-4)), VarType(t->id), VarType(KeyAt(t, 1)->id), true), 0);
}

// A value edit of ROT_X..ROT_Z on keyframe 1, recorded as the value edit
// records it.
class ValueSetFilter : public Scene {
  protected:
    obj_history* Edit(obj_timeline* t, std::vector<int64_t> slots, const char* action = "action_tl_frame_rot") {
        obj_history* h = History();
        h->script = VarType(Asset::IndexByName(QStringLiteral("tl_value_set")));
        h->value_script = VarType(Asset::IndexByName(QString::fromLatin1(action)));
        ArrType edited, newValues;
        for (int64_t slot : slots) {
            edited.Push(VarType(slot));
            newValues.Push(SlotValue(KeyAt(t, 1)->value, slot));
        }
        h->value = VarType(edited);
        h->value_slot_amount = int64_t(slots.size());
        h->value_edit_amount = 1;
        h->value_edit_tl.Push(t->save_id);
        h->value_edit_index.Push(VarType(int64_t(1)));
        h->value_edit_new.Push(VarType(newValues));
        h->value_edit_channels_new.Push(Channels(KeyAt(t, 1)));
        history_data = h->id;
        return h;
    }
};

TEST_F(ValueSetFilter, AnEditedAngleMovesByWholeTurnsNextToThePreviousKey) {
    struct Case {
        double previous, edited, expected;
    };
    // A difference of exactly 180 does not move.
    const Case cases[] = {{0, 350, -10}, {0, 180, 180}, {0, -180, -180}, {0, 190, -170},
                          {10, 730, 10}, {0, 540, 180}, {-170, 170, -190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " then " << c.edited);
        obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, c.previous}, {10, 0, 0, c.edited}});
        obj_history* h = Edit(t, {SlotRotX + 2});
        EXPECT_EQ(rot_quat_value_set_filter(), 0);
        EXPECT_NEAR(Rotation(KeyAt(t, 1)).v[2], c.expected, 1e-6);
        EXPECT_NEAR(h->value_edit_new.Get(0).Value(0).ToReal(), c.expected, 1e-6) << "redo repeats the filtered value";
        Object::Destroy(t);
    }
}

TEST_F(ValueSetFilter, AllThreeEditedTakeTheNearestEquivalentTriple) {
    // (180, 0, 180) turns the same as (0, 180, 0), which lies next to the previous key.
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 170, 0}, {10, 180, 0, 180}});
    obj_history* h = Edit(t, {SlotRotX, SlotRotX + 1, SlotRotX + 2}, "action_tl_frame_rot_xyz");
    rot_quat_value_set_filter();
    const VecType r = Rotation(KeyAt(t, 1));
    EXPECT_NEAR(r.v[0], 0, 1e-4);
    EXPECT_NEAR(r.v[1], 180, 1e-4);
    EXPECT_NEAR(r.v[2], 0, 1e-4);
    EXPECT_NEAR(h->value_edit_new.Get(0).Value(1).ToReal(), 180, 1e-4);
}

TEST_F(ValueSetFilter, OnlyRotationEditsOfQuaternionSegmentsOutsideUndoAreFiltered) {
    struct Case {
        const char* what;
        VarType quatMode;
        double previousInterp;
        const char* action;
        int undoing;  // 1 undo, 2 redo
        bool recording;
        double expected;
    };
    const Case cases[] = {
        {"quaternion timeline", VarType(true), 0, "action_tl_frame_rot", 0, true, -10},
        {"per component timeline", VarType(false), 0, "action_tl_frame_rot", 0, true, 350},
        {"previous key blends per component", VarType(true), 1, "action_tl_frame_rot", 0, true, 350},
        {"previous key blends as quaternion", VarType(false), 2, "action_tl_frame_rot", 0, true, -10},
        {"another value action", VarType(true), 0, "action_tl_frame_rot_interp", 0, true, 350},
        {"during undo", VarType(true), 0, "action_tl_frame_rot", 1, true, 350},
        {"during redo", VarType(true), 0, "action_tl_frame_rot", 2, true, 350},
        {"no entry recording", VarType(true), 0, "action_tl_frame_rot", 0, false, 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        obj_timeline* t = Timeline("TL1", c.quatMode, {{0, 0, 0, 0, "", c.previousInterp}, {10, 0, 0, 350}});
        Edit(t, {SlotRotX + 2}, c.action);
        if (!c.recording) history_data = -4;
        theApp->history_undo = c.undoing == 1;
        theApp->history_redo = c.undoing == 2;
        rot_quat_value_set_filter();
        EXPECT_NEAR(Rotation(KeyAt(t, 1)).v[2], c.expected, 1e-6);
        Object::Destroy(t);
    }
}

TEST_F(ValueSetFilter, TheShownValueFollowsWhenTheKeyIsUnderThePlayHead) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 350}});
    t->selected = 1;
    theApp->timeline_marker = VarType(int64_t(10));
    t->update_matrix = false;
    Edit(t, {SlotRotX + 2});
    rot_quat_value_set_filter();
    EXPECT_NEAR(SlotValue(t->value, SlotRotX + 2).ToReal(), -10, 1e-6);
    EXPECT_TRUE(t->update_matrix);
}

TEST_F(ValueSetFilter, RecordsOfMissingTimelinesOrKeysAreSkipped) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 350}});
    obj_history* h = Edit(t, {SlotRotX + 2});
    h->value_edit_index[0] = VarType(int64_t(5));
    rot_quat_value_set_filter();
    h->value_edit_index[0] = VarType(int64_t(1));
    h->value_edit_tl[0] = Str("NOSUCHID");
    rot_quat_value_set_filter();
    EXPECT_DOUBLE_EQ(Rotation(KeyAt(t, 1)).v[2], 350);
}

}  // namespace
}  // namespace CppProject::RotationTest
