// Instance lists and with-iteration: walking newest first while the walked
// instances are destroyed and made, compaction thresholds, the newest
// instance of a type, instance_destroy, and destruction that re-enters
// itself or leaves a stale self behind.
#include "runtime/core/instance_list.h"

#include "runtime/log/log.h"
#include "runtime/core/object.h"
#include "runtime/core/script_scope.h"
#include "test_values_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace CppProject {
namespace {

using ValuesTest::FatalText;

constexpr int64_t kName = 100;  // a String member of Widget

// A type with one member and a destroy event that a test can script.
struct Widget : Object {
    StringType name;
    std::function<void(Widget*)> onDestroy;
    int* destroyEvents = nullptr;

    explicit Widget(int64_t type) : Object("widget", type) { RegisterVariableLayout(); }
    void RegisterVariableLayout() override {
        if (VariableLayout::Exists(index)) return;
        VariableLayout::Get(index).At(kName) = VariableLayout::MakeEntry(VarType::TString, MemberOffset(&name));
    }
    void DestroyEvent() override {
        if (destroyEvents) ++*destroyEvents;
        if (onDestroy) onDestroy(this);
    }
};

Widget* Find(int64_t id) { return static_cast<Widget*>(Asset::Find(id, AssetKey(AssetKind::Object))); }

// A with-statement as script code writes it: the body runs with the loop's
// scope for every instance the walk reaches.
void With(int64_t type, int64_t outerSelf, const std::function<void(ScriptScope&)>& body) {
    ScriptScope scope;
    scope.BeginWith(InstanceList::GetOrCreate(type), outerSelf);
    while (scope.self) {
        body(scope);
        scope.NextInstance();
    }
}

std::vector<int64_t> MakeMany(int64_t type, int n) {
    std::vector<int64_t> ids;
    for (int i = 0; i < n; ++i) ids.push_back((new Widget(type))->id);
    return ids;
}

void DestroyAll(int64_t type) {
    for (int64_t id : InstanceList::Ids(InstanceList::Find(type, false))) Object::Destroy(Find(id));
}

class InstanceLists : public ::testing::Test {
  protected:
    void TearDown() override {
        for (int64_t type : types) DestroyAll(type);
        Object::FreeDestroyed();
    }
    // A type number of this test; its instances go when the test ends.
    int64_t Type(int64_t number) {
        types.push_back(number);
        return number;
    }
    std::vector<int64_t> types;
};

TEST_F(InstanceLists, RegistrationOrderNewestInstanceAndIdSnapshots) {
    const int64_t t = Type(9201);
    const std::vector<int64_t> ids = MakeMany(t, 4);
    InstanceList* list = InstanceList::Find(t, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ids, ids);
    EXPECT_EQ(list->liveCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Find(ids[i])->position, i);
    // The type number finds the newest instance.
    EXPECT_EQ(Asset::Find(t, AssetKey(AssetKind::Object))->id, ids[3]);

    Object::Destroy(Find(ids[1]));
    EXPECT_EQ(list->ids, (std::vector<int64_t>{ids[0], 0, ids[2], ids[3]}));
    EXPECT_EQ(InstanceList::Ids(list), (std::vector<int64_t>{ids[3], ids[2], ids[0]}));
    EXPECT_TRUE(InstanceList::Ids(nullptr).empty());

    // Destroying the newest drops the trailing empty slots and hands the
    // type number to the next newest.
    Object::Destroy(Find(ids[3]));
    Object::Destroy(Find(ids[2]));
    EXPECT_EQ(list->ids, (std::vector<int64_t>{ids[0]}));
    EXPECT_EQ(Asset::Find(t, AssetKey(AssetKind::Object))->id, ids[0]);
    Object::Destroy(Find(ids[0]));
    EXPECT_TRUE(list->ids.empty());
    EXPECT_EQ(Asset::Find(t, AssetKey(AssetKind::Object)), nullptr);
    EXPECT_EQ(Find(ids[0]), nullptr);

    EXPECT_EQ(InstanceList::Find(-1, true), nullptr);
    EXPECT_EQ(InstanceList::Find(10000, true), nullptr);
    EXPECT_EQ(InstanceList::Find(9299, false), nullptr);
}

// What one with-loop over A, B, C does when its body changes the list.
TEST_F(InstanceLists, WithLoopWalksNewestFirstWhileTheBodyDestroysAndCreates) {
    struct Case {
        const char* what;
        // Runs in the body; gets the loop scope and the ids of A, B, C.
        std::function<void(ScriptScope&, const std::vector<int64_t>&)> body;
        std::vector<int> visited;  // 0 = A, 1 = B, 2 = C
        int liveAfter;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ScriptScope&, const std::vector<int64_t>&) {}, {2, 1, 0}, 3},
        {"destroys the current instance",
         [](ScriptScope& s, const std::vector<int64_t>&) { instance_destroy(ScriptScope(s), VarArgs()); },
         {2, 1, 0}, 0},
        {"destroys A before reaching it",
         [](ScriptScope& s, const std::vector<int64_t>& abc) {
             if (s.self->id == abc[2]) Object::Destroy(Find(abc[0]));
         },
         {2, 1}, 2},
        {"destroys every instance on the first pass",
         [](ScriptScope& s, const std::vector<int64_t>& abc) {
             for (int64_t id : abc) Object::Destroy(Find(id));
         },
         {2}, 0},
        {"destroys B and C on C's pass, then makes two that take their slots",
         [](ScriptScope& s, const std::vector<int64_t>& abc) {
             if (s.self->id != abc[2]) return;
             Object::Destroy(Find(abc[1]));
             instance_destroy(ScriptScope(s), VarArgs());
             new Widget(Find(abc[0])->index);
             new Widget(Find(abc[0])->index);
         },
         {2, 0}, 3},
        {"makes a new instance on every pass",
         [](ScriptScope& s, const std::vector<int64_t>&) { new Widget(s.self->index); }, {2, 1, 0}, 6},
    };
    int64_t t = 9210;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t type = Type(t++);
        const std::vector<int64_t> abc = MakeMany(type, 3);
        InstanceList* list = InstanceList::Find(type, false);
        std::vector<int64_t> visited;
        With(type, 77, [&](ScriptScope& s) {
            EXPECT_EQ(s.other, 77);
            EXPECT_EQ(list->iterationDepth, 1);
            visited.push_back(s.self->id);
            c.body(s, abc);
        });
        std::vector<int64_t> expected;
        for (int i : c.visited) expected.push_back(abc[size_t(i)]);
        EXPECT_EQ(visited, expected);
        EXPECT_EQ(list->iterationDepth, 0);
        EXPECT_EQ(list->liveCount, c.liveAfter);
    }

    // Instances made during a loop come first in the next one.
    const int64_t type = Type(t++);
    const std::vector<int64_t> ab = MakeMany(type, 2);
    int64_t made = 0;
    With(type, NoInstance, [&](ScriptScope& s) {
        if (!made) made = (new Widget(type))->id;
    });
    std::vector<int64_t> second;
    With(type, NoInstance, [&](ScriptScope& s) { second.push_back(s.self->id); });
    EXPECT_EQ(second, (std::vector<int64_t>{made, ab[1], ab[0]}));
}

TEST_F(InstanceLists, WithLoopOverNothingAndLoopsLeftEarly) {
    // A type that never had an instance gets its list and runs the body no time.
    const int64_t empty = Type(9230);
    EXPECT_EQ(InstanceList::Find(empty, false), nullptr);
    int runs = 0;
    With(empty, NoInstance, [&](ScriptScope&) { ++runs; });
    EXPECT_EQ(runs, 0);
    ASSERT_NE(InstanceList::Find(empty, false), nullptr);
    EXPECT_EQ(InstanceList::Find(empty, false)->iterationDepth, 0);
    ScriptScope beyond;
    beyond.BeginWith(InstanceList::Find(12000, true), NoInstance);
    EXPECT_EQ(beyond.self, nullptr);

    // Leaving a loop early (break, return, error) gives its depth back when
    // the scope ends; a nested-call copy never carries the loop.
    const int64_t t = Type(9231);
    MakeMany(t, 3);
    InstanceList* list = InstanceList::Find(t, false);
    {
        ScriptScope scope;
        scope.BeginWith(list, NoInstance);
        ASSERT_NE(scope.self, nullptr);
        ScriptScope nested(scope);
        EXPECT_EQ(nested.self, scope.self);
        EXPECT_EQ(nested.list, nullptr);
        EXPECT_EQ(list->iterationDepth, 1);
    }
    EXPECT_EQ(list->iterationDepth, 0);

    // Nested loops over one type: the inner one visits everything per pass.
    int pairs = 0;
    With(t, NoInstance, [&](ScriptScope& outer) {
        With(t, outer.self->id, [&](ScriptScope& inner) {
            EXPECT_EQ(inner.other, outer.self->id);
            EXPECT_EQ(list->iterationDepth, 2);
            ++pairs;
        });
    });
    EXPECT_EQ(pairs, 9);
    EXPECT_EQ(list->iterationDepth, 0);
}

TEST_F(InstanceLists, CompactionNeedsMoreThan64SlotsLessThanHalfLiveAndNoLoop) {
    struct Case {
        int slots;
        int leaveLive;
        bool compacted;
    };
    const std::vector<Case> cases = {{70, 35, false}, {70, 34, true}, {64, 2, false}, {65, 32, true}};
    int64_t t = 9240;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, " << c.leaveLive << " live");
        const int64_t type = Type(t++);
        const std::vector<int64_t> ids = MakeMany(type, c.slots);
        InstanceList* list = InstanceList::Find(type, false);
        // Destroy from the middle, never the last slot, so no slot drops off the end.
        for (int i = 1; list->liveCount > c.leaveLive; ++i) Object::Destroy(Find(ids[size_t(i)]));
        EXPECT_EQ(int64_t(list->ids.size()), c.compacted ? c.leaveLive : c.slots);
        // Every survivor's position names its slot, so destroying any of them
        // still clears the right one.
        for (size_t slot = 0; slot < list->ids.size(); ++slot) {
            if (list->ids[slot] != 0) {
                EXPECT_EQ(Find(list->ids[slot])->position, int64_t(slot));
            }
        }
        const int64_t victim = list->ids[0];
        Object::Destroy(Find(victim));
        EXPECT_EQ(Find(victim), nullptr);
        EXPECT_EQ(InstanceList::Ids(list).size(), size_t(c.leaveLive - 1));
        for (int64_t id : list->ids) EXPECT_NE(id, victim);
    }
}

TEST_F(InstanceLists, NoCompactionDuringAWalkTheLastLoopToEndCompacts) {
    const int64_t t = Type(9250);
    const std::vector<int64_t> ids = MakeMany(t, 70);
    InstanceList* list = InstanceList::Find(t, false);
    int outerPasses = 0;
    With(t, NoInstance, [&](ScriptScope& outer) {
        if (outerPasses++ == 0) {
            // The inner loop destroys all but the newest and the oldest.
            With(t, NoInstance, [&](ScriptScope& inner) {
                if (inner.self->id != ids.back() && inner.self->id != ids.front())
                    instance_destroy(ScriptScope(inner), VarArgs());
            });
        }
        EXPECT_EQ(list->ids.size(), 70u);
    });
    EXPECT_EQ(outerPasses, 2);
    EXPECT_EQ(list->iterationDepth, 0);
    EXPECT_EQ(list->ids, (std::vector<int64_t>{ids.front(), ids.back()}));
    EXPECT_EQ(Find(ids.back())->position, 1);
}

TEST_F(InstanceLists, InstanceDestroyByIdTypeNumberOrSelf) {
    const int64_t t = Type(9260);
    const std::vector<int64_t> ids = MakeMany(t, 3);
    InstanceList* list = InstanceList::Find(t, false);

    std::vector<VarType> args = {VarType(int64_t(ids[2] + 1000))};
    instance_destroy(ScriptScope(), VarArgs(args.data(), args.data() + 1));  // names nothing
    instance_destroy(ScriptScope(), VarArgs());                             // no self
    EXPECT_EQ(list->liveCount, 3);

    args = {VarType(double(t) + 0.9)};  // a Real type number, truncated: the newest instance
    instance_destroy(ScriptScope(), VarArgs(args.data(), args.data() + 1));
    EXPECT_EQ(Find(ids[2]), nullptr);
    EXPECT_EQ(list->liveCount, 2);

    args = {VarType(ids[0]), VarType(ids[1])};  // further arguments are ignored
    instance_destroy(ScriptScope(), VarArgs(args.data(), args.data() + 2));
    EXPECT_EQ(Find(ids[0]), nullptr);
    EXPECT_NE(Find(ids[1]), nullptr);

    instance_destroy(ScriptScope(Find(ids[1]), NoInstance), VarArgs());
    EXPECT_EQ(list->liveCount, 0);
}

TEST_F(InstanceLists, DestroyEventSeesItsInstanceAndCannotDestroyItTwice) {
    const int64_t t = Type(9270);
    struct Case {
        const char* what;
        std::function<void(Widget*)> again;
    };
    const std::vector<Case> cases = {
        {"instance_destroy() with itself as self",
         [](Widget* w) { instance_destroy(ScriptScope(w, NoInstance), VarArgs()); }},
        {"instance_destroy(id)",
         [](Widget* w) {
             VarType id(w->id);
             instance_destroy(ScriptScope(w, NoInstance), VarArgs(&id, &id + 1));
         }},
        {"the type number, whose newest instance it still is",
         [](Widget* w) {
             VarType type(w->index);
             instance_destroy(ScriptScope(), VarArgs(&type, &type + 1));
         }},
        {"an owner whose destroy event destroys this one",
         [](Widget* w) {
             auto* owner = new Widget(w->index + 1);
             owner->onDestroy = [w](Widget*) { Object::Destroy(w); };
             Object::Destroy(owner);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = new Widget(t);
        const int64_t id = w->id;
        int events = 0;
        w->destroyEvents = &events;
        std::vector<int64_t> seen;
        w->onDestroy = [&](Widget* self) {
            // Still registered: found by id and visited by a loop over its type.
            EXPECT_EQ(Find(self->id), self);
            With(t, NoInstance, [&](ScriptScope& s) { seen.push_back(s.self->id); });
            c.again(self);
        };
        Object::Destroy(w);
        EXPECT_EQ(events, 1);
        EXPECT_EQ(seen, std::vector<int64_t>{id});
        EXPECT_EQ(Find(id), nullptr);
        EXPECT_EQ(InstanceList::Find(t, false)->liveCount, 0);
    }
    Type(9271);  // the owners' type
}

TEST_F(InstanceLists, SelfAfterInstanceDestroyIsADetachedInstanceUntilFreed) {
    const int64_t t = Type(9280);
    auto* w = new Widget(t);
    w->name = StringType::FromCStr("held by the instance");
    const int64_t id = w->id;
    const int64_t liveBefore = Asset::LiveCount(AssetKind::Object);
    ScriptScope scope(w, NoInstance);

    instance_destroy(ScriptScope(scope), VarArgs());
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(Asset::Find(t, AssetKey(AssetKind::Object)), nullptr);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Object), liveBefore - 1);
    EXPECT_TRUE(InstanceList::Find(t, false)->ids.empty());

    // The caller still holds the instance as its self: it reads and writes
    // a whole instance that no lookup reaches any more.
    Widget* stale = static_cast<Widget*>(scope.self);
    EXPECT_FALSE(stale->IsLive());
    EXPECT_EQ(scope.SelfId(), id);
    EXPECT_EQ(stale->GetStrRef(kName)->ToQString(), QStringLiteral("held by the instance"));
    *stale->GetVarRef(kName + 1) = VarType(2.0);
    EXPECT_EQ(*stale->GetRealRef(kName + 1), 2.0);

    // Destroying it again, by self or by id, does nothing.
    int events = 0;
    stale->destroyEvents = &events;
    instance_destroy(ScriptScope(scope), VarArgs());
    VarType idValue(id);
    instance_destroy(ScriptScope(), VarArgs(&idValue, &idValue + 1));
    EXPECT_EQ(events, 0);

    // Between frames the ended instances are deleted.
    EXPECT_GE(Object::DestroyedHeld(), 1);
    Object::FreeDestroyed();
    EXPECT_EQ(Object::DestroyedHeld(), 0);
    EXPECT_EQ(Asset::AtSerial(id - Asset::FirstId), nullptr);
}

TEST_F(InstanceLists, FailingDestroyEventStillEndsTheInstance) {
    const int64_t t = Type(9290);
    auto* w = new Widget(t);
    const int64_t id = w->id;
    w->onDestroy = [](Widget*) { FatalError(QStringLiteral("destroy event failed")); };
    EXPECT_EQ(FatalText([&] { Object::Destroy(w); }), QStringLiteral("destroy event failed"));
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(InstanceList::Find(t, false)->liveCount, 0);
}

TEST_F(InstanceLists, FailedConstructionLeavesNoInstance) {
    // A create event that raises a fatal error, as object type constructors run it.
    struct Failing : Object {
        Failing() : Object("failing", 9295) {
            RegisterVariableLayout();
            FatalError(QStringLiteral("create event failed"));
        }
        void RegisterVariableLayout() override {}
    };
    const int64_t t = Type(9295);
    const int64_t before = Asset::LiveCount(AssetKind::Object);
    EXPECT_EQ(FatalText([] { new Failing; }), QStringLiteral("create event failed"));
    EXPECT_EQ(Asset::LiveCount(AssetKind::Object), before);
    EXPECT_EQ(InstanceList::Find(t, false)->liveCount, 0);
    EXPECT_TRUE(InstanceList::Find(t, false)->ids.empty());
    EXPECT_EQ(Asset::Find(t, AssetKey(AssetKind::Object)), nullptr);
}

}  // namespace
}  // namespace CppProject
