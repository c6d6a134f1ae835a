// Versions, addresses and the manifest: which entries count (signed, on the
// right host, with their hash), which one is offered, and the news item.
#include "tests/scripts/app_update/update_fixture.h"

#include "scripts/app/update/update.h"

namespace CppProject::Testing {
namespace {

VarType S(const QString& text) { return VarType(StringType::FromQString(text)); }

TEST(UpdateVersions, CompareByTheNumbersTheyHold) {
    const QString big = "1234567890123456789012345678901234567891";
    const QString bigLess = "1234567890123456789012345678901234567890";
    struct Case {
        QString a, b;
        double expected;
    } cases[] = {{"2.0.10", "2.0.9", 1},
                 {"2.0.2", "2.0.2.0", 0},
                 {"2.0.1", "2.0.2 Tav Razezud (Beta)", -1},
                 {"2.0.2 Tav Razezud (Beta 2)", "2.0.2 Tav Razezud (Beta)", 1},
                 {"v2", "2", 0},
                 {"1.10", "1.9", 1},
                 {"2026.10.1", "2026.9.28", 1},
                 {"", "1", -1},
                 {"", "", 0},
                 {"007", "7", 0},
                 {"no digits", "0", 0},
                 {big, bigLess, 1},
                 {"1." + bigLess, "1." + big, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(update_version_compare(S(c.a), S(c.b)), c.expected) << c.a.toStdString() << " vs " << c.b.toStdString();
        EXPECT_EQ(update_version_compare(S(c.b), S(c.a)), -c.expected) << "reversed";
    }
    const ArrType numbers = update_version_numbers(S("1.10.0-beta2"));
    ASSERT_EQ(numbers.length, 4);
    const double expected[] = {1, 10, 0, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(numbers.data[i].ToReal(), expected[i]);
}

TEST(UpdateAddresses, OnlyHttpsAndLocalFilesAreSafe) {
    for (const char* good : {"https://a.test/u.json", "HTTPS://A.TEST/", "file:///tmp/u.json"})
        EXPECT_TRUE(update_url_safe(VarType(good))) << good;
    for (const char* bad : {"http://a.test/u.json", " https://a.test", "ftp://a.test", "/tmp/u.json", ""})
        EXPECT_FALSE(update_url_safe(VarType(bad))) << bad;
}

class Manifest : public UpdateFixture {
  protected:
    bool Read(const QString& body) { return update_manifest_read(S("{" + body + "}")); }
    const QString sha = Sha256Hex("the archive");
};

TEST_F(Manifest, ASignedNewerReleaseIsOfferedWithItsFields) {
    a->update_check_manual = true;
    ASSERT_TRUE(Read(Entry("1.9.1", "https://updates.test/b/1.9.1.zip", sha.toUpper()) + R"(,"notes":"Fixes")"));
    EXPECT_EQ(a->update_state.ToQString(), "available");
    EXPECT_EQ(a->update_version.ToStr().ToQString(), "1.9.1");
    EXPECT_EQ(a->update_download_url.ToStr().ToQString(), "https://updates.test/b/1.9.1.zip");
    EXPECT_EQ(a->update_notes.ToStr().ToQString(), "Fixes");
    EXPECT_EQ(a->update_sha256.ToQString(), sha) << "kept in lower case";
    EXPECT_EQ(CallCount("toast_new"), 1);
    EXPECT_EQ(CallCount("toast_add_action"), 1) << "the download button";
    EXPECT_TRUE(LogText().contains("Update manifest: 1.9.1, , release, newer"));
}

TEST_F(Manifest, EntriesFailingTheTrustRulesAreNotOffered) {
    const QString url = "https://updates.test/b/1.9.1.zip";
    struct Case {
        const char* what;
        QString body;
    } cases[] = {
        {"signature made for another address", Entry("1.9.1", "https://updates.test/b/other.zip", sha, "release", "", url)},
        {"plain http on the official host", Entry("1.9.1", "http://updates.test/b/1.9.1.zip", sha)},
        {"another host", Entry("1.9.1", "https://elsewhere.test/1.9.1.zip", sha)},
        {"no sha256", Entry("1.9.1", url, "")},
        {"a sha256 that is no hash", Entry("1.9.1", url, "abc")},
        {"signed as a beta", Entry("1.9.1", url, sha, "beta")},
        {"no signature", QString(R"("version":"1.9.1","url":"%1","sha256":"%2")").arg(url, sha)},
        {"a broken signature", QString(R"("version":"1.9.1","url":"%1","sha256":"%2","sig":"%3")").arg(url, sha, QString(128, 'z'))},
    };
    for (const Case& c : cases) {
        a->update_state = StringType();
        EXPECT_FALSE(Read(c.body)) << c.what;
        EXPECT_EQ(a->update_state.ToQString(), "") << c.what;
    }
    EXPECT_EQ(LogText().count("Update manifest: not signed for: 1.9.1"), int(std::size(cases)));
    EXPECT_FALSE(Read("<html>Not found</html>"));
    EXPECT_FALSE(Read(R"("version":"99")")) << "no address";
}

TEST_F(Manifest, AUserChosenAddressKeepsEveryCheck) {
    a->setting_update_url = StringType::FromCStr("https://mirror.test/update.json");
    const QString url = "https://mirror.test/1.9.1.zip";
    EXPECT_FALSE(Read(QString(R"("version":"1.9.1","url":"%1","sha256":"%2")").arg(url, sha))) << "unsigned";
    EXPECT_FALSE(Read(Entry("1.9.1", "http://mirror.test/1.9.1.zip", sha))) << "not https";
    EXPECT_TRUE(Read(Entry("1.9.1", url, sha))) << "signed, on its own host";
    EXPECT_EQ(a->update_state.ToQString(), "available");
}

TEST_F(Manifest, TheBetaIsChosenOnlyWhenAskedForAndAhead) {
    const QString release = Entry("1.9.1", "https://updates.test/r.zip", sha);
    const QString beta = Entry("1.10.0", "https://updates.test/b.zip", sha, "beta");
    const QString sameBeta = Entry("1.9.1-b", "https://updates.test/b.zip", sha, "beta");
    struct Case {
        bool betaOn;
        QString body;
        const char* offered;
    } cases[] = {{false, release + ",\"beta\":{" + beta + "}", "1.9.1"},
                 {true, release + ",\"beta\":{" + beta + "}", "1.10.0"},
                 {true, release + ",\"beta\":{" + sameBeta + "}", "1.9.1"},
                 {true, release + ",\"beta\":{" + Entry("1.10.0", "https://updates.test/b.zip", sha) + "}", "1.9.1"}};
    for (const Case& c : cases) {
        a->setting_update_beta = c.betaOn;
        ASSERT_TRUE(Read(c.body));
        EXPECT_EQ(a->update_version.ToStr().ToQString(), c.offered);
    }
}

TEST_F(Manifest, TheBuildItselfIsTheLatestUnlessDatedLater) {
    struct Case {
        QString date;
        const char* state;
    } cases[] = {{"", "latest"}, {"2000.1.1", "latest"}, {"2026.11.18", "available"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(Entry("1.9.0", "https://updates.test/r.zip", sha, "release", c.date)));
        EXPECT_EQ(a->update_state.ToQString(), c.state) << c.date.toStdString();
    }
    ClearCalls();
    a->update_check_manual = true;
    ASSERT_TRUE(Read(Entry("1.0.0", "https://updates.test/r.zip", sha)));
    EXPECT_EQ(a->update_state.ToQString(), "latest");
    ASSERT_EQ(CallCount("toast_new"), 1) << "a manual check says so";
    EXPECT_EQ(FirstToastKind(), 1);
}

TEST_F(Manifest, AutomaticUpdatesStartTheDownloadAtOnce) {
    a->setting_update_auto = 1;
    StandIn("action_update_download");
    ASSERT_TRUE(Read(Entry("1.9.1", "https://updates.test/r.zip", sha)));
    EXPECT_EQ(CallCount("action_update_download"), 1);
    EXPECT_EQ(CallCount("toast_new"), 0);
}

TEST_F(Manifest, NewsIsShownOncePerIdAndLinksOnlyIntoTheOfficialSite) {
    const QString release = Entry("1.0.0", "https://updates.test/r.zip", sha);
    ASSERT_TRUE(Read(release + R"(,"news":{"id":"n1","text":"Hello","url":"https://updates.test/news"})"));
    EXPECT_EQ(a->setting_update_news_seen.ToStr().ToQString(), "n1");
    EXPECT_EQ(a->update_news_url.ToStr().ToQString(), "https://updates.test/news");
    EXPECT_EQ(CallCount("toast_add_action"), 1);
    ClearCalls();
    ASSERT_TRUE(Read(release + R"(,"news":{"id":"n1","text":"Hello again"})"));
    EXPECT_EQ(CallCount("toast_new"), 0) << "seen already";
    ASSERT_TRUE(Read(release + R"(,"news":{"id":"n2","text":"Elsewhere","url":"https://evil.test/"})"));
    EXPECT_EQ(CallCount("toast_new"), 1);
    EXPECT_EQ(CallCount("toast_add_action"), 0) << "a link off the site gets no button";
    EXPECT_EQ(a->update_news_url.ToStr().ToQString(), "");
    EXPECT_FALSE(Read(R"("news":{"id":"n3","text":"Only news"})")) << "news alone is no usable manifest";
    EXPECT_EQ(a->setting_update_news_seen.ToStr().ToQString(), "n3");
}

}  // namespace
}  // namespace CppProject::Testing
