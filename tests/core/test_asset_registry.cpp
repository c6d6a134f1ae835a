// The asset registry: ids, kind records, the index and name tables, live
// counts, retirement and the audit's use reports, with the lookup errors.
#include "runtime/core/asset.h"

#include "test_values_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using CppProject::Asset;
using CppProject::AssetKey;
namespace AssetKind = CppProject::AssetKind;
using CppProject::StringType;
using CppProject::VarType;
using ValuesTest::FatalText;

namespace {

struct TestAsset : Asset {
    TestAsset(int64_t kind, int64_t index, const QString& name = QString()) : Asset(kind, index, name) {}
};

QString Where(int line) { return QStringLiteral("\nin CppProject::Asset::FindSlow:") + QString::number(line); }

}  // namespace

TEST(AssetRegistry, IdsFollowCreationAndAreNeverReused) {
    auto first = std::make_unique<TestAsset>(AssetKind::Buffer, 0);
    const int64_t a = first->id;
    auto second = std::make_unique<TestAsset>(AssetKind::Buffer, 0);
    EXPECT_EQ(second->id, a + 1);
    EXPECT_EQ(Asset::SerialCount(), second->id - 10000 + 1);

    first.reset();
    auto third = std::make_unique<TestAsset>(AssetKind::Buffer, 0);
    EXPECT_EQ(third->id, a + 2);
    EXPECT_EQ(Asset::Find(a, AssetKey(AssetKind::Buffer)), nullptr);
    EXPECT_EQ(FatalText([&] { Asset::Find(a, AssetKey(AssetKind::Buffer, 0, true)); }),
              QStringLiteral("Invalid id ") + QString::number(a) + Where(100));
    // One past the newest id names nothing.
    EXPECT_EQ(Asset::Find(third->id + 1, AssetKey(AssetKind::Buffer)), nullptr);
    EXPECT_EQ(Asset::Find(third->id, AssetKey(AssetKind::Buffer)), third.get());
}

TEST(AssetRegistry, LookupFailuresByKindIndexAndSign) {
    TestAsset map(AssetKind::Map, AssetKind::MapIndexInt);
    TestAsset list(AssetKind::List, 0);
    struct Case {
        int64_t id;
        uint32_t key;
        const Asset* found;
        QString fatal;  // with the report bit set
    };
    const std::vector<Case> cases = {
        {map.id, AssetKey(AssetKind::Map), &map, QString()},
        {map.id, 2836, &map, QString()},  // IntHashMap flavour
        {map.id, 3092, nullptr, "Unexpected type for id " + QString::number(map.id) + Where(112)},  // StringHashMap
        {map.id, AssetKey(AssetKind::List), nullptr, "Unexpected type for id " + QString::number(map.id) + Where(112)},
        {list.id, AssetKey(AssetKind::List), &list, QString()},
        {-4, AssetKey(AssetKind::Object), nullptr, "Invalid id -4" + Where(85)},
        {-1, AssetKey(AssetKind::List), nullptr, "Invalid id -1" + Where(85)},
        {9999, AssetKey(AssetKind::List), nullptr, "Invalid id 9999" + Where(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " key " << c.key);
        EXPECT_EQ(Asset::Find(c.id, c.key), c.found);
        if (c.found) {
            EXPECT_EQ(Asset::Find(c.id, c.key | 1), c.found);
        } else {
            EXPECT_EQ(FatalText([&] { Asset::Find(c.id, c.key | 1); }), c.fatal);
        }
    }
}

TEST(AssetRegistry, IndexTableNamesTheNewestAssetOfAnIndex) {
    auto older = std::make_unique<TestAsset>(AssetKind::Sprite, 4300, "spr_registry_test");
    auto newer = std::make_unique<TestAsset>(AssetKind::Sprite, 4300);
    EXPECT_EQ(Asset::Find(4300, AssetKey(AssetKind::Sprite)), newer.get());
    EXPECT_EQ(Asset::Find(newer->id, AssetKey(AssetKind::Sprite, 4300)), newer.get());
    EXPECT_EQ(Asset::Find(newer->id, AssetKey(AssetKind::Sprite, 4301)), nullptr);
    EXPECT_EQ(Asset::Find(4300, AssetKey(AssetKind::Shader)), nullptr);

    // Destroying the newest removes the entry; the registry never falls back
    // to the older asset of the same index.
    newer.reset();
    EXPECT_EQ(Asset::Find(4300, AssetKey(AssetKind::Sprite)), nullptr);
    EXPECT_EQ(Asset::Find(older->id, AssetKey(AssetKind::Sprite)), older.get());

    // Destroying an older asset leaves the newer one's entry alone.
    auto third = std::make_unique<TestAsset>(AssetKind::Sprite, 4300);
    older.reset();
    EXPECT_EQ(Asset::Find(4300, AssetKey(AssetKind::Sprite)), third.get());

    // The re-pointing used by object destructors.
    TestAsset fourth(AssetKind::Sprite, 4300);
    Asset::SetIndexEntry(4300, third.get());
    EXPECT_EQ(Asset::Find(4300, AssetKey(AssetKind::Sprite)), third.get());
    Asset::SetIndexEntry(4300, nullptr);
    EXPECT_EQ(Asset::IndexEntry(4300), nullptr);
}

TEST(AssetRegistry, NameTableKeepsNamesOfIndexedAssetsOnly) {
    EXPECT_EQ(Asset::IndexByName("registry_name_never_given"), -1);
    {
        TestAsset named(AssetKind::Shader, 4400, "shader_Registry_Test");
        TestAsset unindexed(AssetKind::Shader, 0, "registry_index_zero");
        TestAsset map(AssetKind::Map, 4401, "registry_map");
        EXPECT_EQ(Asset::IndexByName("shader_Registry_Test"), 4400);
        EXPECT_EQ(Asset::IndexByName("shader_registry_test"), -1);
        EXPECT_EQ(Asset::IndexByName("registry_index_zero"), -1);
        EXPECT_EQ(Asset::IndexByName("registry_map"), -1);
        EXPECT_EQ(Asset::Find(4401, AssetKey(AssetKind::Map)), nullptr);
        EXPECT_EQ(Asset::NameOfIndex(4400), QStringLiteral("shader_Registry_Test"));
    }
    // Entries outlive their assets; a later asset takes the name over.
    EXPECT_EQ(Asset::IndexByName("shader_Registry_Test"), 4400);
    TestAsset renamed(AssetKind::Shader, 4402, "shader_Registry_Test");
    EXPECT_EQ(Asset::IndexByName("shader_Registry_Test"), 4402);
    EXPECT_EQ(Asset::NameOfIndex(4400), QString());

    const VarType found = CppProject::asset_index_by_name(StringType::FromCStr("shader_Registry_Test"));
    EXPECT_EQ(found.storage, VarType::TInteger);
    EXPECT_EQ(found.integer, 4402);
    EXPECT_EQ(CppProject::asset_index_by_name(StringType::FromCStr("SHADER_REGISTRY_TEST")).integer, -1);
}

TEST(AssetRegistry, LiveCountsFollowConstructionDestructionAndRetirement) {
    const int64_t surfaces = Asset::LiveCount(AssetKind::Surface);
    auto a = std::make_unique<TestAsset>(AssetKind::Surface, 0);
    auto b = std::make_unique<TestAsset>(AssetKind::Surface, 0);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Surface), surfaces + 2);

    // A retired surface stays in its serial slot but no lookup with a kind
    // finds it, and its destruction lowers no count a second time.
    const int64_t id = b->id;
    b->Retire();
    EXPECT_EQ(Asset::LiveCount(AssetKind::Surface), surfaces + 1);
    EXPECT_EQ(Asset::AtSerial(id - 10000), b.get());
    EXPECT_EQ(Asset::Find(id, AssetKey(AssetKind::Surface)), nullptr);
    EXPECT_EQ(FatalText([&] { Asset::Find(id, AssetKey(AssetKind::Surface, 0, true)); }),
              "Unexpected type for id " + QString::number(id) + Where(112));
    b.reset();
    a.reset();
    EXPECT_EQ(Asset::LiveCount(AssetKind::Surface), surfaces);
    EXPECT_EQ(Asset::LiveCount(11), 0);
    EXPECT_EQ(Asset::KindName(AssetKind::SoundInstance), QStringLiteral("sound_instance"));
    EXPECT_EQ(Asset::KindName(12), QString());
}

namespace {
std::vector<int64_t> auditedIds;
void RecordAuditUse(int64_t id) { auditedIds.push_back(id); }
}  // namespace

TEST(AssetRegistry, AMarkedCollectionIsReportedOnEveryLookupAndStillFound) {
    TestAsset list(AssetKind::List, 0);
    TestAsset plain(AssetKind::List, 0);
    auditedIds.clear();
    Asset::SetAuditUseHook(&RecordAuditUse);
    list.ClearKindRecord();
    EXPECT_EQ(Asset::Find(list.id, AssetKey(AssetKind::List)), &list);
    EXPECT_EQ(Asset::Find(list.id, AssetKey(AssetKind::Map)), nullptr);
    EXPECT_EQ(Asset::Find(plain.id, AssetKey(AssetKind::List)), &plain);
    Asset::SetAuditUseHook(nullptr);
    EXPECT_EQ(auditedIds, (std::vector<int64_t>{list.id, list.id}));
}

TEST(AssetRegistry, ValuesAreTakenAsIdsByTruncation) {
    TestAsset list(AssetKind::List, 0);
    EXPECT_EQ(Asset::FindValue(VarType(double(list.id) + 0.9), AssetKey(AssetKind::List)), &list);
    EXPECT_EQ(Asset::FindValue(VarType(list.id), AssetKey(AssetKind::List)), &list);
    EXPECT_EQ(Asset::FindValue(VarType(), AssetKey(AssetKind::List)), nullptr);
}
