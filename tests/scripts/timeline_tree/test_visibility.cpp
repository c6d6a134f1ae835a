// Which timelines a picture shows: hide modes through inheriting parents,
// the render's own tests, the hidden flag spread, and scatter thinning.
#include "tree_fixture.h"

namespace CppProject {
namespace {

constexpr int64_t VisibleSlot = 311;

class Visibility : public TreeTest {
  protected:
    void TearDown() override {
        exporting = VarType(int64_t(-4));
        render_view = -4;
        export_include_hidden = VarType(false);
        TreeTest::TearDown();
    }
};

TEST_F(Visibility, HideModesPassDownOnlyThroughInheritingTimelines) {
    obj_timeline* folder = Timeline();
    obj_timeline* inheriting = Timeline(folder->id);
    obj_timeline* own = Timeline(folder->id);
    own->inherit_visibility = VarType(false);
    obj_timeline* below = Timeline(own->id);
    folder->hide_preview = VarType(true);

    struct Case {
        obj_timeline* t;
        double viewport, final;
    } cases[] = {{folder, 1, 0}, {inheriting, 1, 0}, {own, 0, 0}, {below, 0, 0}};
    for (const Case& c : cases) {
        exporting = VarType(int64_t(-4));
        EXPECT_EQ(tl_hide_mode_hidden(VarType(c.t->id)), c.viewport) << c.t->id;
        EXPECT_EQ(tl_get_visible(ScriptScope(c.t, -4)), 1 - c.viewport) << c.t->id;
        exporting = VarType("image");
        EXPECT_EQ(tl_hide_mode_final(), 1);
        EXPECT_EQ(tl_hide_mode_hidden(VarType(c.t->id)), c.final) << c.t->id;
    }
    folder->hide_final = VarType(true);
    EXPECT_EQ(tl_hide_mode_hidden(VarType(inheriting->id)), 1) << "the final mode while exporting";
}

TEST_F(Visibility, RenderedPicturesTestTheHiddenFlagVisibilityAndQuality) {
    obj_timeline* t = Timeline();
    t->value_inherit[VisibleSlot] = VarType(true);
    auto* view = new obj_view();

    t->hide = VarType(true);
    EXPECT_EQ(tl_get_visible(ScriptScope(t, -4)), 1) << "nothing rendered: only the hide modes count";
    render_view = view->id;
    EXPECT_EQ(tl_get_visible(ScriptScope(t, -4)), 0);
    exporting = VarType("image");
    export_include_hidden = VarType(true);
    render_view = -4;
    EXPECT_EQ(tl_get_visible(ScriptScope(t, -4)), 1) << "the image export may include hidden timelines";
    exporting = VarType(int64_t(-4));
    t->hide = VarType(false);

    render_view = view->id;
    struct Case {
        int64_t quality;
        bool hq, lq;
        double shown;
    } cases[] = {{2, true, false, 0}, {2, false, true, 1}, {1, true, false, 1}, {1, false, true, 0}};
    for (const Case& c : cases) {
        view->quality = c.quality;
        t->hq_hiding = VarType(c.hq);
        t->lq_hiding = VarType(c.lq);
        EXPECT_EQ(tl_get_visible(ScriptScope(t, -4)), c.shown) << c.quality << c.hq << c.lq;
    }
    t->value_inherit[VisibleSlot] = VarType(false);
    t->lq_hiding = VarType(false);
    EXPECT_EQ(tl_get_visible(ScriptScope(t, -4)), 0) << "the animated visibility";
    Object::Destroy(view);
}

TEST_F(Visibility, HiddenSpreadsToInheritingDescendantsAndScatterThinsCopies) {
    obj_timeline* root = Timeline();
    obj_timeline* a = Timeline(root->id);
    obj_timeline* b = Timeline(root->id);
    b->inherit_visibility = VarType(false);
    obj_timeline* grand = Timeline(a->id);
    root->hide = VarType(true);
    tl_update_hide(ScriptScope(root, -4));
    EXPECT_EQ(a->hide, VarType(true));
    EXPECT_EQ(grand->hide, VarType(true));
    EXPECT_EQ(b->hide, VarType(false));

    std::vector<int64_t> shown;
    for (int64_t n = 1; n <= 9; ++n)
        if (tl_hide_mode_scatter_shown(n, 150) == 1) shown.push_back(n);
    EXPECT_EQ(shown, (std::vector<int64_t>{2, 3, 5, 6, 8, 9}));
    for (int64_t n = 0; n <= 5; ++n) EXPECT_EQ(tl_hide_mode_scatter_shown(n, 100), 1);
    EXPECT_EQ(tl_hide_mode_scatter_shown(3, 200) + tl_hide_mode_scatter_shown(4, 200), 1) << "every second copy";
}

}  // namespace
}  // namespace CppProject
