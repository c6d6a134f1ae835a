// The system built-ins and their script-row bindings.
#include "runtime/builtins/core/system_builtins.h"

#include "runtime/log/log.h"
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/core/random.h"
#include "runtime/core/script_adapter.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <omp.h>

namespace CppProject {

double prof_enabled = 0;

namespace {

SystemBuiltinsHost host;
QString programFolder;
double interfaceScale = 1.0;

// A Yes/No box that Escape does not close.
class QMessageBoxNoEsc : public QMessageBox {
  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

void ShapeBox(QMessageBox& box, const StringType& text) {
    box.setModal(true);
    box.setText(text.ToQString());
    box.setFixedWidth(300);
    box.setStyleSheet(QStringLiteral("QLabel{padding: 15px;}"));
}

int ExecDialog(QDialog& dialog) {
    if (host.execDialog) return host.execDialog(dialog);
    if (UiCrawlActive()) {
        LogWrite(QStringLiteral("UI crawl: dialog skipped"));
        return 0;
    }
    return dialog.exec();
}

QScreen* ScaleScreen() {
    if (host.mainWindowScreen)
        if (QScreen* screen = host.mainWindowScreen()) return screen;
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

double CurrentScreenLimit() {
    QScreen* screen = ScaleScreen();
    if (!screen) return InterfaceScaleScreenLimit(nullptr);
    const QRect available = screen->availableGeometry();
    return InterfaceScaleScreenLimit(&available);
}

QClipboard* Clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

StringType FolderWith(const char* sub) { return StringType::FromQString(ProgramFolder() + QLatin1String(sub)); }

}  // namespace

QuestionTestState& QuestionState() {
    static QuestionTestState state;
    return state;
}

void SetSystemBuiltinsHost(const SystemBuiltinsHost& h) { host = h; }

QString ProgramFolder() {
    if (!programFolder.isEmpty()) return programFolder;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/');
}

void SetProgramFolder(const QString& folder) {
    programFolder = folder;
    if (!programFolder.isEmpty() && !programFolder.endsWith(QLatin1Char('/'))) programFolder += QLatin1Char('/');
}

double InterfaceScaleFromDpi(double dpi) { return std::trunc(dpi / 96.0 + 0.01); }

double InterfaceScaleScreenLimit(const QRect* available) {
    if (!available) return 4.0;
    return std::min(double(available->height()) / 450.0, double(available->width()) / 740.0);
}

double InterfaceScaleClamp(double x, double screenLimit) {
    double v = std::clamp(x, 0.5, 4.0);
    if (std::isnan(x)) v = 0.5;
    if (v > 1) v = std::max(std::min(v, screenLimit), 1.0);
    return v;
}

double InterfaceScale() { return interfaceScale; }

StringType chr(int64_t code) {
    char32_t point = char32_t(uint32_t(code));
    // Qt 5 turns a value above U+10FFFF into two stray surrogates.
    if (point > 0x10FFFF) point = 0xFFFD;
    return StringType::FromQString(QString::fromUcs4(&point, 1));
}

int64_t ord(StringType str) {
    const QString* text = str.QStrPtr();
    return text->isEmpty() ? 0 : int64_t(text->at(0).unicode());
}

StringType base64_decode(StringType str) { return StringFromBytes(QByteArray::fromBase64(str.QStrPtr()->toUtf8())); }

StringType clipboard_get_text() {
    QClipboard* clipboard = Clipboard();
    return clipboard ? StringType::FromQString(clipboard->text()) : StringType();
}

bool clipboard_has_text() {
    QClipboard* clipboard = Clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

void clipboard_set_text(StringType str) {
    if (QClipboard* clipboard = Clipboard()) clipboard->setText(str.ToQString());
}

int64_t current_time() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - AppStartTime())
        .count();
}

StringType environment_get_variable(StringType name) { return StringFromBytes(qgetenv(name.QStrPtr()->toUtf8())); }

bool is_cpp() { return true; }

StringType os_get() { return StringType::FromQString(QSysInfo::prettyProductName()); }

int64_t platform_get() { return 0; }

int64_t external_define(const VarArgs&) { return 0; }

void game_end() { throw AppEndRequest{}; }

void log_message(StringType str) { LogWrite(str.ToQString()); }

void show_debug_message(StringType str) { LogWrite(str.ToQString()); }

StringType user_directory_get() { return FolderWith("Data/"); }
StringType projects_directory_get() { return FolderWith("Projects/"); }
StringType skins_directory_get() { return FolderWith("Skins/"); }

// Where a user learns to update the graphics drivers on this platform.
StringType drivers_url_get() { return StringType::FromQString(QStringLiteral("https://wiki.debian.org/GraphicsCard")); }

double interface_scale_default_get() {
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                                   : nullptr;
    return InterfaceScaleFromDpi(screen ? screen->logicalDotsPerInch() : 96.0);
}

double interface_scale_get() { return interfaceScale; }

void interface_scale_set(double x) {
    const double limit = std::clamp(x, 0.5, 4.0) > 1 ? CurrentScreenLimit() : 4.0;
    const double v = InterfaceScaleClamp(x, limit);
    if (v == interfaceScale) return;
    interfaceScale = v;
    if (host.interfaceScaleChanged) host.interfaceScaleChanged(v);
}

double interface_scale_max_get() { return CurrentScreenLimit(); }

int64_t thread_get_number() { return omp_get_max_threads(); }
int64_t thread_get_id() { return omp_get_thread_num(); }
void thread_task_begin() { StringType::BeginOmp(); }
void thread_task_end() { StringType::EndOmp(); }

void show_message(StringType str) {
    QMessageBox box;
    ShapeBox(box, str);
    box.setStandardButtons(QMessageBox::Ok);
    ExecDialog(box);
}

bool question_unattended() {
    QuestionTestState& state = QuestionState();
    if (state.unattended < 0) {
        const QByteArray test = qgetenv("ZB_PHYSICS_TEST");
        state.unattended = (test == "1" || test == "mcsetup") ? 1 : 0;
    }
    return state.unattended == 1;
}

bool show_question(StringType str) {
    QuestionTestState& state = QuestionState();
    if (state.pendingAnswer < 0 && question_unattended()) {
        const QString text = str.QStrPtr()->simplified();
        if (state.allowUnanswered) {
            LogWrite(QStringLiteral("Question not shown in the self-test run, answered No (expected by the test): ") +
                     text);
        } else {
            ++state.unexpectedCount;
            LogWrite(QStringLiteral("Physics test: FAILED, unexpected question (answered No without the dialog): ") +
                     text);
        }
        return false;
    }
    QMessageBoxNoEsc box;
    ShapeBox(box, str);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    if (state.pendingAnswer >= 0) {
        QAbstractButton* press = box.button(state.pendingAnswer > 0 ? QMessageBox::Yes : QMessageBox::No);
        state.pendingAnswer = -1;
        bool ok = false;
        const int configured = qEnvironmentVariableIntValue("ZB_QUESTION_DELAY_MS", &ok);
        QTimer::singleShot(ok && configured > 0 ? configured : 300, &box, [press] { press->click(); });
    }
    return ExecDialog(box) == QMessageBox::Yes;
}

int64_t show_message_ext(StringType title, StringType text, StringType button1, StringType button2,
                         StringType button3) {
    if (UiCrawlActive()) return 2;
    QMessageBox box;
    ShapeBox(box, text);
    box.setWindowTitle(title.ToQString());
    QPushButton* buttons[3] = {box.addButton(button1.ToQString(), QMessageBox::AcceptRole),
                               box.addButton(button2.ToQString(), QMessageBox::DestructiveRole),
                               box.addButton(button3.ToQString(), QMessageBox::RejectRole)};
    box.setEscapeButton(buttons[2]);
    ExecDialog(box);
    for (int64_t i = 0; i < 3; ++i)
        if (box.clickedButton() == buttons[i]) return i;
    return 2;
}

ZB_SCRIPT(log_message);
ZB_SCRIPT(os_get);
ZB_SCRIPT(platform_get);
ZB_SCRIPT(interface_scale_default_get);
ZB_SCRIPT(interface_scale_set);
ZB_SCRIPT(interface_scale_get);
ZB_SCRIPT(interface_scale_max_get);
ZB_SCRIPT(user_directory_get);
ZB_SCRIPT(projects_directory_get);
ZB_SCRIPT(skins_directory_get);
ZB_SCRIPT(drivers_url_get);
ZB_SCRIPT(question_unattended);
ZB_SCRIPT(thread_get_number);
ZB_SCRIPT(thread_get_id);
ZB_SCRIPT(thread_task_begin);
ZB_SCRIPT(thread_task_end);
ZB_SCRIPT(show_message_ext);

}  // namespace CppProject
