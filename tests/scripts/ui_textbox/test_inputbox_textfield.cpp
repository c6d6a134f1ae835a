// The input box and the text field round a text box: culling with the Tab
// record, focus on release, the action run with the edited text, the
// disabled box, and where the text field puts its box.
#include "tests/scripts/ui_textbox/textbox_frame.h"

#include "runtime/builtins/app_natives.h"

namespace CppProject::Testing {
namespace {

// Records the calls of the controls' neighbours by name.
struct Calls {
    std::vector<QString> names;
    std::vector<VarArgs> args;
    std::vector<std::vector<VarType>> values;
};
Calls* calls = nullptr;

VarType Record(int64_t, int64_t, const VarArgs& args, const char* name) {
    calls->names.push_back(QString::fromLatin1(name));
    std::vector<VarType> v;
    for (int64_t i = 0; i < args.Count(); ++i) v.push_back(args[i]);
    calls->values.push_back(v);
    return VarType();
}

#define RECORDING(name, index)                                                                                  \
    Script name##Script{QStringLiteral(#name), index,                                                           \
                        ScriptCallable{[](int64_t s, int64_t o, const VarArgs& a) { return Record(s, o, a, #name); }, \
                                       #name}}

class InputBox : public TextboxFrame {
  protected:
    void SetUp() override {
        TextboxFrame::SetUp();
        calls = &recorded;
        a->content_x = a->content_y = VarType(int64_t(0));
        a->content_width = a->content_height = VarType(int64_t(1000));
        a->tab_collect = false;
        microAnimations.result = VarType(ArrType());
    }
    void TearDown() override {
        calls = nullptr;
        TextboxFrame::TearDown();
    }
    double Box(obj_textbox* box, double x, double y, const VarType& script = VarType(int64_t(-4))) {
        VarType args[] = {VarType("name"), VarType(x), VarType(y), VarType(100.0), VarType(24.0), VarType(""),
                          VarType(box->id), script};
        const double r = draw_inputbox(VarArgs(args, args + 8));
        InputState::EndFrame();
        a->keyboard_text = StringType();
        a->mouse_left_pressed = 0;
        a->mouse_left_released = false;
        return r;
    }
    int Count(const char* name) const { return int(std::count(recorded.names.begin(), recorded.names.end(), name)); }

    Calls recorded;
    RECORDING(microani_set, 3085);
    RECORDING(microani_update, 3086);
    RECORDING(draw_box_hover, 2000);
    RECORDING(draw_image, 2001);
    RECORDING(context_menu_area, 1915);
    RECORDING(app_mouse_clear, 1580);
    RECORDING(draw_help_circle, 2002);
    RECORDING(rename_action, 9990);
    // Texts are not cut here: the interface text area's fitting is not part of this test.
    Script limit{QStringLiteral("string_limit_scripted"), 6610,
                 ScriptCallable{[](int64_t, int64_t, const VarArgs& args) { return args[0]; }, "string_limit_scripted"}};
};

TEST_F(InputBox, ABoxOutsideTheContentOnlyJoinsTheTabOrder) {
    obj_textbox* box = TextboxFrame::Box(1);
    a->tab_collect = true;
    EXPECT_EQ(Box(box, 10, 2000), 0);
    EXPECT_EQ(Count("microani_set"), 0) << "nothing drawn";
    ASSERT_EQ(ds_list_size(a->tab_list), 1);
    const VarType record = ds_list_find_value(a->tab_list, 0);
    EXPECT_EQ(ArrayElement(record, 0), VarType(box->id));
    EXPECT_EQ(ArrayElement(record, 2).ToReal(), 2000);
    // Touching the edge is not outside.
    a->tab_collect = false;
    Box(box, -100, 10);
    EXPECT_EQ(Count("microani_set"), 1);
}

TEST_F(InputBox, AReleaseOverTheBoxFocusesItAndAnEditRunsTheAction) {
    obj_textbox* box = TextboxFrame::Box(1);
    MouseAt(50, 12);
    a->mouse_left_released = true;
    Box(box, 0, 0, VarType(int64_t(9990)));
    EXPECT_TRUE(Focused(box));
    EXPECT_EQ(Count("app_mouse_clear"), 1) << "the click is consumed";
    Type("abc");
    EXPECT_EQ(Box(box, 0, 0, VarType(int64_t(9990))), 1);
    ASSERT_EQ(Count("rename_action"), 1);
    const auto& values = recorded.values[std::find(recorded.names.begin(), recorded.names.end(), "rename_action") -
                                         recorded.names.begin()];
    EXPECT_EQ(values.at(0), VarType("abc")) << "the whole new text";
    EXPECT_EQ(Box(box, 0, 0, VarType(int64_t(9990))), 0) << "only in the frame of the edit";
    EXPECT_EQ(Count("context_menu_area"), 4) << "the text box's and the input box's, while focused";
}

TEST_F(InputBox, ADisabledBoxNeitherEditsNorFocuses) {
    obj_textbox* box = TextboxFrame::Box(1);
    Focus(box);
    MouseAt(50, 12);
    a->mouse_left_released = true;
    Type("abc");
    VarType args[] = {VarType("name"), VarType(0.0), VarType(0.0), VarType(100.0), VarType(24.0), VarType(""),
                      VarType(box->id), VarType(int64_t(9990)), VarType("any text disables")};
    EXPECT_EQ(draw_inputbox(VarArgs(args, args + 9)), 0);
    EXPECT_EQ(Text(box), "");
    EXPECT_EQ(Count("rename_action"), 0);
}

TEST_F(InputBox, TheTextFieldPlacesItsBoxByTheCaption) {
    obj_textbox* box = TextboxFrame::Box(1);
    struct Case {
        const char* position;
        double boxX, boxY;
    };
    for (const Case& c : {Case{"top", 10, 37}, Case{"none", 10, 20}}) {
        recorded = Calls();
        VarType args[] = {VarType("fieldname"), VarType(10.0), VarType(20.0), VarType(200.0), VarType(24.0),
                          VarType(box->id), VarType(int64_t(-4)), VarType(""), VarType(c.position)};
        draw_textfield(VarArgs(args, args + 9));
        // The box's hover test uses its rectangle: the hover animation key is
        // made of the text box and the name; the box position shows in the
        // context of draw_box_hover.
        const auto at = std::find(recorded.names.begin(), recorded.names.end(), "draw_box_hover") - recorded.names.begin();
        ASSERT_LT(size_t(at), recorded.names.size()) << c.position;
        EXPECT_EQ(recorded.values[at].at(0).ToReal(), c.boxX) << c.position;
        EXPECT_EQ(recorded.values[at].at(1).ToReal(), c.boxY) << c.position;
        EXPECT_EQ(recorded.values[at].at(2).ToReal(), 200) << c.position;
    }
    // A culled field adds exactly one Tab record, with its own y.
    a->tab_collect = true;
    VarType args[] = {VarType("fieldname"), VarType(10.0), VarType(5000.0), VarType(200.0), VarType(24.0),
                      VarType(box->id), VarType(int64_t(-4))};
    EXPECT_EQ(draw_textfield(VarArgs(args, args + 7)), 0);
    ASSERT_EQ(ds_list_size(a->tab_list), 1);
    EXPECT_EQ(ArrayElement(ds_list_find_value(a->tab_list, 0), 2).ToReal(), 5000);
}

}  // namespace
}  // namespace CppProject::Testing
