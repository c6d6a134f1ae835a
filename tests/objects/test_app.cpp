// The program state object: its layout of 8,192 entries, members that start
// zeroed in memory that held garbage, by-name access that reaches the fixed
// places, aliases that reach the same storage, and the global AppInstance.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/core/instance_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

int64_t IdOf(const char* name) { return MemberNameId(QString::fromUtf8(name)); }

size_t KindSize(uint8_t code) {
    switch (code) {
        case VarType::TReal: return sizeof(double);
        case VarType::TInteger: return sizeof(int64_t);
        case VarType::TBoolean: return sizeof(bool);
        case VarType::TString: return sizeof(StringType);
        case VarType::TVector: return sizeof(VecType);
        case VarType::TMatrix: return sizeof(MatrixType);
        case VarType::TArray: return sizeof(ArrType);
        case VarType::TVariant: return sizeof(VarType);
    }
    return 0;
}

// The address that the by-name access of the member's own kind gives.
void* ByName(app* a, int64_t nameId, uint8_t code) {
    switch (code) {
        case VarType::TReal: return a->GetRealRef(nameId);
        case VarType::TInteger: return a->GetIntRef(nameId);
        case VarType::TBoolean: return a->GetBoolRef(nameId);
        case VarType::TString: return a->GetStrRef(nameId);
        case VarType::TVector: return a->GetVecRef(nameId);
        case VarType::TMatrix: return a->GetMatRef(nameId);
        case VarType::TArray: return a->GetArrRef(nameId);
        case VarType::TVariant: return a->GetVarRef(nameId);
    }
    return nullptr;
}

class AppObject : public ::testing::Test {
  protected:
    void SetUp() override {
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->createEvent, nullptr);
        // The frame loop runs the create event itself; the constructor only
        // needs its slot to be filled.
        ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoOp, nullptr});
        SetUndeclaredMembersFatal(true);
        ASSERT_EQ(AppInstance, nullptr) << "an app from an earlier test is still alive";
    }
    void TearDown() override {
        if (made) {
            Object::Destroy(made);
            Object::FreeDestroyed();
        }
        EXPECT_EQ(AppInstance, nullptr);
    }

    // Builds the object in memory filled with garbage, so a member without a
    // start value of its own shows up instead of hiding behind zeroed memory.
    app* MakeOverGarbage() {
        void* memory = std::malloc(sizeof(app));
        std::memset(memory, 0xA5, sizeof(app));
        // Keeps the compiler from dropping the fill as a store to storage
        // whose object's lifetime has not begun.
        asm volatile("" : : "r"(memory) : "memory");
        made = ::new (memory) app();
        return made;
    }

    static const TypeInfo& Info() { return *FindTypeInfo(app::TypeNumber); }

    app* made = nullptr;
};

TEST_F(AppObject, LayoutHas8192EntriesAndEveryMemberItsOwnStorage) {
    app* a = MakeOverGarbage();
    const VariableLayout& layout = VariableLayout::Get(app::TypeNumber);
    EXPECT_EQ(layout.size, 8192);

    // Members (the id pseudo-member aside) never share or overlap storage,
    // and each lies inside the object after its Object part.
    std::vector<std::pair<int64_t, size_t>> places;
    int64_t written = 0;
    for (int64_t i = 0; i < Info().memberCount; i++) {
        const MemberInfo& m = Info().members[i];
        const int64_t nameId = IdOf(m.name);
        ASSERT_GE(nameId, 0) << m.name;
        ASSERT_LT(nameId, 8192) << m.name;
        const VariableLayout::Entry e = layout.entries[nameId];
        written++;
        if (m.isId) {
            EXPECT_EQ(e.code, VariableLayout::IdCode);
            continue;
        }
        EXPECT_EQ(e.code, m.code) << m.name;
        EXPECT_GE(size_t(e.offset), sizeof(Object)) << m.name;
        EXPECT_LE(size_t(e.offset) + KindSize(m.code), sizeof(app)) << m.name;
        places.emplace_back(e.offset, KindSize(m.code));
        // The access by name gives the storage at the entry's place.
        EXPECT_EQ(ByName(a, nameId, m.code), reinterpret_cast<char*>(a) + e.offset) << m.name;
    }
    std::sort(places.begin(), places.end());
    for (size_t i = 1; i < places.size(); i++)
        EXPECT_GE(places[i].first, places[i - 1].first + int64_t(places[i - 1].second)) << "overlap at " << places[i].first;

    // Beside the members, only the other names of members hold entries.
    int64_t nonEmpty = 0;
    for (int64_t id = 0; id < layout.size; id++) nonEmpty += layout.entries[id].code != 0;
    EXPECT_EQ(nonEmpty, written + Info().aliasCount);
}

TEST_F(AppObject, EveryMemberStartsAtItsKindsZeroBeforeTheCreateEvent) {
    app* a = MakeOverGarbage();
    const VariableLayout& layout = VariableLayout::Get(app::TypeNumber);
    for (int64_t i = 0; i < Info().memberCount; i++) {
        const MemberInfo& m = Info().members[i];
        if (m.isId) continue;
        const char* at = reinterpret_cast<const char*>(a) + layout.entries[IdOf(m.name)].offset;
        switch (m.code) {
            case VarType::TReal: EXPECT_EQ(*reinterpret_cast<const double*>(at), 0.0) << m.name; break;
            case VarType::TInteger: EXPECT_EQ(*reinterpret_cast<const int64_t*>(at), 0) << m.name; break;
            case VarType::TBoolean: EXPECT_EQ(*reinterpret_cast<const uint8_t*>(at), 0) << m.name; break;
            case VarType::TString:
                EXPECT_EQ(reinterpret_cast<const StringType*>(at)->ToQString(), QString()) << m.name;
                EXPECT_TRUE(*reinterpret_cast<const StringType*>(at) == StringType::FromId(0)) << m.name;
                break;
            case VarType::TVector: {
                const VecType& v = *reinterpret_cast<const VecType*>(at);
                EXPECT_EQ(v.size, 4) << m.name;
                EXPECT_EQ(v.refs, nullptr) << m.name;
                for (double c : v.v) EXPECT_EQ(c, 0.0) << m.name;
                break;
            }
            case VarType::TMatrix: {
                const MatrixType& x = *reinterpret_cast<const MatrixType*>(at);
                EXPECT_EQ(x.refs, nullptr) << m.name;
                for (double c : x.m.m) EXPECT_EQ(c, 0.0) << m.name;
                break;
            }
            case VarType::TArray: {
                const ArrType& arr = *reinterpret_cast<const ArrType*>(at);
                EXPECT_EQ(arr.length, 0) << m.name;
                EXPECT_EQ(arr.capacity, 0) << m.name;
                EXPECT_EQ(arr.data, nullptr) << m.name;
                break;
            }
            case VarType::TVariant: {
                const VarType& v = *reinterpret_cast<const VarType*>(at);
                EXPECT_EQ(v.type, VarType::TUndefined) << m.name;
                EXPECT_EQ(v.storage, VarType::TUndefined) << m.name;
                break;
            }
            default: ADD_FAILURE() << m.name << " has kind code " << int(m.code);
        }
    }
}

TEST_F(AppObject, WritesByNameAreSeenAtTheFixedPlaceAndBack) {
    app* a = MakeOverGarbage();
    // First access of each id takes the slow path, the second the fast one.
    for (int pass = 0; pass < 2; pass++) {
        const double scale = pass + 1;
        *a->GetVarRef(MemberName::interface_busy) = VarType(StringType::FromCStr(pass ? "menu" : "place"));
        EXPECT_EQ(a->interface_busy.ToStr().ToQString(), pass ? QStringLiteral("menu") : QStringLiteral("place"));
        *a->GetRealRef(MemberName::setting_reduced_motion) = 0.5 * scale;
        EXPECT_EQ(a->setting_reduced_motion, 0.5 * scale);
        *a->GetStrRef(MemberName::current_screen) = StringType::FromCStr("export_movie");
        EXPECT_EQ(a->current_screen.ToQString(), QStringLiteral("export_movie"));
        *a->GetIntRef(MemberName::project_changed) = 3 * pass;
        EXPECT_EQ(a->project_changed, 3 * pass);
        *a->GetBoolRef(MemberName::setting_backup) = pass == 1;
        EXPECT_EQ(a->setting_backup, pass == 1);
    }
    // And the other way: a write at the fixed place is what the name reads.
    a->view_main = 10042;
    EXPECT_EQ(*a->GetIntRef(MemberName::view_main), 10042);
    a->setting_timeline_editor_category_order.Push(VarType(StringType::FromCStr("transform")));
    EXPECT_EQ(a->GetArrRef(MemberName::setting_timeline_editor_category_order)->length, 1);
}

TEST_F(AppObject, EveryOtherNameReachesTheSameStorageAsItsMember) {
    app* a = MakeOverGarbage();
    ASSERT_GT(Info().aliasCount, 0);
    for (int64_t i = 0; i < Info().aliasCount; i++) {
        const AliasInfo& al = Info().aliases[i];
        uint8_t code = 0;
        for (int64_t m = 0; m < Info().memberCount; m++)
            if (std::strcmp(Info().members[m].name, al.member) == 0) code = Info().members[m].code;
        ASSERT_NE(code, 0) << al.other << " names " << al.member << ", which app does not declare";
        EXPECT_EQ(ByName(a, IdOf(al.other), code), ByName(a, IdOf(al.member), code)) << al.other << " -> " << al.member;
    }

    // The busy state under each of its names is one value.
    *a->GetVarRef(MemberName::window_busy) = VarType(StringType::FromCStr("tabmove"));
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), QStringLiteral("tabmove"));
    EXPECT_EQ(a->GetVarRef(MemberName::busy_state)->ToStr().ToQString(), QStringLiteral("tabmove"));
    *a->GetVarRef(MemberName::busy_state) = VarType(StringType());
    EXPECT_EQ(a->GetVarRef(MemberName::window_busy)->ToStr().ToQString(), QString());
    // A settings key used as a bare name reaches the settings member.
    *a->GetRealRef(MemberName::reduced_motion) = 1.0;
    EXPECT_EQ(a->setting_reduced_motion, 1.0);
}

TEST_F(AppObject, SettingsMembersHaveTheirDeclaredKinds) {
    struct Case {
        const char* name;
        uint8_t code;
    };
    const Case cases[] = {
        {"setting_minecraft_assets_setup", VarType::TBoolean},
        {"setting_minecraft_assets_version", VarType::TVariant},
        {"setting_project_folder", VarType::TString},
        {"setting_update_url", VarType::TString},
        {"setting_workspace", VarType::TString},
        {"setting_theme", VarType::TInteger},
        {"setting_accent", VarType::TInteger},
        {"setting_world_import_filter_list", VarType::TInteger},
        {"setting_view_preview_res", VarType::TReal},
        {"setting_interface_scale", VarType::TVariant},
        {"setting_interface_scale_auto", VarType::TReal},
        {"setting_viewport_grab_menu", VarType::TVariant},
        {"setting_view_nav_modeling_workspace", VarType::TBoolean},
        {"setting_timeline_editor_category_order", VarType::TArray},
        {"setting_frame_editor_category_order", VarType::TArray},
        {"project_changed", VarType::TInteger},
        {"current_screen", VarType::TString},
        {"interface_busy", VarType::TVariant},
        {"view_main", VarType::TInteger},
        {"view_second", VarType::TInteger},
    };
    MakeOverGarbage();
    const VariableLayout& layout = VariableLayout::Get(app::TypeNumber);
    for (const Case& c : cases) {
        const int64_t nameId = IdOf(c.name);
        ASSERT_GE(nameId, 0) << c.name;
        EXPECT_EQ(layout.entries[nameId].code, c.code) << c.name;
    }
}

TEST_F(AppObject, AppInstanceIsTheOneObjectOfType20) {
    EXPECT_EQ(InstanceList::Find(app::TypeNumber, false) ? InstanceList::Find(app::TypeNumber, false)->liveCount : 0, 0);
    app* a = MakeOverGarbage();
    EXPECT_EQ(AppInstance, a);
    EXPECT_EQ(a->kind, AssetKind::Object);
    EXPECT_EQ(a->index, app::TypeNumber);
    EXPECT_EQ(Asset::FindOfKind(app::TypeNumber, AssetKind::Object), a);
    EXPECT_EQ(Asset::FindOfKind(a->id, AssetKind::Object), a);
    EXPECT_EQ(InstanceList::Find(app::TypeNumber, false)->liveCount, 1);
    // Layout registration a second time changes nothing.
    const VariableLayout& layout = VariableLayout::Get(app::TypeNumber);
    const VariableLayout::Entry* before = layout.entries;
    const VariableLayout::Entry busy = layout.entries[MemberName::interface_busy];
    a->RegisterVariableLayout();
    EXPECT_EQ(layout.entries, before);
    EXPECT_EQ(layout.size, 8192);
    EXPECT_EQ(layout.entries[MemberName::interface_busy].offset, busy.offset);

    Object::Destroy(a);
    Object::FreeDestroyed();
    made = nullptr;
    EXPECT_EQ(AppInstance, nullptr);
    EXPECT_EQ(Asset::FindOfKind(app::TypeNumber, AssetKind::Object), nullptr);
}

}  // namespace
}  // namespace CppProject
