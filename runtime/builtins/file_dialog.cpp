// The modal file dialogs: open one file, save, open several files, with the
// name filters parsed from the scripts' "name|patterns" filter texts.
#include "runtime/log/log.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/core/script_adapter.h"

#include <QApplication>
#include <QFileDialog>

namespace CppProject {

namespace {

FileDialogRunner& Runner() {
    static auto* runner = new FileDialogRunner();
    return *runner;
}

bool RunDialog(QFileDialog& dialog) {
    if (Runner()) return Runner()(dialog);
    if (IsUiCrawl() || IsTestRunWithoutDialog()) {
        LogWrite(QStringLiteral("File dialog skipped: ") + dialog.windowTitle());
        return false;
    }
    return dialog.exec() == QDialog::Accepted;
}

QStringList ShowDialog(QFileDialog::AcceptMode accept, QFileDialog::FileMode mode, const StringType& filter,
                       const StringType& name, const StringType& folder, const StringType& title) {
    // A dialog needs the widget application; without one there is nothing to show.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        LogWarningAt(QStringLiteral("No file dialog without the application window: ") + title.ToQString(),
                     "CppProject::ShowDialog", __LINE__);
        return {};
    }
    QFileDialog dialog(nullptr);
    dialog.setModal(true);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    const QStringList filters = ParseDialogFilter(filter.ToQString());
    if (!filters.isEmpty()) dialog.setNameFilters(filters);

    const QString fileName = name.ToQString();
    const QString folderName = folder.ToQString();
    if (!fileName.isEmpty()) {
        if (!fileName.contains(QLatin1Char('/')) && !folderName.isEmpty())
            dialog.selectFile(folderName + QLatin1Char('/') + fileName);
        else
            dialog.selectFile(fileName);
    } else if (!folderName.isEmpty()) {
        dialog.setDirectory(folderName);
    }
    dialog.setWindowTitle(title.ToQString());
    if (!RunDialog(dialog)) return {};
    return dialog.selectedFiles();
}

}  // namespace

FileDialogRunner SetFileDialogRunner(FileDialogRunner runner) {
    FileDialogRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

QStringList ParseDialogFilter(const QString& filter) {
    QStringList result;
    if (filter.isEmpty()) return result;
    const QStringList fields = filter.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    // A last name without its patterns is shown with none.
    for (int i = 0; i < fields.size(); i += 2) {
        QString name = fields[i];
        QString patterns = i + 1 < fields.size() ? fields[i + 1] : QString();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const int paren = name.indexOf(QLatin1Char('('));
        if (paren >= 0) name = name.left(std::max(0, paren - 1));
        result.append(name + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return result;
}

StringType get_open_filename_ext(StringType filter, StringType name, StringType folder, StringType title) {
    const QStringList files = ShowDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter, name, folder, title);
    return files.isEmpty() ? StringType() : StringType::FromQString(files.first());
}

StringType get_save_filename_ext(StringType filter, StringType name, StringType folder, StringType title) {
    const QStringList files = ShowDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, name, folder, title);
    return files.isEmpty() ? StringType() : StringType::FromQString(files.first());
}

StringType get_open_filenames_ext(StringType filter, StringType name, StringType folder, StringType title) {
    const QStringList files = ShowDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, filter, name, folder, title);
    return files.isEmpty() ? StringType() : StringType::FromQString(files.join(QLatin1Char('\n')));
}

StringType get_open_folder(StringType title) {
    const QStringList folders =
        ShowDialog(QFileDialog::AcceptOpen, QFileDialog::Directory, StringType(), StringType(), StringType(), title);
    return folders.isEmpty() ? StringType() : StringType::FromQString(folders.first());
}

ZB_SCRIPT(get_open_filenames_ext);

}  // namespace CppProject
