// Version names: releases, year-based releases, weekly snapshots,
// pre-releases and free names in one total order.
#include "scripts/minecraft/versions/mc_version.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace CppProject {
namespace {

TEST(McVersionOrder, EachNameIsOlderThanTheNext) {
    const QStringList names = {"1.20.4", "1.21.4", "1.21.11", "25w36b", "26.1-pre-1", "26.1",
                               "26.2",   "26.3-snapshot-1", "26.3",    "26.4-snapshot-2", "26.4"};
    for (int i = 0; i < names.size(); ++i)
        for (int j = 0; j < names.size(); ++j) {
            const double expected = i < j ? -1 : i > j ? 1 : 0;
            EXPECT_EQ(mc_version_compare(VarType(names[i].toUtf8().constData()), VarType(names[j].toUtf8().constData())),
                      expected)
                << names[i].toStdString() << " vs " << names[j].toStdString();
        }
}

TEST(McVersionOrder, EqualKeysFallBackToTheTextSoNoTwoNamesAreEqual) {
    EXPECT_EQ(mc_version_order("1.20", "1.20.0"), -1);
    EXPECT_EQ(mc_version_order("1.20.0", "1.20"), 1);
    EXPECT_EQ(mc_version_key(" 1.20.4"), mc_version_key("1.20.4"));
    EXPECT_EQ(mc_version_order(" 1.20.4", "1.20.4"), -1) << "a space sorts before a digit";
}

TEST(McVersionKey, FormsOfNames) {
    const struct {
        const char* name;
        McVersionKey key;
    } cases[] = {
        {"25w36b", {21, 99, 36}},
        {"25W36B", {21, 99, 36}},
        {"1.20.4", {20, 4}},
        {"1.21", {21}},
        {"1", {1}},
        {"26.1", {26, 1}},
        {"26.1-pre-1", {26, 1, -999}},
        {"1.14 pre-release 3", {14, -997}},
        {"b1.7.3", {-997}},
        {"fabric-loader", {-1000}},
        {"", {}},
        {"99999999999.2", {0, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(mc_version_key(c.name), c.key) << c.name;
}

}  // namespace
}  // namespace CppProject
