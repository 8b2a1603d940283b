// "事例選択": the titles of an index (the list grows to show up to 16), the selected title, OK, "ｷｬﾝｾﾙ",
// "概要" (the summary of the selected case, shown by whoever listens), "目次" (another index or a case file
// picked in the file dialog), "検索" with "&GO" and the "%d 件" counter over the case files, hits marked
// in colour left of their titles, and "パス" with "参照" adding a folder to the search path. The work is
// done by cases::CaseSelection; after OK (exec() == Accepted) it holds the chosen case.
#pragma once

#include "cases/CaseSelection.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace nephow::cases::ui {

struct CaseSelectHooks {
    // The folder picked by "参照" (empty: cancelled); a folder dialog when not set.
    std::function<QString()> chooseFolder;
    // The file picked by "目次" (empty: cancelled); a file dialog over the index's folder when not set.
    std::function<QString()> chooseFile;
};

class CaseSelectDialog : public QDialog {
    Q_OBJECT
public:
    // `selection` holds a loaded index and must outlive the dialog.
    CaseSelectDialog(CaseSelection& selection, CaseSelectHooks hooks = {}, QWidget* parent = nullptr);

    // The colour of the hit marks.
    static QColor hitColour() { return QColor(255, 0, 0); }
    static constexpr int kMaxVisibleRows = 16;

    QListWidget* list() const { return list_; }
    QLineEdit* titleField() const { return title_; }
    QLineEdit* searchField() const { return query_; }
    QLineEdit* pathField() const { return path_; }
    QLabel* counter() const { return counter_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* summaryButton() const { return summary_; }
    QPushButton* indexButton() const { return index_; }
    QPushButton* goButton() const { return go_; }
    QPushButton* browseButton() const { return browse_; }
    // The selected row, -1 when none.
    int selectedRow() const;
    // Whether row `row` carries a hit mark as shown.
    bool rowMarked(int row) const;

    void accept() override;
    void done(int result) override;

signals:
    // "概要": preview the case file at `casePath` (native path) without registering it.
    void summaryRequested(const QString& casePath);
    // The dialog closes: a preview it started is to be closed too.
    void closing();

private:
    void fill();
    void showMarks();
    void search();
    void browse();
    void chooseIndex();
    void summary();

    CaseSelection& sel_;
    CaseSelectHooks hooks_;
    QListWidget* list_;
    QLineEdit* title_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* summary_;
    QPushButton* index_;
    QLineEdit* query_;
    QPushButton* go_;
    QLabel* counter_;
    QLineEdit* path_;
    QPushButton* browse_;
};

// Opens "事例選択" over the index at `indexPath` (native path) and waits for it. A missing or bad index is
// reported and nothing is shown. True when a case was chosen: its path, text and the search path are then
// in `selection`. `summary` is called for "概要", `closing` when the dialog closes (a preview closes with
// it).
bool selectCase(CaseSelection& selection, const std::string& indexPath, QWidget* parent = nullptr,
                std::function<void(const QString& casePath)> summary = {},
                std::function<void()> closing = {});

} // namespace nephow::cases::ui
