// Toggle-button groups: buttons declared through the script row (five
// arguments give component 0) and emptied by a reset.
#include "tests/scripts/ui_widgets/widgets_fixture.h"


namespace CppProject {
namespace {

class ToggleGroup : public Testing::WidgetFixture {
  protected:
    void Add(const char* name, int64_t value) {
        CallScriptNamed("togglebutton_add",
                        {VarType(name), VarType(int64_t(-4)), VarType(value), VarType(false), Testing::Action()},
                        "ToggleGroup");
    }
};

TEST_F(ToggleGroup, ThreeButtonsThenAReset) {
    togglebutton_reset();
    for (int64_t i = 0; i < 3; ++i) Add("b", i);
    EXPECT_EQ(a->togglebutton_count, 3);
    ASSERT_EQ(a->togglebutton_components.type, VarType::TArray);
    ASSERT_EQ(a->togglebutton_components.Arr()->length, 3);
    for (int64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a->togglebutton_components.Arr()->Get(i), VarType(int64_t(0)));
        EXPECT_EQ(a->togglebutton_values.Arr()->Get(i), VarType(i));
    }

    togglebutton_reset();
    EXPECT_EQ(a->togglebutton_count, 0);
    for (const VarType* member : {&a->togglebutton_names, &a->togglebutton_icons, &a->togglebutton_values,
                                  &a->togglebutton_active, &a->togglebutton_scripts, &a->togglebutton_components})
        EXPECT_EQ(*member, VarType(int64_t(-4)));
    Add("c", 9);
    EXPECT_EQ(a->togglebutton_names.Arr()->length, 1) << "a new group starts new arrays";
}

}  // namespace
}  // namespace CppProject
