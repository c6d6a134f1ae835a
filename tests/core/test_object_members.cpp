// Members by name id: the fast table switch, typed accessors and their
// wrong-kind errors, dynamic variables, the read-only `id` pseudo-member and
// instance functions, on a small object type of the tests' own.
#include "runtime/core/object.h"

#include "runtime/log/log.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/variable_layout.h"
#include "test_values_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace CppProject {
namespace {

using ValuesTest::FatalText;
using ValuesTest::Str;

// Member-name ids of the test type.
enum : int64_t {
    kSpeed = 100,   // Real
    kCount = 101,   // Integer
    kFlag = 102,    // Boolean
    kLabel = 103,   // String
    kPos = 104,     // Vector
    kMat = 105,     // Matrix
    kItems = 106,   // Array
    kAny = 107,     // Variant
    kId = 108,      // the id pseudo-member
    kFar = 9000,    // Real, beyond the fast table
    kLoose = 200,   // never declared
    kLoose2 = 201,  // never declared
};

// A type with one member of every kind, registered as the object types do.
struct Gadget : Object {
    double speed = 0;
    int64_t count = 0;
    bool flag = false;
    StringType label;
    VecType pos;
    MatrixType mat;
    ArrType items;
    VarType any;
    double far = 0;

    explicit Gadget(int64_t type) : Object("gadget", type) { RegisterVariableLayout(); }

    void RegisterVariableLayout() override {
        if (VariableLayout::Exists(index)) return;
        VariableLayout& layout = VariableLayout::Get(index);
        layout.At(kSpeed) = VariableLayout::MakeEntry(VarType::TReal, MemberOffset(&speed));
        layout.At(kCount) = VariableLayout::MakeEntry(VarType::TInteger, MemberOffset(&count));
        layout.At(kFlag) = VariableLayout::MakeEntry(VarType::TBoolean, MemberOffset(&flag));
        layout.At(kLabel) = VariableLayout::MakeEntry(VarType::TString, MemberOffset(&label));
        layout.At(kPos) = VariableLayout::MakeEntry(VarType::TVector, MemberOffset(&pos));
        layout.At(kMat) = VariableLayout::MakeEntry(VarType::TMatrix, MemberOffset(&mat));
        layout.At(kItems) = VariableLayout::MakeEntry(VarType::TArray, MemberOffset(&items));
        layout.At(kAny) = VariableLayout::MakeEntry(VarType::TVariant, MemberOffset(&any));
        layout.At(kId) = IdMemberEntry();
        layout.At(kFar) = VariableLayout::MakeEntry(VarType::TReal, MemberOffset(&far));
    }
};

// A type that declares nothing.
struct Blank : Object {
    explicit Blank(int64_t type) : Object("blank", type) { RegisterVariableLayout(); }
    void RegisterVariableLayout() override {}
};

// Instances made by a test, destroyed and their memory returned after it.
class ObjectMembers : public ::testing::Test {
  protected:
    template <class T>
    T* Make(int64_t type) {
        T* instance = new T(type);
        made.push_back(instance->id);
        return instance;
    }
    void TearDown() override {
        for (int64_t id : made) Object::Destroy(static_cast<Object*>(Asset::Find(id, AssetKey(AssetKind::Object))));
        Object::FreeDestroyed();
    }
    std::vector<int64_t> made;
};

TEST_F(ObjectMembers, FirstSlowLookupSwitchesToTheTypeLayoutAndEveryKindFindsItsField) {
    Gadget* g = Make<Gadget>(9101);
    EXPECT_EQ(g->fastTable, SharedZeroLayout);
    EXPECT_EQ(g->layout, nullptr);

    EXPECT_EQ(g->GetRealRef(kSpeed), &g->speed);
    VariableLayout& layout = VariableLayout::Get(9101);
    EXPECT_EQ(g->layout, &layout);
    EXPECT_EQ(g->fastTable, layout.entries);
    EXPECT_EQ(layout.size, kFar + 1);  // at least 8192, and up to the highest id

    EXPECT_EQ(g->GetIntRef(kCount), &g->count);
    EXPECT_EQ(g->GetBoolRef(kFlag), &g->flag);
    EXPECT_EQ(g->GetStrRef(kLabel), &g->label);
    EXPECT_EQ(g->GetVecRef(kPos), &g->pos);
    EXPECT_EQ(g->GetMatRef(kMat), &g->mat);
    EXPECT_EQ(g->GetArrRef(kItems), &g->items);
    EXPECT_EQ(g->GetVarRef(kAny), &g->any);
    // Writes through an address land in the field.
    *g->GetRealRef(kSpeed) = 2.5;
    EXPECT_EQ(g->speed, 2.5);
    // A member id past the fast table is found through the slow path.
    EXPECT_EQ(g->GetRealRef(kFar), &g->far);

    // A second instance shares the layout; its own first lookup switches it.
    Gadget* h = Make<Gadget>(9101);
    EXPECT_EQ(h->fastTable, SharedZeroLayout);
    EXPECT_EQ(h->GetStrRef(kLabel), &h->label);
    EXPECT_EQ(h->layout, &layout);
}

TEST_F(ObjectMembers, ReadingAMemberAsAnotherKindIsFatalNamingBothKinds) {
    Gadget* g = Make<Gadget>(9102);
    *g->GetVarRef(kLoose) = Str("text");
    *g->GetVarRef(kLoose2) = VarType(int64_t(4));

    struct Case {
        const char* what;
        std::function<void()> read;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"String member as Real", [&] { g->GetRealRef(kLabel); },
         "Unexpected variable type (expected Real, actual: String)\nin CppProject::Object::GetRealRefSlow:"},
        {"Integer member as Real", [&] { g->GetRealRef(kCount); },
         "Unexpected variable type (expected Real, actual: Integer)\nin CppProject::Object::GetRealRefSlow:"},
        {"Real member as Variant", [&] { g->GetVarRef(kSpeed); },
         "Unexpected variable type (expected Variant, actual: Real)\nin CppProject::Object::GetVarRefSlow:"},
        {"Array member as Matrix", [&] { g->GetMatRef(kItems); },
         "Unexpected variable type (expected Matrix, actual: Array)\nin CppProject::Object::GetMatRefSlow:"},
        {"Variant member as Vector", [&] { g->GetVecRef(kAny); },
         "Unexpected variable type (expected Vector, actual: Variant)\nin CppProject::Object::GetVecRefSlow:"},
        {"dynamic String as Integer", [&] { g->GetIntRef(kLoose); },
         "Unexpected variable type (expected Integer, actual: String)\nin CppProject::Object::GetIntRefSlow:"},
        {"dynamic Integer as Real", [&] { g->GetRealRef(kLoose2); },
         "Unexpected variable type (expected Real, actual: Integer)\nin CppProject::Object::GetRealRefSlow:"},
        {"dynamic String as Boolean", [&] { g->GetBoolRef(kLoose); },
         "Unexpected variable type (expected Boolean, actual: String)\nin CppProject::Object::GetBoolRefSlow:"},
        {"id as Real", [&] { g->GetRealRef(kId); },
         "Unexpected variable type (expected Real, actual: Integer)\nin CppProject::Object::GetRealRefSlow:"},
        {"id as String", [&] { g->GetStrRef(kId); },
         "Unexpected variable type (expected String, actual: Integer)\nin CppProject::Object::GetStrRefSlow:"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const QString text = FatalText(c.read);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << c.what << ": " << text.toStdString();
        ASSERT_FALSE(log.Lines().isEmpty()) << c.what;
        EXPECT_TRUE(log.Lines().last().startsWith(QStringLiteral("[FATAL ERROR] Unexpected variable type")))
            << c.what;
    }
    // The failed reads left the values alone.
    EXPECT_EQ(g->GetVarRef(kLoose)->ToStr().ToQString(), QStringLiteral("text"));
    EXPECT_EQ(*g->GetIntRef(kLoose2), 4);
}

TEST_F(ObjectMembers, DynamicVariablesBelongToOneInstanceAndKeepTheirKind) {
    Gadget* a = Make<Gadget>(9103);
    Gadget* b = Make<Gadget>(9103);

    // An undeclared name read as Real is 0 and stays a Real on that instance.
    EXPECT_EQ(*a->GetRealRef(kLoose), 0.0);
    EXPECT_EQ(a->GetVarRef(kLoose)->type, VarType::TReal);
    *a->GetRealRef(kLoose) = 7.5;
    EXPECT_EQ(a->GetVarRef(kLoose)->real, 7.5);
    EXPECT_EQ(b->GetVarRef(kLoose)->type, VarType::TUndefined);

    // Written through the Variant accessor, read back through the typed one.
    *b->GetVarRef(kLoose2) = Str("abc");
    EXPECT_EQ(b->GetStrRef(kLoose2)->ToQString(), QStringLiteral("abc"));
    ArrType items;
    items.Push(VarType(1.0));
    *b->GetVarRef(kLoose) = VarType(items);
    EXPECT_EQ(b->GetArrRef(kLoose)->length, 1);

    // A type without members keeps the zero table; every name is dynamic.
    Blank* blank = Make<Blank>(9104);
    *blank->GetIntRef(kSpeed) = 3;
    EXPECT_EQ(blank->fastTable, SharedZeroLayout);
    EXPECT_EQ(blank->GetVarRef(kSpeed)->type, VarType::TInteger);
    EXPECT_EQ(*blank->GetIntRef(kSpeed), 3);

    // Addresses of dynamic variables survive the insertion of many others.
    double* kept = a->GetRealRef(kLoose);
    for (int64_t name = 300; name < 2300; ++name) *a->GetVarRef(name) = VarType(name);
    EXPECT_EQ(kept, a->GetRealRef(kLoose));
    EXPECT_EQ(*kept, 7.5);
    EXPECT_EQ(*a->GetIntRef(2299), 2299);
}

TEST_F(ObjectMembers, IdPseudoMemberIsAReadOnlyInteger) {
    Gadget* g = Make<Gadget>(9105);
    const int64_t id = g->id;

    EXPECT_EQ(*g->GetIntRef(kId), id);
    *g->GetIntRef(kId) = 5;
    EXPECT_EQ(g->id, id);
    EXPECT_EQ(*g->GetIntRef(kId), id);

    VarType* asVar = g->GetVarRef(kId);
    EXPECT_EQ(asVar->type, VarType::TInteger);
    EXPECT_EQ(asVar->integer, id);
    // A whole-value write goes to the copy, never over the id or what follows it.
    const int64_t kindBefore = g->kind;
    const int64_t indexBefore = g->index;
    *asVar = Str("not an id");
    EXPECT_EQ(g->id, id);
    EXPECT_EQ(g->kind, kindBefore);
    EXPECT_EQ(g->index, indexBefore);
    EXPECT_EQ(g->GetVarRef(kId)->integer, id);
    EXPECT_EQ(Asset::Find(id, AssetKey(AssetKind::Object)), g);

    // A reference left in the copy is dropped, not written through.
    double target = 1.25;
    g->GetVarRef(kId)->MakeRealRef(&target);
    EXPECT_EQ(*g->GetIntRef(kId), id);
    EXPECT_EQ(target, 1.25);
}

TEST_F(ObjectMembers, LayoutGrowthKeepsFastTablesReadable) {
    Gadget* g = Make<Gadget>(9106);
    g->GetRealRef(kSpeed);
    const VariableLayout::Entry* before = g->fastTable;
    // A later entry past the end moves the storage; the table the instance
    // holds stays allocated and still finds its members.
    VariableLayout& layout = VariableLayout::Get(9106);
    const int64_t capacity = layout.capacity;
    layout.At(capacity + 10) = VariableLayout::MakeEntry(VarType::TInteger, g->MemberOffset(&g->count));
    EXPECT_EQ(layout.size, capacity + 11);
    EXPECT_EQ(layout.capacity, capacity + capacity / 2);  // grows by half when that is enough
    EXPECT_NE(layout.entries, before);
    EXPECT_EQ(g->fastTable, before);
    EXPECT_EQ(g->GetStrRef(kLabel), &g->label);
    EXPECT_EQ(g->GetIntRef(capacity + 10), &g->count);
    EXPECT_TRUE(FatalText([] { VariableLayout::Get(9106).At(-1); }).startsWith(QStringLiteral("Invalid member name id -1")));
}

TEST_F(ObjectMembers, InstanceFunctionsAreBoundPerInstance) {
    Gadget* a = Make<Gadget>(9107);
    Gadget* b = Make<Gadget>(9107);
    for (Gadget* g : {a, b}) {
        Object* self = g;
        g->InstanceFuncSlot(421) = [self](VarArgs args) { return VarType(self->id + args[0].ToInt()); };
    }
    VarType arg(int64_t(1));
    EXPECT_EQ(a->GetInstanceFunc(421)(VarArgs(&arg, &arg + 1)).integer, a->id + 1);
    EXPECT_EQ(b->GetInstanceFunc(421)(VarArgs(&arg, &arg + 1)).integer, b->id + 1);
    EXPECT_TRUE(FatalText([&] { a->GetInstanceFunc(4669); })
                    .startsWith(QStringLiteral("Call to unknown function 4669\nin CppProject::Object::GetInstanceFunc:")));
    Blank* blank = Make<Blank>(9108);
    EXPECT_TRUE(FatalText([&] { blank->GetInstanceFunc(421); }).startsWith(QStringLiteral("Call to unknown function 421\n")));
}

TEST_F(ObjectMembers, OnlyTheFirstInstanceOfATypeCarriesItsName) {
    struct Named : Object {
        Named() : Object("test_named_type", 9109) {}
        void RegisterVariableLayout() override {}
    };
    EXPECT_EQ(Asset::IndexByName(QStringLiteral("test_named_type")), -1);
    auto* first = new Named;
    made.push_back(first->id);
    EXPECT_EQ(Asset::IndexByName(QStringLiteral("test_named_type")), 9109);
    EXPECT_EQ(InstanceList::Find(9109, false)->typeNameGiven, 1);
    Object::Destroy(first);
    auto* second = new Named;
    made.push_back(second->id);
    EXPECT_EQ(InstanceList::Find(9109, false)->typeNameGiven, 1);
    EXPECT_EQ(Asset::IndexByName(QStringLiteral("test_named_type")), 9109);
}

}  // namespace
}  // namespace CppProject
