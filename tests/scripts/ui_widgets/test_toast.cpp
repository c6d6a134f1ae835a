// Toasts: their lifetime from the text, their size from the actions, the
// self-dismissal under and away from the mouse, buttons asked of a closed
// toast, and the cap on the stack.
#include "tests/scripts/ui_widgets/widgets_fixture.h"

#include "runtime/builtins/core/system_builtins.h"
#include "scripts/ui/toast/toast.h"

namespace CppProject {
namespace {

class ToastTest : public Testing::WidgetFixture {
  protected:
    void SetUp() override {
        Testing::WidgetFixture::SetUp();
        a->window_width = 256;
        a->window_height = 128;
        toasts_startup();
        a->closed_toasts = ds_list_create();
        Text("yes", "Yes");
        Text("no", "No");
        Text("later", "Later");
    }
    void TearDown() override {
        while (ds_list_size(a->toast_list) > 0) toast_close(ds_list_find_value(a->toast_list, 0));
        ds_list_destroy(a->toast_list);
        ds_list_destroy(a->closed_toasts);
        Testing::WidgetFixture::TearDown();
    }
    obj_toast& Toast(int64_t id) {
        return *static_cast<obj_toast*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_toast::TypeNumber)));
    }
    int64_t New(const QString& text) {
        return toast_new(VarType(int64_t(0)), VarType(StringType::FromQString(text)));
    }
};

TEST_F(ToastTest, LifetimeGrowsWithTheText) {
    for (const auto& [length, seconds] : {std::pair{5, 2.0}, std::pair{20, 2.0}, std::pair{50, 5.0}, std::pair{100, 10.0}})
        EXPECT_EQ(Toast(New(QString(length, QLatin1Char('x')))).dismiss_time, seconds) << length;
}

TEST_F(ToastTest, HeightFollowsTheActions) {
    for (const auto& [actions, height] : {std::pair{0, 40.0}, std::pair{1, 40.0}, std::pair{3, 96.0}}) {
        const int64_t t = New(QStringLiteral("Saved"));
        const char* names[] = {"yes", "no", "later"};
        for (int i = 0; i < actions; ++i) toast_add_action(VarType(names[i]), Testing::Action(), VarType(int64_t(i)));
        toast_draw(VarType(t));
        EXPECT_EQ(Toast(t).toast_height, height) << actions << " actions";
        EXPECT_GT(Toast(t).toast_width, 88) << "text, icon, margins and the close button";
    }
}

TEST_F(ToastTest, DismissesItselfOnlyAwayFromTheMouse) {
    const int64_t t = New(QStringLiteral("Saved"));
    toast_draw(VarType(t));  // measures its size
    obj_toast& toast = Toast(t);
    toast.toast_x = 40;
    toast.time_created = current_time() - 3000;

    MouseAt(a->window_width * 0.5, 50);
    toast_draw(VarType(t));
    EXPECT_FALSE(toast.removed) << "kept while the mouse rests on it";
    EXPECT_TRUE(a->toast_mouse_on);

    MouseAt(-100, -100);
    toast_draw(VarType(t));
    EXPECT_FALSE(toast.removed) << "the mouse just left: the countdown starts over";
    toast.time_created = current_time() - 2100;
    toast_draw(VarType(t));
    EXPECT_TRUE(toast.removed);
}

TEST_F(ToastTest, AButtonForAClosedToastIsIgnored) {
    const int64_t t = New(QStringLiteral("Saved"));
    toast_close(VarType(t));
    EXPECT_NO_THROW(toast_add_action(VarType("yes"), Testing::Action(), VarType(int64_t(1))));
    const int64_t next = New(QStringLiteral("Another"));
    EXPECT_EQ(ds_list_size(Toast(next).actions), 0) << "the button did not go to a later toast";
}

TEST_F(ToastTest, TheStackIsCapped) {
    std::vector<int64_t> made;
    for (int i = 0; i < 12; ++i) made.push_back(New(QStringLiteral("Notice %1").arg(i)));
    const int64_t kept = ds_list_size(a->toast_list);
    EXPECT_LT(kept, 12);
    EXPECT_GT(kept, 1);
    EXPECT_EQ(ds_list_find_value(a->toast_list, kept - 1), VarType(made.back())) << "the newest stays";
    EXPECT_EQ(ds_list_find_index(a->toast_list, VarType(made.front())), -1) << "the oldest went";
    EXPECT_EQ(Asset::Find(made.front(), AssetKey(AssetKind::Object, obj_toast::TypeNumber)), nullptr);
}

}  // namespace
}  // namespace CppProject
