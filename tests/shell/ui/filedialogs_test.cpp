// File dialogs of the ten kinds, driven through the toolkit dialog.
#include "shell/FileDialogKinds.h"
#include "shell/ShellState.h"
#include "shell/ui/FileDialogs.h"
#include "support/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace nephow::shell::ui;
using namespace std::string_literals;

namespace {

// Creates a one-byte file so the dialog has an entry to list; a failed open ends only this helper
// through gtest's fatal assertion, and the calling test carries on.
void touch(const QDir& dir, const QString& name) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The names the dialog lists for its current folder once the folder has been read.
QStringList shownNames(QFileDialog* dialog, int expectedCount) {
    // The list view is found by its object name; if there is no such view, no names are returned.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (view == nullptr) return {};
    QStringList names;
    (void)QTest::qWaitFor(
        [&] {
            // The list is rebuilt on every poll because the dialog's model fills in rows some time
            // after the folder is set. Polling stops when the count matches or after 5000 ms, and
            // the wait's result is ignored, so on a timeout the last names read are returned.
            names.clear();
            // Rows are read under the view's root index, which is the current folder, not under
            // the model's top level.
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r)
                names << view->model()->index(r, 0, root).data().toString();
            return names.size() == expectedCount;
        },
        5000);
    // Sorting removes any dependence on the model's row order. The default sort is case-sensitive,
    // so "E.W02" comes before "d.z01".
    names.sort();
    return names;
}

// A shell whose dialogs open in `dir` (as after a choice made there).
struct ShellAt : nephow::shell::ShellState {
    // dialogFolder is stored in the file system's 8-bit encoding, the same form in which
    // chooseFile hands back paths.
    explicit ShellAt(const QString& dir) { dialogFolder = QFile::encodeName(dir).toStdString(); }
};

// A canonical path resolves links and dots so the temporary folder compares equal however it is
// spelled; for a folder that does not exist it is empty.
QString shownFolder(const QFileDialog& d) {
    return QDir(d.directory()).canonicalPath();
}
QString canonical(const std::string& path) {
    return QDir(QString::fromStdString(path)).canonicalPath();
}

// chooseFile runs the dialog modally and blocks, so the action must be queued beforehand. A 5 ms
// timer polls until a visible QFileDialog is the active modal widget, then stops, schedules its
// own deletion and runs the action once.
void whenDialogShows(std::function<void(QFileDialog*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks before the dialog is up do nothing, so the action never works on a dialog that is
        // not yet shown.
        if (d == nullptr || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(d);
    });
    timer->start(5);
}

} // namespace

// Each case lists a kind, its title, its number of name filters, the filter selected at the start,
// and the accept and file modes. Kind 0 takes several files, kind 1 takes one, and kind -2 saves.
TEST(FileDialogs, TitlesFiltersAndStartingFilter) {
    struct Case {
        int kind;
        QString title;
        int filters;
        QString selected;
        QFileDialog::AcceptMode mode;
        QFileDialog::FileMode fileMode;
    } cases[] = {
        {0, "衛星データファイル", 4, "衛星ﾃﾞｰﾀ (*.Z*;*.W*)", QFileDialog::AcceptOpen,
         QFileDialog::ExistingFiles},
        {1, "衛星データファイル", 4, "衛星ﾃﾞｰﾀ (*.Z*;*.W*)", QFileDialog::AcceptOpen,
         QFileDialog::ExistingFile},
        {-2, "ビットマップファイル", 9, "ﾋﾞｯﾄﾏｯﾌﾟ (*.BMP)", QFileDialog::AcceptSave, QFileDialog::AnyFile},
        {4, "事例解説データ", 2, "事例ﾌｧｲﾙ (*.ATC)", QFileDialog::AcceptOpen, QFileDialog::ExistingFile},
        {10, "データファイル", 1, "すべてのﾌｧｲﾙ (*.*)", QFileDialog::AcceptOpen, QFileDialog::ExistingFile},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QFileDialog> d(makeFileDialog(c.kind, nullptr, QString()));
        ASSERT_TRUE(d) << c.kind;
        EXPECT_EQ(d->windowTitle(), c.title);
        EXPECT_EQ(d->nameFilters().size(), c.filters);
        // Every kind listed here ends its filters with the all-files entry.
        EXPECT_EQ(d->nameFilters().last(), "すべてのﾌｧｲﾙ (*.*)");
        EXPECT_EQ(d->selectedNameFilter(), c.selected) << c.kind;
        EXPECT_EQ(d->acceptMode(), c.mode);
        EXPECT_EQ(d->fileMode(), c.fileMode);
        // The toolkit's own dialog is required so that the tests can reach its child widgets by
        // object name.
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    }
    // Kind 11 gives no dialog. Kinds -11 and 12 are refused by both chooseFile forms: the bool
    // form returns false and the result form reports BadKind.
    EXPECT_EQ(makeFileDialog(11, nullptr, QString()), nullptr);
    std::string out = "unchanged";
    EXPECT_FALSE(chooseFile(-11, nullptr, 256, out));
    EXPECT_EQ(chooseFile(12, nullptr, 256).status, ChooseStatus::BadKind);
}

TEST(FileDialogs, FiltersMatchRegardlessOfCaseAndSplitAtSemicolons) {
    // Each pattern is split at the semicolons, and the letter after the dot becomes a bracket
    // holding both cases, so "*.Z*" becomes "*.[zZ]*".
    EXPECT_EQ(caseFreePatterns("*.Z*;*.W*"), (QStringList{"*.[zZ]*", "*.[wW]*"}));
    nephow::testing::TempFolder temp;
    const QDir tmp(QString::fromStdString(temp.path()));
    QDir dir(tmp.path());
    // Two of these names match the DAT filter in either case, three match the Z/W pair, and
    // "c.txt" is shown only under all files.
    for (const char* n : {"a.dat", "B.DAT", "c.txt", "d.z01", "E.W02", "f.Zip"})
        touch(dir, QString::fromLatin1(n));
    std::unique_ptr<QFileDialog> d(makeFileDialog(1, nullptr, tmp.path()));
    d->show();
    // Starts on "*.Z*;*.W*".
    EXPECT_EQ(shownNames(d.get(), 3), (QStringList{"E.W02", "d.z01", "f.Zip"}));
    d->selectNameFilter("衛星ﾃﾞｰﾀ (*.DAT)");
    // Selecting a filter from code does not emit filterSelected, so the signal is emitted by hand,
    // as a user's choice would emit it, for whatever the dialog connects to it.
    emit d->filterSelected("衛星ﾃﾞｰﾀ (*.DAT)");
    EXPECT_EQ(shownNames(d.get(), 2), (QStringList{"B.DAT", "a.dat"}));
    d->selectNameFilter("すべてのﾌｧｲﾙ (*.*)");
    emit d->filterSelected("すべてのﾌｧｲﾙ (*.*)");
    // Under all files all six entries are listed; only the count is checked.
    EXPECT_EQ(shownNames(d.get(), 6).size(), 6);
}

// Kind -2 starts on the BMP filter, so a bare name gets ".BMP" appended.
TEST(FileDialogs, SaveAppendsTheFiltersExtension) {
    nephow::testing::TempFolder temp;
    const QDir tmp(QString::fromStdString(temp.path()));
    ShellAt shell(tmp.path());
    whenDialogShows([](QFileDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("picture");
        QMetaObject::invokeMethod(d, "accept");
    });
    std::string out;
    ASSERT_TRUE(chooseFile(-2, nullptr, 1024, out, shell));
    // The result is the full path in file system encoding: the temporary folder plus
    // "picture.BMP".
    EXPECT_EQ(out, QFile::encodeName(QDir(tmp.path()).filePath("picture.BMP")).toStdString());

    // With "all files" nothing is appended.
    whenDialogShows([](QFileDialog* d) {
        d->selectNameFilter("すべてのﾌｧｲﾙ (*.*)");
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("plain");
        QMetaObject::invokeMethod(d, "accept");
    });
    ASSERT_TRUE(chooseFile(-2, nullptr, 1024, out, shell));
    EXPECT_EQ(out, QFile::encodeName(QDir(tmp.path()).filePath("plain")).toStdString());

    // Cancelling chooses nothing.
    whenDialogShows([](QFileDialog* d) { d->reject(); });
    // A rejected dialog makes the bool form return false.
    EXPECT_FALSE(chooseFile(-2, nullptr, 1024, out, shell));
}

TEST(FileDialogs, MultipleSelectionGivesFolderAndNames) {
    nephow::testing::TempFolder temp;
    const QDir tmp(QString::fromStdString(temp.path()));
    QDir dir(tmp.path());
    touch(dir, "A.DAT");
    touch(dir, "b.dat");
    ShellAt shell(tmp.path());
    const auto pickBoth = [](QFileDialog* d) {
        d->selectNameFilter("衛星ﾃﾞｰﾀ (*.DAT)");
        // Several names are typed quoted and separated by a space, which is how the dialog's name
        // field takes a multiple selection.
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("\"A.DAT\" \"b.dat\"");
        QMetaObject::invokeMethod(d, "accept");
    };
    whenDialogShows(pickBoth);
    ChooseResult r = chooseFile(0, nullptr, 4096, shell);
    ASSERT_EQ(r.status, ChooseStatus::Chosen);
    const std::string folder = QFile::encodeName(dir.absolutePath()).toStdString();
    // The buffer holds the folder, then each name, each followed by a NUL, and one more NUL at the
    // end; the s suffix keeps the embedded NULs in the std::string.
    EXPECT_EQ(r.buffer, folder + "\0A.DAT\0b.dat\0\0"s);

    // A buffer one byte short reports that it is too small.
    whenDialogShows(pickBoth);
    // The size needed is the folder + 1, plus 6 for "A.DAT", plus 6 for "b.dat", plus 1 for the
    // final NUL, which is folder.size() + 14. Offering + 13 gives TooSmall and an empty buffer.
    r = chooseFile(0, nullptr, folder.size() + 13, shell);
    EXPECT_EQ(r.status, ChooseStatus::TooSmall);
    EXPECT_TRUE(r.buffer.empty());
}

// Each kind's dialog opens at its home on the shell's folders, not in the program's working folder; once a
// file has been chosen every dialog opens where it was.
TEST(FileDialogs, StartFolderOfEachKind) {
    nephow::testing::TempFolder temp;
    for (const char* f : {"volume/IMAGEJP", "program", "config", "elsewhere"})
        std::filesystem::create_directories(temp.file(f));
    // The working folder is moved to "elsewhere", so a dialog that fell back on it would fail the
    // comparison; it is restored at the end.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(temp.file("elsewhere"))));
    nephow::shell::ShellState shell;
    shell.drives.map('C', temp.file("volume"));
    shell.drives.map('@', temp.file("volume"));
    shell.programFolder = temp.folder() + "program/";
    shell.writableFolder = temp.folder() + "config/";
    // Kinds 0, 1 and -1 open at volume/IMAGEJP; kinds -2, 6, -6 and -9 at config; kinds 7 and 8 at
    // program; kinds 3, 4, 5 and 10 at the volume root.
    const struct {
        int kind;
        const char* home;
    } cases[] = {{0, "volume/IMAGEJP"}, {1, "volume/IMAGEJP"}, {-1, "volume/IMAGEJP"}, {-2, "config"},
                 {3, "volume"},         {4, "volume"},         {5, "volume"},          {6, "config"},
                 {-6, "config"},        {7, "program"},        {8, "program"},         {-9, "config"},
                 {10, "volume"}};
    for (const auto& c : cases) {
        std::unique_ptr<QFileDialog> d(makeFileDialog(c.kind, nullptr, shell));
        ASSERT_TRUE(d) << c.kind;
        EXPECT_EQ(shownFolder(*d), canonical(temp.file(c.home))) << c.kind;
    }
    // The folder dialog's start comes from folderDialogStartFolder applied to
    // fileDialogFolders(shell), which here is the volume.
    std::unique_ptr<QFileDialog> folders(
        makeFolderDialog(nullptr, "参照",
                         QString::fromStdString(nephow::shell::folderDialogStartFolder(
                             nephow::shell::fileDialogFolders(shell)))));
    EXPECT_EQ(shownFolder(*folders), canonical(temp.file("volume")));
    EXPECT_EQ(folders->fileMode(), QFileDialog::Directory);

    // A map file chosen in the program folder: the next dialogs open there, whatever their kind.
    whenDialogShows([](QFileDialog* d) {
        d->selectNameFilter("すべてのﾌｧｲﾙ (*.*)");
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("qzMap9.dat");
        QMetaObject::invokeMethod(d, "accept");
    });
    // The file exists before chooseFile runs; the queued action fires only once the dialog shows.
    touch(QDir(QString::fromStdString(temp.file("program"))), "qzMap9.dat");
    std::string out;
    ASSERT_TRUE(chooseFile(7, nullptr, 1024, out, shell));
    // Choosing a file moves dialogFolder to the folder that holds it.
    EXPECT_EQ(canonical(shell.dialogFolder), canonical(temp.file("program")));
    // These kinds have different homes, yet all now follow dialogFolder.
    for (int kind : {0, -2, 4, 10}) {
        std::unique_ptr<QFileDialog> d(makeFileDialog(kind, nullptr, shell));
        EXPECT_EQ(shownFolder(*d), canonical(temp.file("program"))) << kind;
    }
    // A cancelled dialog moves nothing.
    shell.dialogFolder = temp.file("config");
    whenDialogShows([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(chooseFile(1, nullptr, 1024, shell).status, ChooseStatus::Cancelled);
    EXPECT_EQ(shell.dialogFolder, temp.file("config"));
    QDir::setCurrent(working);
}
