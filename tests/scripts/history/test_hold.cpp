// Holding: hand sides, the validity of a holder (circles of any length
// refused), the held world matrix and its guards, grabs written into
// keyframes, hold ranges, the candidate order and typing into the list.
#include "tests/scripts/history/history_fixture.h"

#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script_calls.h"
#include "scripts/hold/candidates/hold_candidates.h"
#include "scripts/hold/eval/hold.h"
#include "scripts/math/math.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/timeline/channels/channels.h"

#include <cmath>
#include <limits>

namespace CppProject {

void hold_set(const VarType& timeline, const VarType& target, double frame);
ArrType hold_ranges(const VarType& timeline);
int64_t hold_range_pick(const VarType& ranges, double frame);
void hold_menu_search_update();
void hold_right_pressed();
void hold_right_released(const VarType& value);
void hold_menu_items(const VarType& menu);

namespace HistoryTest {
namespace {

const VarType None(int64_t(-4));

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

class Hold : public Fixture {
  protected:
    obj_timeline* Tl(const char* name, int64_t type = 0) {
        obj_timeline* t = MakeTimeline(name, a->id, type);
        t->matrix = matrix_build(0, 0, 0, 0, 0, 0, 1, 1, 1);
        return t;
    }
    obj_timeline* Part(const char* partName) {
        obj_timeline* t = Tl(partName, 5);
        t->model_part_name = VarType(partName);
        return t;
    }
    obj_keyframe* KeyAt(obj_timeline* t, double frame, const VarType& holder) {
        obj_keyframe* k = MakeKeyframe(t, frame);
        SetSlotValue(k->value, SlotHoldTarget, holder);
        return k;
    }
    static std::vector<std::pair<double, VarType>> Keys(obj_timeline* t) {
        std::vector<std::pair<double, VarType>> out;
        for (int64_t id : HoldKeyframes(*t)) {
            const obj_keyframe* k = InstanceOf<obj_keyframe>(VarType(id));
            out.emplace_back(k->position.ToReal(), ArrayElement(k->value, SlotHoldTarget));
        }
        return out;
    }
};

TEST_F(Hold, HandSidesFollowThePartName) {
    const struct {
        const char* name;
        int64_t side;
    } cases[] = {{"Right_Arm", 1}, {"left_arm", 2}, {"hand_R", 1}, {"L.Hand", 2}, {"hand", 3},
                 {"armR", 0},      {"handle", 3},   {"Hand-l", 2}, {"r.hand", 1}, {"right hand", 1}};
    for (const auto& c : cases) EXPECT_EQ(hold_hand_side(VarType(Part(c.name)->id)), c.side) << c.name;
    obj_timeline* notPart = Tl("hand_R");
    notPart->model_part_name = VarType("hand_R");
    EXPECT_EQ(hold_hand_side(VarType(notPart->id)), 0) << "only body parts are hands";
    EXPECT_EQ(hold_hand_side(VarType(int64_t(0))), 0);
}

TEST_F(Hold, AHolderMayNotCloseACircleOfHolds) {
    obj_timeline* x = Tl("x");
    obj_timeline* child = Tl("child");
    child->parent = VarType(x->id);
    obj_timeline* grandchild = Tl("grandchild");
    grandchild->parent = VarType(child->id);
    obj_timeline *b = Tl("b"), *c = Tl("c"), *free = Tl("free");
    // x holds nothing yet; c is held by b, b by x: x <- b <- c.
    SetSlotValue(b->value, SlotHoldTarget, VarType(x->id));
    SetSlotValue(c->value, SlotHoldTarget, VarType(b->id));
    const VarType X(x->id);
    const struct {
        const char* what;
        VarType target;
        bool ok;
    } cases[] = {
        {"itself", X, false},
        {"a child", VarType(child->id), false},
        {"a grandchild", VarType(grandchild->id), false},
        {"the app", VarType(a->id), false},
        {"none", None, false},
        {"a text", VarType("abc"), false},
        {"a timeline held by it", VarType(b->id), false},
        {"the end of a longer chain held by it", VarType(c->id), false},
        {"an unrelated timeline", VarType(free->id), true},
    };
    for (const auto& k : cases) EXPECT_EQ(hold_target_ok(X, k.target), k.ok) << k.what;
    EXPECT_TRUE(hold_target_ok(VarType(free->id), X)) << "x may hold others";

    // A circle that does not pass through the held timeline is refused too.
    SetSlotValue(free->value, SlotHoldTarget, VarType(c->id));
    SetSlotValue(b->value, SlotHoldTarget, VarType(free->id));  // b <- c <- free <- b
    obj_timeline* newcomer = Tl("newcomer");
    EXPECT_FALSE(hold_target_ok(VarType(newcomer->id), VarType(b->id)));
}

double Axis(const Matrix& m, int c) {
    return std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2]);
}

TEST_F(Hold, TheHeldObjectKeepsItsOwnScaleAndStaysFinite) {
    obj_timeline* hand = Tl("hand");
    hand->matrix = matrix_build(1, 2, 3, 0, 0, 90, 3, 3, 3);
    ArrType offset;
    for (double v : {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) offset.Push(VarType(v));
    const Matrix held =
        hold_world_matrix(VarType(hand->id), VarType(offset), MatrixType(matrix_build(9, 9, 9, 0, 0, 0, 2, 2, 2).Mat()->m)).m;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Axis(held, c), 2, 1e-9) << "axis " << c;
    // The offset is not scaled by the holder: one unit along the holder's
    // turned x axis.
    const double dx = held.m[12] - 1, dy = held.m[13] - 2, dz = held.m[14] - 3;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1, 1e-9);

    // Measuring where an object is and rebuilding it gives the same matrix.
    const Matrix world = matrix_build(4, -2, 7, 10, 20, 30, 1, 1, 1).Mat()->m;
    const ArrType measured = hold_measure(VarType(hand->id), MatrixType(world), VecType(0, 0, 0));
    const Matrix rebuilt = hold_world_matrix(VarType(hand->id), VarType(measured), MatrixType(world)).m;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(rebuilt.m[i], world.m[i], 1e-6) << i;

    // A holder scaled to nothing and offsets that are not numbers give a
    // finite matrix.
    hand->matrix = matrix_build(1, 2, 3, 0, 0, 0, 0, 0, 0);
    ArrType bad;
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, 0.0, 0.0, 0.0})
        bad.Push(VarType(v));
    const Matrix guarded = hold_world_matrix(VarType(hand->id), VarType(bad), MatrixType(world)).m;
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(guarded.m[i])) << i;
    EXPECT_TRUE(std::isfinite(hold_values_get(VarType(bad)).Get(0).ToReal()));
}

TEST_F(Hold, AGrabAddsAStartKeyAndCarriesOverTheKeysThatContinued) {
    obj_timeline* object = Tl("object");
    obj_timeline* hand = Part("hand_R");
    KeyAt(object, 30, None);
    NoFatal([&] { hold_set(VarType(object->id), VarType(hand->id), 20); });
    const auto keys = Keys(object);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], std::make_pair(0.0, None));
    EXPECT_EQ(keys[1], std::make_pair(20.0, VarType(hand->id)));
    EXPECT_EQ(keys[2], std::make_pair(30.0, VarType(hand->id)));
    // Both hold keys got the same measured offset.
    const auto* k20 = InstanceOf<obj_keyframe>(ds_list_find_value(object->keyframe_list, 1));
    const auto* k30 = InstanceOf<obj_keyframe>(ds_list_find_value(object->keyframe_list, 2));
    for (int64_t q = 0; q < 6; ++q)
        EXPECT_EQ(ArrayElement(k20->value, SlotHoldPosX + q), ArrayElement(k30->value, SlotHoldPosX + q)) << q;
    EXPECT_FALSE(a->hold_fixing);

    // A grab at frame 0 adds no start key.
    obj_timeline* other = Tl("other");
    NoFatal([&] { hold_set(VarType(other->id), VarType(hand->id), 0); });
    EXPECT_EQ(Keys(other).size(), 1u);
}

TEST_F(Hold, RangesSpanTheFramesOfOneHolder) {
    obj_timeline *A = Tl("A"), *B = Tl("B"), *gone = Tl("gone");
    obj_timeline* object = Tl("object");
    KeyAt(object, 10, VarType(A->id));
    KeyAt(object, 20, VarType(A->id));
    KeyAt(object, 30, None);
    KeyAt(object, 40, VarType(B->id));
    const ArrType ranges = hold_ranges(VarType(object->id));
    ASSERT_EQ(ranges.length, 2);
    auto range = [](const VarType& from, const VarType& to, const VarType& holder) {
        ArrType r;
        r.Push(from);
        r.Push(to);
        r.Push(holder);
        return VarType(r);
    };
    EXPECT_EQ(ranges.Get(0), range(VarType(int64_t(0)), VarType(30.0), VarType(A->id)));
    EXPECT_EQ(ranges.Get(1), range(VarType(40.0), VarType(int64_t(-1)), VarType(B->id)));

    const struct {
        double frame;
        int64_t index;
    } picks[] = {{35, 0}, {50, 1}, {30, 0}, {0, 0}, {40, 1}};
    for (const auto& p : picks) EXPECT_EQ(hold_range_pick(VarType(ranges), p.frame), p.index) << p.frame;

    ArrType onlyB;
    onlyB.Push(ranges.Get(1));
    EXPECT_EQ(hold_range_pick(VarType(onlyB), 10), 0);
    EXPECT_EQ(hold_range_pick(VarType(ArrType()), 10), -1);

    // A holder that is gone ends the range before it, and makes none itself.
    obj_timeline* later = Tl("later");
    KeyAt(later, 5, None);
    KeyAt(later, 10, VarType(A->id));
    KeyAt(later, 15, VarType(gone->id));
    Object::Destroy(gone);
    const ArrType cut = hold_ranges(VarType(later->id));
    ASSERT_EQ(cut.length, 1);
    EXPECT_EQ(cut.Get(0), range(VarType(10.0), VarType(15.0), VarType(A->id)));
}

TEST_F(Hold, CandidatesListHandsFirstThenTheMeantCharacterNearestFirst) {
    obj_timeline* object = Tl("object");
    object->world_pos = VarType(VecType(0, 0, 0));
    obj_timeline* ch = Tl("character");
    ch->part_list = 1;
    ch->world_pos = VarType(VecType(50, 0, 0));
    auto place = [](obj_timeline* t, double x) { t->world_pos = VarType(VecType(x, 0, 0)); };
    obj_timeline* farHand = Part("hand_l");
    place(farHand, 30);
    obj_timeline* nearHand = Part("right_arm");
    place(nearHand, 20);
    obj_timeline* body = Part("body");
    body->part_of = VarType(ch->id);
    place(body, 60);
    obj_timeline* box = Tl("Box");
    place(box, 1);
    obj_timeline* camera = Tl("camera", 16);
    place(camera, 0);
    obj_timeline* hidden = Tl("hidden");
    hidden->hide = VarType(true);

    ArrType found;
    NoFatal([&] { found = hold_candidates(VarType(object->id), VarType("")); });
    const VarType ids = found.Get(0), groups = found.Get(1);
    const std::vector<int64_t> expected = {nearHand->id, farHand->id, body->id, box->id, ch->id};
    ASSERT_EQ(ids.Arr()->length, int64_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ArrayElement(ids, int64_t(i)).ToInt(), expected[i]) << i;
    const std::vector<int64_t> expectedGroups = {0, 0, 1, 2, 2};
    for (size_t i = 0; i < expectedGroups.size(); ++i)
        EXPECT_EQ(ArrayElement(groups, int64_t(i)).ToInt(), expectedGroups[i]) << i;

    NoFatal([&] { found = hold_candidates(VarType(object->id), VarType("HAND")); });
    ASSERT_EQ(found.Get(0).Arr()->length, 1);
    EXPECT_EQ(ArrayElement(found.Get(0), 0).ToInt(), farHand->id);
}

// ---- Picking and dropping during a hold drag --------------------------------
std::vector<VarType> holdCalls;
VarType RecordHold(int64_t, int64_t, const VarArgs& args) {
    holdCalls.push_back(args[0]);
    return VarType();
}

TEST_F(Hold, TheSmallestBoxUnderThePointerWinsAndHandsCountHalf) {
    const MatrixType identity(Matrix::Identity());
    obj_timeline* object = Tl("object");
    object->world_pos = VarType(VecType(0.9, 0.9, 0));
    obj_timeline* box = Tl("box");
    box->world_pos = VarType(VecType(0.1, 0.1, 0));
    obj_timeline* hand = Part("hand_l");
    hand->world_pos = VarType(VecType(0.12, 0.1, 0));
    const ArrType at = point3D_project(VarType(VecType(0.1, 0.1, 0)), identity, 400, 400);
    const double x = at.Get(0).ToReal(), y = at.Get(1).ToReal();
    VarType picked;
    NoFatal([&] { picked = hold_drag_pick(VarType(object->id), x, y, identity, 400, 400); });
    EXPECT_EQ(picked, VarType(hand->id)) << "equal boxes: the hand scores half";
    const ArrType r = hold_screen_rect(VarType(box->id), identity, 400, 400);
    ASSERT_EQ(r.length, 6);
    EXPECT_DOUBLE_EQ(r.Get(2).ToReal() - r.Get(0).ToReal(), 24) << "a timeline without a box is 24 pixels wide";
    // 4 pixels outside the box still picks, 5 does not.
    Object::Destroy(hand);
    NoFatal([&] { picked = hold_drag_pick(VarType(object->id), r.Get(2).ToReal() + 4, y, identity, 400, 400); });
    EXPECT_EQ(picked, VarType(box->id));
    NoFatal([&] { picked = hold_drag_pick(VarType(object->id), r.Get(2).ToReal() + 5, y, identity, 400, 400); });
    EXPECT_EQ(picked, None);
}

TEST_F(Hold, DroppingChangesTheHoldOnlyWhenThereIsAChange) {
    Bind("action_tl_hold", &RecordHold);
    holdCalls.clear();
    obj_timeline* object = Tl("object");
    obj_timeline* hand = Part("hand_r");
    EXPECT_FALSE(hold_drag_drop(VarType(object->id), None)) << "a free object dropped on nothing";
    EXPECT_TRUE(hold_drag_drop(VarType(object->id), VarType(hand->id)));
    SetSlotValue(object->value, SlotHoldTarget, VarType(hand->id));
    EXPECT_FALSE(hold_drag_drop(VarType(object->id), VarType(hand->id))) << "dropped on its present holder";
    EXPECT_TRUE(hold_drag_drop(VarType(object->id), None)) << "a held object dropped on nothing is let go";
    EXPECT_FALSE(hold_drag_drop(VarType(object->id), VarType(object->id)));
    EXPECT_EQ(holdCalls, (std::vector<VarType>{VarType(hand->id), None}));
}

// ---- The hold menu -----------------------------------------------------------
int opened = 0;
VarType CountOpen(int64_t, int64_t, const VarArgs&) {
    ++opened;
    return VarType();
}
std::vector<obj_list_item*> rows;
VarType AddRow(int64_t, int64_t, const VarArgs& args) {
    auto* row = new obj_list_item();
    row->name = args[0];
    row->value = args[1];
    row->script = args[6];
    rows.push_back(row);
    return VarType(row->id);
}
VarType TextId(int64_t, int64_t, const VarArgs& args) { return args[0]; }
VarType NoRoot(int64_t, int64_t, const VarArgs&) { return VarType(int64_t(-4)); }

TEST_F(Hold, AQuickRightClickOpensTheMenuWhoseEntriesFollowTheHold) {
    Bind("hold_menu_open", &CountOpen);
    opened = 0;
    obj_timeline* object = Tl("object");
    tl_edit = object->id;
    a->setting_viewport_grab_menu = VarType(int64_t(1));
    const struct {
        const char* what;
        int64_t heldFor;
        bool setting;
        bool edited;
        int opens;
    } clicks[] = {{"quick", 0, true, true, 1},
                  {"held 300 ms", 300, true, true, 0},
                  {"setting off", 0, false, true, 0},
                  {"nothing edited", 0, true, false, 0}};
    for (const auto& c : clicks) {
        opened = 0;
        a->setting_viewport_grab_menu = VarType(int64_t(c.setting ? 1 : 0));
        tl_edit = c.edited ? object->id : -4;
        hold_right_pressed();
        a->hold_right_time -= c.heldFor;
        NoFatal([] { hold_right_released(None); });
        EXPECT_EQ(opened, c.opens) << c.what;
    }

    Bind("list_item_add", &AddRow);
    Bind("text_get", &TextId);
    Bind("model_export_root_of", &NoRoot);
    auto entries = [&](obj_timeline* t) {
        rows.clear();
        a->hold_menu_tl = VarType(t->id);
        NoFatal([] { hold_menu_items(VarType("viewport")); });
        std::vector<bool> disabled;
        for (const obj_list_item* r : rows) disabled.push_back(r->inactive > 0);
        return disabled;
    };
    obj_timeline* hand = Part("hand_r");
    hand->world_pos = VarType(VecType(1, 0, 0));
    // nearest, grab, release, drop, export
    EXPECT_EQ(entries(object), (std::vector<bool>{false, false, true, true, true}));
    SetSlotValue(object->value, SlotHoldTarget, VarType(int64_t(123456)));  // a holder that is gone still counts
    EXPECT_EQ(entries(object), (std::vector<bool>{false, false, false, false, true}));
    object->lock = VarType(true);
    EXPECT_EQ(entries(object), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(rows[1]->context_menu, VarType("viewportgrab"));
    for (obj_list_item* r : rows) Object::Destroy(r);
    rows.clear();
    tl_edit = -4;
}

// ---- Typing into the candidate list ----------------------------------------
int rebuilds = 0;
VarType RebuildList(int64_t, int64_t, const VarArgs&) {
    ++rebuilds;
    auto* list = new obj_list();
    list->width = VarType(300.0);
    list->item = ds_list_create();
    for (int i = 0; i < 3; ++i) {
        auto* row = new obj_list_item();
        row->divider = i == 2;
        ds_list_insert(list->item, ds_list_size(list->item), VarType(row->id));
    }
    return VarType(list->id);
}

TEST_F(Hold, TypingIntoTheCandidateListRebuildsIt) {
    Bind("list_destroy", &NoOp);
    Bind("list_init_context_menu", &RebuildList);
    rebuilds = 0;
    a->hold_menu_search = VarType("stale");
    a->context_menu_level_list = ds_list_create();
    NoFatal([] { hold_menu_search_update(); });
    EXPECT_EQ(a->hold_menu_search, VarType("")) << "no hold list open: the search is emptied";

    auto* level = new obj_context_menu_level();
    level->name = VarType("viewportgrab");
    level->level_list = 7;
    level->level_width = VarType(400.0);
    ds_list_insert(a->context_menu_level_list, 0, VarType(level->id));
    a->keyboard_text = StringType::FromCStr("a\tb");
    a->hold_hover = VarType(int64_t(99));
    NoFatal([] { hold_menu_search_update(); });
    EXPECT_EQ(a->hold_menu_search, VarType("ab")) << "characters below 32 are left out";
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(a->hold_hover, None);
    EXPECT_EQ(level->level_width, VarType(400.0)) << "the level never narrows";
    EXPECT_EQ(level->level_height, 24 * 3 + 8 + 8);

    a->keyboard_text = StringType();
    NoFatal([] { hold_menu_search_update(); });
    EXPECT_EQ(rebuilds, 1) << "an unchanged search rebuilds nothing";

    for (obj_list_item* r : InstancesOf<obj_list_item>()) Object::Destroy(r);
    for (obj_list* l : InstancesOf<obj_list>()) {
        ds_list_destroy(l->item);
        Object::Destroy(l);
    }
    Object::Destroy(level);
    ds_list_destroy(a->context_menu_level_list);
}

}  // namespace
}  // namespace HistoryTest
}  // namespace CppProject
