// Closing a toast: it leaves the toast list and is destroyed with its action
// list; a toast with a close id is remembered among the closed toasts.
#include "scripts/ui/toast/toast.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

class ToastClose : public ::testing::Test {
  protected:
    void SetUp() override {
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event && QLatin1String(event) != QLatin1String("toast_event_create") &&
                    QLatin1String(event) != QLatin1String("toast_event_destroy"))
                    ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoOp, nullptr});
        ASSERT_EQ(AppInstance, nullptr);
        theApp = new app();
        toasts_startup();
        theApp->closed_toasts = ds_list_create();
    }
    void TearDown() override {
        for (obj_toast* t : toasts)
            if (t->IsLive()) Object::Destroy(t);
        ds_list_destroy(theApp->toast_list);
        ds_list_destroy(theApp->closed_toasts);
        Object::Destroy(theApp);
        Object::FreeDestroyed();
    }
    // A toast in the stack, as toast_new leaves it.
    obj_toast* Toast() {
        auto* t = new obj_toast();
        toasts.push_back(t);
        DsFindList(VarType(theApp->toast_list))->Append(VarType(t->id));
        return t;
    }
    app* theApp = nullptr;
    std::vector<obj_toast*> toasts;
};

TEST_F(ToastClose, TheToastLeavesTheStackAndGoesWithItsActions) {
    obj_toast* older = Toast();
    obj_toast* middle = Toast();
    obj_toast* newer = Toast();
    const int64_t actions = middle->actions;
    ASSERT_NE(DsFindList(VarType(actions)), nullptr);

    toast_close(VarType(middle->id));
    EXPECT_FALSE(middle->IsLive());
    EXPECT_EQ(DsFindList(VarType(actions)), nullptr) << "its action list is destroyed with it";
    ASSERT_EQ(ds_list_size(theApp->toast_list), 2);
    EXPECT_EQ(ds_list_find_value(theApp->toast_list, 0), VarType(older->id));
    EXPECT_EQ(ds_list_find_value(theApp->toast_list, 1), VarType(newer->id));
    EXPECT_EQ(ds_list_size(theApp->closed_toasts), 0) << "no close id: not remembered";

    toast_close(VarType(int64_t(-4)));
    toast_close(VarType(middle->id));  // already gone
    EXPECT_EQ(ds_list_size(theApp->toast_list), 2);
}

TEST_F(ToastClose, AToastWithACloseIdIsRememberedAndTheSettingsAreSaved) {
    obj_toast* notice = Toast();
    notice->close_id = 7;
    // The settings are written by a script of the settings area, which is
    // not part of this program yet: a loud error naming it.
    try {
        toast_close(VarType(notice->id));
        FAIL() << "no error";
    } catch (const QString& text) {
        EXPECT_TRUE(text.contains(QLatin1String("settings_save"))) << text.toStdString();
    }
    ASSERT_EQ(ds_list_size(theApp->closed_toasts), 1);
    EXPECT_EQ(ds_list_find_value(theApp->closed_toasts, 0), VarType(int64_t(7)));
    EXPECT_EQ(ds_list_size(theApp->toast_list), 0);
}

}  // namespace
}  // namespace CppProject
