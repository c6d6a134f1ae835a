// The collection audit: nested collections of destroyed parents kept alive
// and marked, their later lookups logged as "DS audit: use " lines, and the
// paths and descriptions those lines carry.
#include "runtime/core/collection_audit.h"

#include "runtime/log/log.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/map_hash.h"
#include "tests/core/test_values_support.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using ValuesTest::Str;

QString Whole(int64_t n) { return QString::number(n); }

// The audit on for one test (the switch is otherwise read from the
// environment at start-up).
class AuditOn {
  public:
    AuditOn() : was_(DsAudit::Enabled()) { DsAudit::SetEnabled(true); }
    ~AuditOn() { DsAudit::SetEnabled(was_); }

  private:
    bool was_;
};

QStringList AuditLines(const LogCapture& log) { return log.Lines().filter(QStringLiteral("DS audit: ")); }

TEST(Audit, OffDestroysNestedMapsOnKeepsThemAndReportsTheirUse) {
    {
        List* list = new List();
        Map* map = new Map();
        const int64_t mapId = map->id;
        list->Append(VarType(mapId), DsMarker::NestedMap);
        delete list;
        EXPECT_EQ(Asset::Find(mapId, AssetKey(AssetKind::Map)), nullptr);
    }
    AuditOn audit;
    List* list = new List();
    Map* map = new Map();
    const int64_t listId = list->id, mapId = map->id;
    list->Append(VarType(mapId), DsMarker::NestedMap);
    delete list;

    LogCapture log;
    EXPECT_EQ(Asset::Find(mapId, AssetKey(AssetKind::Map)), map);  // still found, and reported
    const QStringList lines = AuditLines(log);
    ASSERT_EQ(lines.size(), 1);
    const QString listText = "(list " + Whole(listId) + " of 1: " + Whole(mapId) + ")";
    const QString mapText = "(map " + Whole(mapId) + " of 0: )";
    EXPECT_EQ(lines[0], "DS audit: use 1 of " + Whole(mapId) + ", freed with its parent now: index 0 of " + listText +
                            " " + mapText);
    delete map;
}

TEST(Audit, UsesAreLoggedAtOneTwoThreeHundredAndTenThousand) {
    AuditOn audit;
    List* list = new List();
    Map* map = new Map();
    const int64_t mapId = map->id;
    list->Append(VarType(mapId), DsMarker::NestedMap);
    delete list;
    LogCapture log;
    QList<int> loggedAt;
    for (int n = 1; n <= 10000; ++n) {
        Asset::Find(mapId, AssetKey(AssetKind::Map));
        if (!AuditLines(log).isEmpty()) {
            loggedAt.append(n);
            log.Clear();
        }
    }
    EXPECT_EQ(loggedAt, (QList<int>{1, 2, 3, 100, 10000}));
    EXPECT_EQ(DsAudit::UseCount(mapId), 10000);

    // Destroyed by a script later: lookups fail like any other, unreported.
    delete map;
    EXPECT_EQ(Asset::Find(mapId, AssetKey(AssetKind::Map)), nullptr);
    EXPECT_TRUE(AuditLines(log).isEmpty());
}

TEST(Audit, HashMapDestructionMarksEverythingNestedWithItsPath) {
    AuditOn audit;
    StringHashMap* top = new StringHashMap();
    List* config = new List();
    Map* deep = new Map();
    const int64_t topId = top->id, configId = config->id, deepId = deep->id;
    top->Set(Str("config"), DsEntry(VarType(configId), DsMarker::NestedList));
    top->Set(Str("name"), DsEntry(Str("plain")));
    config->Append(VarType(deepId), DsMarker::NestedMap);
    config->Append(VarType(deepId), DsMarker::NestedMap);  // nested twice: marked once
    delete top;

    const QString configText = DsAudit::FreedText(configId);
    const QString head = "key config of (hash map " + Whole(topId) + " of 2: ";
    EXPECT_TRUE(configText.startsWith(head)) << configText.toStdString();
    const QString keys = configText.mid(head.size(), configText.indexOf(')') - head.size());
    EXPECT_TRUE(keys == "config, name" || keys == "name, config") << keys.toStdString();
    const QString configPath = configText.left(configText.indexOf(") ") + 1);
    EXPECT_EQ(DsAudit::FreedText(deepId), configPath + " > 0 (map " + Whole(deepId) + " of 0: )");

    // Both are alive, and both lookups are reported.
    LogCapture log;
    EXPECT_NE(Asset::Find(configId, AssetKey(AssetKind::List)), nullptr);
    EXPECT_NE(Asset::Find(deepId, AssetKey(AssetKind::Map)), nullptr);
    EXPECT_EQ(AuditLines(log).size(), 2);
    delete deep;
    delete config;
}

TEST(Audit, ListsStillDestroyNestedListsAndOrderedMapsEverything) {
    AuditOn audit;
    List* list = new List();
    List* nestedList = new List();
    const int64_t nestedListId = nestedList->id;
    list->Append(VarType(nestedListId), DsMarker::NestedList);
    delete list;
    EXPECT_EQ(Asset::Find(nestedListId, AssetKey(AssetKind::List)), nullptr);

    Map* ordered = new Map();
    Map* child = new Map();
    const int64_t childId = child->id;
    ordered->Set(VarType(int64_t(1)), DsEntry(VarType(childId), DsMarker::NestedMap));
    delete ordered;
    EXPECT_EQ(Asset::Find(childId, AssetKey(AssetKind::Map)), nullptr);
    EXPECT_EQ(DsAudit::FreedText(childId), QString());
}

TEST(Audit, CyclesAreMarkedOnce) {
    AuditOn audit;
    IntHashMap* owner = new IntHashMap();
    List* a = new List();
    List* b = new List();
    const int64_t aId = a->id, bId = b->id;
    a->Append(VarType(bId), DsMarker::NestedList);
    b->Append(VarType(aId), DsMarker::NestedList);
    owner->Set(VarType(int64_t(5)), DsEntry(VarType(aId), DsMarker::NestedList));
    delete owner;
    EXPECT_TRUE(DsAudit::FreedText(aId).startsWith("key 5 of (hash map ")) << DsAudit::FreedText(aId).toStdString();
    EXPECT_TRUE(DsAudit::FreedText(bId).contains(" > 0 (list " + Whole(bId) + " of 1: " + Whole(aId) + ")"));
    EXPECT_EQ(DsAudit::ChildOf(VarType(aId), DsMarker::NestedList), nullptr);  // already marked
    delete a;  // destroys b through its marker; b's marker back to a is passed over
    EXPECT_EQ(Asset::Find(bId, AssetKey(AssetKind::List)), nullptr);
}

TEST(Audit, DescribeShowsTheFirstEntriesCut) {
    List list;
    EXPECT_EQ(DsAudit::Describe(&list), "(list " + Whole(list.id) + " of 0)");
    const QString longText(45, QChar('w'));
    list.Append(Str(longText.toUtf8().constData()));
    list.Append(VarType(2.0));
    list.Append(VarType(3.0));
    list.Append(VarType(4.0));
    EXPECT_EQ(DsAudit::Describe(&list), "(list " + Whole(list.id) + " of 4: " + longText.left(30) + ", 2, 3)");

    Map map;
    for (int64_t k = 1; k <= 5; ++k) map.Set(VarType(k), DsEntry(VarType(1.0)));
    EXPECT_EQ(DsAudit::Describe(&map), "(map " + Whole(map.id) + " of 5: 1, 2, 3, 4)");
}

}  // namespace
}  // namespace CppProject
