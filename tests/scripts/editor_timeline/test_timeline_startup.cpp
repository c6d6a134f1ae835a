// Directly after start-up the marker is 0, the zoom 16, both region bounds
// -4, recording and onion skinning off with their three counts at 2, every
// colour tag shown, and the timeline, tree and marker lists are three new,
// empty lists.
#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"

#include <gtest/gtest.h>

namespace CppProject {

void app_startup_interface_timeline();

namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

TEST(TimelineStartup, TheStateAfterStartUp) {
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        for (const char* event : {types[i].createEvent, types[i].destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoOp, nullptr});
    auto* a = new app();
    MemberSet(*a, "timeline_marker", VarType(int64_t(50)));
    MemberSet(*a, "timeline_onion_skin", VarType(true));
    app_startup_interface_timeline();

    const struct {
        const char* member;
        VarType value;
    } expected[] = {
        {"timeline_marker", VarType(int64_t(0))},       {"timeline_zoom", VarType(int64_t(16))},
        {"timeline_region_start", VarType(int64_t(-4))}, {"timeline_region_end", VarType(int64_t(-4))},
        {"timeline_record_keyframes", VarType(false)},   {"timeline_onion_skin", VarType(false)},
        {"timeline_onion_before", VarType(int64_t(2))},  {"timeline_onion_after", VarType(int64_t(2))},
        {"timeline_onion_step", VarType(int64_t(2))},    {"timeline_interval_size", VarType(int64_t(24))},
        {"timeline_record_first", VarType(true)},        {"marker_edit", VarType(int64_t(-4))},
    };
    for (const auto& e : expected) EXPECT_EQ(MemberGet(*a, e.member), e.value) << e.member;

    VarType hidden = MemberGet(*a, "timeline_hide_color_tag");
    ASSERT_EQ(hidden.type, VarType::TArray);
    for (int tag = 0; tag < 9; ++tag) EXPECT_FALSE(hidden[tag].ToBool()) << "tag " << tag;

    const int64_t tl = MemberGet(*a, "tl_list").ToInt(), tree = MemberGet(*a, "tree_list").ToInt(),
                  markers = MemberGet(*a, "marker_list").ToInt();
    EXPECT_NE(tl, tree);
    EXPECT_NE(tree, markers);
    EXPECT_NE(tl, markers);
    for (int64_t list : {tl, tree, markers}) {
        EXPECT_TRUE(ds_exists(VarType(list), 2)) << list;
        EXPECT_EQ(ds_list_size(list), 0);
    }
}

}  // namespace
}  // namespace CppProject
