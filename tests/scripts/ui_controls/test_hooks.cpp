// The self-test press and seen hooks: matching by value, the conditions that
// keep a request pending, the follow-up press and the seen list.
#include "tests/scripts/ui_controls/ui_fixture.h"

namespace CppProject {
namespace {

class UiTestHooks : public Testing::UiFixture {};

TEST_F(UiTestHooks, PressMatchesByValueOnce) {
    EXPECT_FALSE(phys_test_press(VarType(""))) << "the empty id is never pressed";
    a->test_press_id = VarType(int64_t(1));
    EXPECT_TRUE(phys_test_press(VarType(1.0))) << "numbers compare as numbers";
    EXPECT_FALSE(phys_test_press(VarType(1.0))) << "a request is consumed once";
    a->test_press_id = VarType("ok");
    EXPECT_FALSE(phys_test_press(VarType("cancel")));
    EXPECT_TRUE(phys_test_press(VarType("ok")));
}

TEST_F(UiTestHooks, BlockedRequestsStayPending) {
    struct Case {
        const char* what;
        const char* busy;
        const char* transition;
        bool popupOpen, popupContent, pressed;
    } cases[] = {
        {"idle", "", "", false, false, true},
        {"menu open", "menu", "", false, false, false},
        {"creation bench", "bench", "", false, false, true},
        {"popup showing", "", "show", true, true, false},
        {"behind a popup", "", "", true, false, false},
        {"in the popup's content", "", "", true, true, true},
    };
    for (const Case& c : cases) {
        a->interface_busy = VarType(c.busy);
        a->popup_transition = StringType::FromCStr(c.transition);
        a->popup = c.popupOpen ? 12345 : -4;
        a->popup_drawing = c.popupContent;
        a->test_press_id = VarType("b");
        EXPECT_EQ(phys_test_press(VarType("b")), c.pressed) << c.what;
        EXPECT_EQ(a->test_press_id.ToStr().ToQString() == "b", !c.pressed) << c.what;
    }
}

TEST_F(UiTestHooks, FollowUpPressAndSeenList) {
    a->test_press_id = VarType("a");
    a->test_then_name = StringType::FromCStr("b");
    EXPECT_FALSE(phys_test_press(VarType("b"))) << "not armed before a is pressed";
    EXPECT_TRUE(phys_test_press(VarType("a")));
    EXPECT_TRUE(a->test_then_armed);
    EXPECT_TRUE(phys_test_press(VarType("b"))) << "the follow-up";
    EXPECT_FALSE(a->test_then_armed);
    EXPECT_FALSE(phys_test_press(VarType("b")));

    for (int k = 0; k < 3; ++k) phys_test_button_seen(VarType("x"));
    phys_test_button_seen(VarType("y"));
    EXPECT_EQ(ds_list_size(a->test_buttons_seen), 2);
}

}  // namespace
}  // namespace CppProject
