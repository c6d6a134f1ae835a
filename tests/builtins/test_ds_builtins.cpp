// The built-ins of lists, maps, stacks and priority queues: positions
// outside a list, search and sort rules, nesting marks and what destroying a
// parent destroys, key kinds of the three maps, walks, the priority order,
// the array copy and the neutral answers for missing ids.
#include "runtime/builtins/ds_builtins.h"

#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"

#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

extern "C" const CppProject::ScriptCallable zb_script_callable_ds_list_create_array_native;

namespace CppProject {
namespace {

VarType Str(const char* text) { return VarType(StringType::FromCStr(text)); }
VarType Int(int64_t n) { return VarType(n); }

QString FatalText(const std::function<void()>& call) {
    try {
        call();
    } catch (const QString& text) {
        return text;
    }
    return QString();
}

bool ListAlive(int64_t id) { return ds_exists(VarType(id), 2); }
bool MapAlive(int64_t id) { return ds_exists(VarType(id), 1); }

std::vector<QString> Texts(int64_t list) {
    std::vector<QString> out;
    for (int64_t i = 0; i < ds_list_size(list); ++i) out.push_back(ds_list_find_value(list, i).ToStr().ToQString());
    return out;
}

void Add(int64_t list, std::initializer_list<VarType> values) {
    for (const VarType& v : values) ds_list_insert(list, ds_list_size(list), v);
}

TEST(DsLists, PositionsOutsideTheListReadUndefinedAndChangeNothing) {
    const int64_t l = ds_list_create();
    Add(l, {Int(1), Int(2), Int(3)});
    for (int64_t p : {int64_t(-1), int64_t(3), int64_t(50)}) {
        EXPECT_EQ(ds_list_find_value(l, p).type, VarType::TUndefined) << p;
        ds_list_delete(l, p);
    }
    EXPECT_EQ(ds_list_size(l), 3);
    ds_list_insert(l, -5, Str("front"));
    ds_list_insert(l, 100, Str("back"));
    EXPECT_EQ(Texts(l), (std::vector<QString>{"front", "1", "2", "3", "back"}));
    ds_list_delete(l, 1);
    EXPECT_EQ(Texts(l), (std::vector<QString>{"front", "2", "3", "back"}));
    ds_list_destroy(l);
}

TEST(DsLists, FindIndexComparesNumbersAsDoublesAndNaNFindsNothing) {
    const int64_t l = ds_list_create();
    Add(l, {Str("two"), VarType(std::nan("")), Int(2), VarType(2.0)});
    EXPECT_EQ(ds_list_find_index(l, VarType(2.0)), 2);
    EXPECT_EQ(ds_list_find_index(l, Str("two")), 0);
    EXPECT_EQ(ds_list_find_index(l, VarType(std::nan(""))), -1);
    EXPECT_EQ(ds_list_find_index(l, Int(7)), -1);
    ds_list_destroy(l);
    EXPECT_EQ(ds_list_find_index(l, Int(2)), -1);
}

TEST(DsLists, SortOrdersStringsByCodeUnitsAndMarkersTravel) {
    const int64_t l = ds_list_create();
    Add(l, {Str("b"), Str("B"), Str("a")});
    ds_list_sort(l, true);
    EXPECT_EQ(Texts(l), (std::vector<QString>{"B", "a", "b"}));
    ds_list_sort(l, false);
    EXPECT_EQ(Texts(l), (std::vector<QString>{"b", "a", "B"}));

    const int64_t n = ds_list_create();
    const int64_t child = ds_list_create();
    Add(n, {Int(5), VarType(child), VarType(-1.5), Int(12)});
    ASSERT_EQ(ds_list_mark_as_list(n, 1), child);
    ds_list_sort(n, true);  // child ids are 10000 and more: the largest value
    EXPECT_EQ(Texts(n), (std::vector<QString>{"-1.5", "5", "12", QString::number(child)}));
    ds_list_sort(n, false);
    EXPECT_EQ(ds_list_find_value(n, 0).ToInt(), child);
    ds_list_destroy(n);
    EXPECT_FALSE(ListAlive(child));  // the mark moved with its value

    // Kinds with no consistent order, and NaN, still sort within the list.
    const int64_t mixed = ds_list_create();
    for (int i = 0; i < 200; ++i)
        Add(mixed, {Str(i % 3 ? "z" : "a"), VarType(std::nan("")), Int(200 - i), VarType(true), VarType()});
    ds_list_sort(mixed, true);
    ds_list_sort(mixed, false);
    EXPECT_EQ(ds_list_size(mixed), 1000);
    ds_list_destroy(mixed);
    ds_list_destroy(l);
}

TEST(DsLists, MarksDecideWhatDestroyingTheListDestroys) {
    const int64_t parent = ds_list_create();
    const int64_t owned = ds_map_create();
    const int64_t loose = ds_map_create();
    Add(parent, {VarType(owned), VarType(loose), Int(3)});
    EXPECT_EQ(ds_list_mark_as_map(parent, 0), owned);
    EXPECT_EQ(ds_list_mark_as_list(parent, 1), -1);  // a map, not a list
    EXPECT_EQ(ds_list_mark_as_map(parent, 2), -1);
    // Past the end the entry is made first and names nothing.
    EXPECT_EQ(ds_list_mark_as_map(parent, 5), -1);
    EXPECT_EQ(ds_list_size(parent), 6);
    EXPECT_TRUE(FatalText([&] { ds_list_mark_as_list(parent, -1); })
                    .startsWith("List: Attempting to access negative index -1"));
    EXPECT_EQ(ds_list_mark_as_list(parent + 1000000, 0), -1);

    ds_list_destroy(parent);
    EXPECT_FALSE(MapAlive(owned));
    EXPECT_TRUE(MapAlive(loose));
    ds_map_destroy(loose);
}

TEST(DsLists, ClearAndCopyAndEmptiness) {
    const int64_t a = ds_list_create();
    const int64_t nested = ds_list_create();
    Add(a, {VarType(nested)});
    ds_list_mark_as_list(a, 0);
    const int64_t b = ds_list_create();
    ds_list_copy(b, a);
    EXPECT_EQ(ds_list_size(b), 1);
    ds_list_clear(a);
    EXPECT_TRUE(ds_list_empty(a));
    EXPECT_FALSE(ListAlive(nested));
    const int64_t gone = ds_list_create();
    ds_list_destroy(gone);
    EXPECT_FALSE(ds_list_empty(gone));
    EXPECT_EQ(ds_list_size(gone), 0);
    ds_list_copy(gone, b);
    ds_list_copy(b, gone);
    EXPECT_EQ(ds_list_size(b), 1);
    ds_list_destroy(a);
    ds_list_destroy(b);
}

TEST(DsLists, ArrayFromListCopiesArraysOneLevelDeep) {
    const int64_t l = ds_list_create();
    ArrType inner;
    inner.Push(Int(1));
    inner.Push(Str("x"));
    Add(l, {VarType(inner), Str("s"), VarType(2.5)});
    ArrType out = ds_list_create_array_native(l);
    ASSERT_EQ(out.length, 3);
    EXPECT_EQ(out.data[0].type, VarType::TArray);
    EXPECT_EQ(out.data[0].arr->length, 2);
    out.data[0].arr->data[0] = Int(9);  // a copy: the list keeps its own
    EXPECT_EQ(ds_list_find_value(l, 0).arr->data[0].ToInt(), 1);
    EXPECT_EQ(out.data[1].ToStr().ToQString(), QStringLiteral("s"));
    EXPECT_EQ(out.data[2].real, 2.5);
    // As a script: a Real id is truncated, the result is an Array value.
    VarType id(double(l) + 0.5);
    const VarType asScript = zb_script_callable_ds_list_create_array_native(-4, -4, VarArgs(&id, &id + 1));
    ASSERT_EQ(asScript.type, VarType::TArray);
    EXPECT_EQ(asScript.arr->length, 3);
    ds_list_destroy(l);
    EXPECT_EQ(ds_list_create_array_native(l).length, 0);
}

TEST(DsMaps, EachKindFoldsItsEqualKeysIntoOnePair) {
    struct Case {
        const char* kind;
        int64_t map;
        VarType first, second;
    };
    const Case cases[] = {
        {"ordered 1 and 1.0", ds_map_create(), Int(1), VarType(1.0)},
        {"string 1 and \"1\"", ds_string_map_create(), Int(1), Str("1")},
        {"int 1.9 and 1", ds_int_map_create(), VarType(1.9), Int(1)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ds_map_add(c.map, c.first, Str("old")));
        EXPECT_FALSE(ds_map_add(c.map, c.second, Str("new")));
        EXPECT_EQ(ds_map_size(c.map), 1) << c.kind;
        EXPECT_EQ(ds_map_find_value(c.map, c.second).ToStr().ToQString(), QStringLiteral("old")) << c.kind;
        EXPECT_TRUE(ds_map_exists(c.map, c.first)) << c.kind;
        ds_map_delete(c.map, c.second);
        EXPECT_EQ(ds_map_size(c.map), 0) << c.kind;
        ds_map_destroy(c.map);
    }
}

TEST(DsMaps, MainThreadWalkGoesInKeyOrderOverASnapshot) {
    const int64_t m = ds_map_create();
    for (int64_t k : {3, 1, 2}) ds_map_add(m, Int(k), Int(k * 10));
    std::vector<int64_t> keys;
    VarType k = ds_map_find_first(m);
    ds_map_delete(m, Int(2));
    for (; k.type != VarType::TUndefined; k = ds_map_find_next(m, k)) keys.push_back(k.ToInt());
    EXPECT_EQ(keys, (std::vector<int64_t>{1, 2, 3}));
    ds_map_clear(m);
    EXPECT_EQ(ds_map_find_first(m).type, VarType::TUndefined);
    ds_map_destroy(m);
    EXPECT_EQ(ds_map_find_first(m).type, VarType::TUndefined);
    EXPECT_EQ(ds_map_find_next(m, Int(1)).type, VarType::TUndefined);
    EXPECT_EQ(ds_map_find_value(m, Int(1)).type, VarType::TUndefined);
    EXPECT_FALSE(ds_map_exists(m, Int(1)));
    EXPECT_EQ(ds_map_size(m), 0);
}

TEST(DsMaps, NestedChildrenAreAddedOnlyWhenTheyExistAndDieWithTheParent) {
    const int64_t m = ds_string_map_create();
    const int64_t list = ds_list_create();
    const int64_t child = ds_int_map_create();
    ds_map_add_list(m, Str("l"), list);
    ds_map_add_map(m, Str("m"), child);
    ds_map_add_list(m, Str("none"), child);  // a map is no list
    ds_map_add_map(m, Str("none"), list);
    EXPECT_FALSE(ds_map_exists(m, Str("none")));
    EXPECT_EQ(ds_map_find_value(m, Str("l")).ToInt(), list);

    const int64_t copy = ds_map_create();
    ds_map_copy(copy, m);
    EXPECT_EQ(ds_map_size(copy), 2);
    ds_map_destroy(m);
    EXPECT_FALSE(ListAlive(list));
    EXPECT_FALSE(MapAlive(child));
    ds_map_destroy(copy);  // whatever the copy owns, destroying it is harmless
    EXPECT_FALSE(MapAlive(copy));
}

TEST(DsStacksAndQueues, OrderAndEmptyAnswers) {
    const int64_t s = ds_stack_create();
    VarType args[] = {VarType(s), Int(1), Int(2), Int(3)};
    ds_stack_push(VarArgs(args, args + 4));
    EXPECT_EQ(ds_stack_top(s).ToInt(), 3);
    EXPECT_EQ(ds_stack_pop(s).ToInt(), 3);
    EXPECT_EQ(ds_stack_pop(s).ToInt(), 2);
    EXPECT_EQ(ds_stack_pop(s).ToInt(), 1);
    EXPECT_TRUE(ds_stack_empty(s));
    EXPECT_EQ(ds_stack_pop(s).type, VarType::TUndefined);
    EXPECT_EQ(ds_stack_top(s).type, VarType::TUndefined);
    ds_stack_destroy(s);
    EXPECT_FALSE(ds_stack_empty(s));

    const int64_t q = ds_priority_create();
    EXPECT_EQ(ds_priority_find_max(q).type, VarType::TUndefined);
    const std::pair<const char*, int64_t> added[] = {{"one", 1}, {"two a", 2}, {"two b", 2}, {"zero", 0}};
    for (const auto& [value, priority] : added) ds_priority_add(q, Str(value), priority);
    EXPECT_EQ(ds_priority_find_max(q).ToStr().ToQString(), QStringLiteral("two a"));
    std::vector<QString> taken;
    while (ds_priority_size(q) > 0) taken.push_back(ds_priority_delete_max(q).ToStr().ToQString());
    EXPECT_EQ(taken, (std::vector<QString>{"two a", "two b", "one", "zero"}));
    EXPECT_EQ(ds_priority_delete_max(q).type, VarType::TUndefined);
}

TEST(DsExists, KindsAndIds) {
    const int64_t ids[] = {ds_map_create(), ds_list_create(), ds_stack_create(), ds_priority_create()};
    const int64_t kinds[] = {1, 2, 3, 6};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(ds_exists(VarType(ids[i]), kinds[j]), i == j) << i << " " << j;
        EXPECT_TRUE(ds_exists(VarType(double(ids[i]) + 0.7), kinds[i]));  // a Real id is truncated
        for (int64_t other : {0, 4, 5, 7}) EXPECT_FALSE(ds_exists(VarType(ids[i]), other));
    }
    EXPECT_FALSE(ds_exists(VarType(int64_t(5)), 2));
    ds_map_destroy(ids[0]);
    ds_list_destroy(ids[1]);
    ds_stack_destroy(ids[2]);
}

}  // namespace
}  // namespace CppProject
