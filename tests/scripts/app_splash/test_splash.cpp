// splash_load over a temporary program folder and remote folder: which
// pictures are offered, with which texts, and the downloaded names' rule.
#include "scripts/app/splash/splash.h"
#include "scripts/app/screens/screens.h"
#include "tests/graphics/gl_test_context.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/object.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class Splash : public Testing::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        CreateAssetTable();
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        state = new app();
        state->splash_remote_folder = StringType::FromQString(Remote());
        SetProgramFolder(root.path() + "/");
        QDir().mkpath(Shipped());
        QDir().mkpath(Remote());
    }
    void TearDown() override {
        if (splash_sprite.ToInt() >= 0) sprite_delete(splash_sprite.ToInt());
        SetProgramFolder(QString());
        Object::Destroy(state);
        Object::FreeDestroyed();
        GlTest::TearDown();
    }
    QString Shipped() const { return root.path() + "/Data/Splashes/"; }
    QString Remote() const { return root.path() + "/temp/Splashes/"; }
    static void Picture(const QString& path, int width) {
        QImage image(width, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path, "PNG"));
    }
    static void Write(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The (width, credits, description) of the pictures chosen over n loads;
    // each picture has its own width.
    QSet<QString> Chosen(int n) {
        QSet<QString> seen;
        for (int i = 0; i < n; ++i) {
            splash_load();
            const int64_t sprite = splash_sprite.ToInt();
            seen.insert(QString("%1 %2 %3")
                            .arg(sprite < 0 ? -4 : sprite_get_width(sprite))
                            .arg(splash_credits.ToQString(), splash_description.ToQString()));
            if (sprite >= 0) sprite_delete(sprite);
            splash_sprite = VarType(int64_t(-4));
        }
        return seen;
    }

    QTemporaryDir root;
    app* state = nullptr;
};

TEST_F(Splash, WithoutListsOrPicturesThereIsNoPicture) {
    splash_sprite = VarType(int64_t(99));
    splash_credits = StringType::FromCStr("old");
    EXPECT_EQ(Chosen(1), QSet<QString>({"-4  "}));
}

TEST_F(Splash, TheShippedListGivesItsTextsAndTheFolderAddsUnlistedPictures) {
    Picture(Shipped() + "Listed.png", 3);
    Picture(Shipped() + "extra.png", 5);
    Picture(Shipped() + "gone_from_list.jpg", 7);
    Write(Shipped() + "splashes.json", R"({"splashes":[{"file":"Listed.png","credits":"Ann","description":"A hill"},
                                                     {"file":"missing.png","credits":"Nobody"},
                                                     {"file":5},"text"]})");
    EXPECT_EQ(Chosen(40), QSet<QString>({"3 Ann A hill", "5  "}))
        << "a listed picture is offered once, with its texts; an unlisted one without";
}

TEST_F(Splash, ADownloadedListReplacesTheShippedPicturesOnlyWithPicturesItHas) {
    Picture(Shipped() + "shipped.png", 3);
    Picture(Remote() + "keep_me.png", 9);
    Picture(Remote() + "A.png", 11);
    Write(Remote() + "splashes.json", R"({"replace_bundled":true,"splashes":[
        {"file":"keep_me.png","credits":"Tester","description":"Kept"},
        {"file":"keep_me.png","credits":"Twice"},
        {"file":"A.png"},{"file":"../evil.png"}]})");
    EXPECT_EQ(Chosen(20), QSet<QString>({"9 Tester Kept"}));

    QFile::remove(Remote() + "keep_me.png");
    EXPECT_EQ(Chosen(10), QSet<QString>({"3  "})) << "with none of its pictures present the shipped ones stay";

    Picture(Remote() + "keep_me.png", 9);
    Write(Remote() + "splashes.json", R"({"splashes":[{"file":"keep_me.png"}]})");
    EXPECT_EQ(Chosen(40), QSet<QString>({"3  ", "9  "})) << "without replacing, both are offered";
}

TEST(SplashNames, TheDownloadedNameRule) {
    for (const char* good : {"anch_dragon.png", "a1-b.png", "x.png"})
        EXPECT_TRUE(splash_remote_name_ok(VarType(good))) << good;
    for (const char* bad : {"a.jpg", "../x.png", "A.png", "x.gif", "x.png.exe", ".png", "a/b.png", "a.b.png", "a\x01.png"})
        EXPECT_FALSE(splash_remote_name_ok(VarType(bad))) << bad;
    EXPECT_FALSE(splash_remote_name_ok(VarType(int64_t(5))));
    EXPECT_TRUE(splash_remote_name_ok(VarType(StringType::FromQString(QString(60, 'a') + ".png"))));
    EXPECT_FALSE(splash_remote_name_ok(VarType(StringType::FromQString(QString(61, 'a') + ".png"))));
}

}  // namespace
}  // namespace CppProject
