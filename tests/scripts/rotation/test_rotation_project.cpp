// The project's quaternion rotation: the test for timelines still blended per
// component, the one-time offer as a toast, and the refresh after converting;
// with the save ids and toasts these stand on.
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script_scope.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/math/math.h"
#include "scripts/math/rotation/rotation.h"
#include "scripts/timeline/channels/channels.h"
#include "scripts/ui/toast/toast.h"
#include "tests/scripts/rotation/rotation_fixture.h"

namespace CppProject::RotationTest {
namespace {

class RotationProject : public Scene {
  protected:
    void SetUp() override {
        Scene::SetUp();
        toasts_startup();
    }
    void TearDown() override {
        for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_toast::TypeNumber, false)))
            Object::Destroy(static_cast<Object*>(Asset::FindOfKind(id, AssetKind::Object)));
        ds_list_destroy(theApp->toast_list);
        Scene::TearDown();
    }
    obj_toast* Toast(int64_t id) {
        return static_cast<obj_toast*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_toast::TypeNumber)));
    }
};

TEST_F(RotationProject, AnyEulerNeedsRotationValuesPerComponentBlendingAndTwoKeys) {
    EXPECT_FALSE(rot_quat_any_euler()) << "no timelines";
    obj_timeline* t = Timeline("TL1", VarType(false), {{0, 0, 0, 0}, {10, 0, 0, 90}});
    EXPECT_TRUE(rot_quat_any_euler());
    struct Case {
        const char* what;
        VarType mode;
        bool rotationValues;
        bool expected;
    };
    const Case cases[] = {{"quaternion mode", VarType(true), true, false},
                          {"mode given as text", Str("0"), true, false},
                          {"mode 0", VarType(int64_t(0)), true, true},
                          {"no rotation values", VarType(false), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->rotation_quaternion = c.mode;
        t->value_type[2] = VarType(c.rotationValues);
        EXPECT_EQ(rot_quat_any_euler(), c.expected);
    }
    t->rotation_quaternion = VarType(false);
    t->value_type[2] = VarType(true);
    ds_list_delete(t->keyframe_list, 1);
    EXPECT_FALSE(rot_quat_any_euler()) << "a single keyframe blends nothing";
}

TEST_F(RotationProject, TheOfferIsOneToastWithAConvertButtonOncePerProject) {
    rot_quat_startup();
    EXPECT_EQ(theApp->project_rotation_quaternion, VarType(true));
    EXPECT_EQ(theApp->gimbal_hint_view, -4);
    Timeline("TL1", VarType(false), {{0, 0, 0, 0}, {10, 0, 0, 90}});
    rot_quat_offer();
    EXPECT_EQ(theApp->toast_amount, 0) << "a new project already blends as quaternions";

    theApp->project_rotation_quaternion = VarType(false);
    theApp->test_mode = true;
    rot_quat_offer();
    EXPECT_EQ(theApp->toast_amount, 0) << "never during self-tests";

    theApp->test_mode = false;
    EXPECT_EQ(rot_quat_offer(), 0);
    rot_quat_offer();
    ASSERT_EQ(theApp->toast_amount, 1) << "offered once";
    EXPECT_EQ(theApp->project_rotation_quaternion_offered, VarType(true));
    obj_toast* toast = Toast(theApp->toast_last);
    ASSERT_NE(toast, nullptr);
    VarType id = Str("alertrotquatoffer");
    EXPECT_EQ(toast->text, text_get(VarArgs(&id, &id + 1)));
    EXPECT_EQ(toast->variant_value, VarType(int64_t(0))) << "an information toast";
    EXPECT_EQ(toast->dismiss_time, 15);
    ASSERT_EQ(ds_list_size(toast->actions), 3);
    EXPECT_EQ(ds_list_find_value(toast->actions, 0), Str("alertrotquatconvert"));
    EXPECT_EQ(ds_list_find_value(toast->actions, 1),
              VarType(Asset::IndexByName(QStringLiteral("action_project_rot_quat_convert"))));
    EXPECT_EQ(ds_list_find_value(toast->actions, 2), VarType(int64_t(-4)));
    ASSERT_EQ(logCalls.size(), 1);
    EXPECT_TRUE(logCalls[0].startsWith(QLatin1String("New toast|"))) << logCalls[0].toStdString();
}

TEST_F(RotationProject, RefreshFailsLoudlyWhileTheTimelineUpdateIsNotBuilt) {
    Timeline("TL1", VarType(true), {{0, 0, 0, 0}});
    ScriptScope scope(theApp, -4);
    try {
        rot_quat_refresh(scope);
        FAIL() << "no error";
    } catch (const QString& text) {
        EXPECT_TRUE(text.contains(QLatin1String("Script not implemented: tl_update_values"))) << text.toStdString();
    }
}

TEST_F(RotationProject, TheAppSwitchHandsBlendingToTheNativeTwins) {
    const VarType a = VarType(rot_quat_from_euler(VarType(VecType(0, 0, 0)))),
                  b = VarType(rot_quat_from_euler(VarType(VecType(0, 0, 90))));
    EXPECT_NEAR(rot_blend(VarType(VecType(0, 0, 0)), VarType(VecType(0, 0, 350)), 0.5, VarType(int64_t(1))).v[2], -5,
                1e-3);
    theApp->rot_use_native = true;
    // The twins are not part of this program yet: a loud error, never the script path.
    for (const char* twin : {"rot_quat_slerp_native", "rot_blend_native"}) {
        try {
            if (QLatin1String(twin) == QLatin1String("rot_blend_native"))
                rot_blend(VarType(VecType(0, 0, 0)), VarType(VecType(0, 0, 350)), 0.5, VarType(int64_t(1)));
            else
                rot_quat_slerp(a, b, 0.5);
            ADD_FAILURE() << "no error from " << twin;
        } catch (const QString& text) {
            EXPECT_TRUE(text.contains(QLatin1String(twin))) << text.toStdString();
        }
    }
}

TEST_F(RotationProject, ToastsLiveLongerForLongerTextsAndShowTheirKind) {
    struct Case {
        int64_t kind;
        int textLength;
        double seconds;
        int64_t icon;
        const char* kindName;
    };
    const Case cases[] = {{0, 20, 2, 166, "info"},      {1, 50, 5, 348, "positive"}, {2, 100, 10, 377, "warning"},
                          {3, 5, 2, 377, "negative"},   {7, 30, 3, 154, "unknown"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindName);
        logCalls.clear();
        const VarType text(StringType::FromQString(QString(c.textLength, u'a')));
        obj_toast* toast = Toast(toast_new(VarType(c.kind), text));
        ASSERT_NE(toast, nullptr);
        EXPECT_DOUBLE_EQ(toast->dismiss_time, c.seconds);
        EXPECT_EQ(toast->icon, VarType(c.icon));
        EXPECT_EQ(theApp->toast_last, toast->id);
        EXPECT_EQ(ds_list_find_value(theApp->toast_list, ds_list_size(theApp->toast_list) - 1), VarType(toast->id));
        EXPECT_EQ(toast->toast_x, theApp->window_height + 8) << "made below the window";
        EXPECT_EQ(toast->toast_y, toast->toast_x) << "the goal starts where the toast is";
        EXPECT_EQ(logCalls, QStringList{QStringLiteral("New toast|%1|%2").arg(QString(c.textLength, u'a'), c.kindName)});
    }
    EXPECT_EQ(theApp->toast_amount, 5);
    // The toast's action list goes with it.
    obj_toast* last = Toast(theApp->toast_last);
    const int64_t actions = last->actions;
    Object::Destroy(last);
    EXPECT_EQ(ds_list_size(actions), 0);
    EXPECT_FALSE(ds_list_empty(actions)) << "a missing list is not empty";
    toast_add_action(Str("x"), VarType(int64_t(1)), VarType(int64_t(2)));  // no toast alive: nothing happens
}

TEST_F(RotationProject, SaveIdsFindTheirObjectAndGiveTheIdToStore) {
    obj_timeline* t = Timeline("ABCDEFGHIJKLMNOP", VarType(true), {});
    EXPECT_EQ(save_id_find(Str("ABCDEFGHIJKLMNOP")), VarType(t->id));
    EXPECT_EQ(save_id_find(Str("root")), VarType(theApp->id));
    auto* temp = Track(new obj_template());
    temp->save_id = Str("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(save_id_find(Str("ABCDEFGHIJKLMNOP")), VarType(temp->id)) << "templates are searched first";
    struct Find {
        VarType id;
        VarType found;
    };
    const Find finds[] = {{Str(""), VarType(int64_t(-4))},         {VarType(int64_t(-4)), VarType(int64_t(-4))},
                          {VarType(int64_t(12)), VarType(int64_t(-4))}, {VarType(int64_t(-5)), VarType(int64_t(-5))},
                          {VarType(-6.0), VarType(-6.0)},            {Str("NOPE"), VarType(int64_t(-4))}};
    for (const Find& f : finds) EXPECT_EQ(save_id_find(f.id), f.found);

    EXPECT_EQ(save_id_get(VarType(t->id)), Str("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(save_id_get(VarType(theApp->id)), Str("root"));
    EXPECT_EQ(save_id_get(VarType(int64_t(-4))), VarType(int64_t(-4)));
    EXPECT_EQ(save_id_get(Str("default")), Str("default"));
    EXPECT_EQ(save_id_get(Str("ABCDEFGHIJKLMNOP")), Str("")) << "a text that is not the built-in resource's";
    const int64_t gone = t->id;
    Object::Destroy(t);
    EXPECT_EQ(save_id_get(VarType(gone)), Str(""));
}

}  // namespace
}  // namespace CppProject::RotationTest
