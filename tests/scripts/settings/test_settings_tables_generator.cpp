// The settings tables' generator on copies of the data files with one fault
// each: it refuses them with a message naming the fault, and writes nothing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace {

// A copy of the shipped data files in a folder of its own.
class DataCopy {
  public:
    DataCopy() {
        for (const char* name : {"keybinds.txt", "key_names.txt", "themes.txt", "controls_tab.txt"}) {
            QFile::copy(QStringLiteral(ZB_SETTINGS_TABLES_DATA "/") + name, dir.filePath(name));
            QFile(dir.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // Replaces `from` by `to` in one file; false when `from` is not there.
    bool Edit(const char* name, const char* from, const char* to) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return false;
        QByteArray text = f.readAll();
        f.close();
        if (!text.contains(from)) return false;
        text.replace(from, to);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        f.write(text);
        return true;
    }
    // Exit code and error text of one run.
    std::pair<int, QString> Run() {
        QProcess p;
        p.start(QStringLiteral(ZB_PYTHON), {QStringLiteral(ZB_SETTINGS_TABLES_GENERATOR), "--data", dir.path(),
                                           "--header", dir.filePath("out.h"), "--source", dir.filePath("out.cpp")});
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    QString Output(const char* name) const { return dir.filePath(name); }

  private:
    QTemporaryDir dir;
};

TEST(SettingsTablesGenerator, TheShippedDataGenerates) {
    DataCopy data;
    const auto [code, errors] = data.Run();
    EXPECT_EQ(code, 0) << errors.toStdString();
    QFile source(data.Output("out.cpp"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_TRUE(source.readAll().contains("{\"projectsaveas\", 83, true, true, false, false, \"\"},"));
}

TEST(SettingsTablesGenerator, RefusesFaultyData) {
    struct Fault {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    };
    const Fault faults[] = {
        {"keybinds.txt", "1   projectopen", "2   projectopen", "out of order"},
        {"keybinds.txt", "6   redo ", "6   undo ", "used twice"},
        {"keybinds.txt", "projectsaveas           S    CS", "projectsaveas           S    CX", "modifiers"},
        {"keybinds.txt", "9    -   -   meshedit", "9    -   -   mesh", "context"},
        {"themes.txt", "shade_alpha           0.25\n", "", "has no shade_alpha"},
        {"themes.txt", "FF8A80 FFAB66 FFE066 9BE870", "FF8A80 FFAB66 9BE870", "nine accents"},
        {"themes.txt", "background            F1F3F5", "background            F1F3G5", "no RRGGBB colour"},
        {"key_names.txt", "13       text keyenter", "13       text", "<kind>"},
        {"controls_tab.txt", "projectnew projectopen", "projectnew projectopn", "no keybind is named projectopn"},
    };
    for (const Fault& f : faults) {
        DataCopy data;
        ASSERT_TRUE(data.Edit(f.file, f.from, f.to)) << f.from;
        const auto [code, errors] = data.Run();
        EXPECT_NE(code, 0) << f.message;
        EXPECT_TRUE(errors.contains(QLatin1String(f.message))) << f.message << ": " << errors.toStdString();
        EXPECT_FALSE(QFile::exists(data.Output("out.cpp"))) << f.message;
    }
}

}  // namespace
