// "事例目次設定": the index's entries ("設定事例", a blank last line as the insertion point) and the case
// files of its folder ("設定候補"); "挿入" puts the selected candidates before the selected entry (at the
// end on the blank line or without a selection), "削除" deletes the selected entry, "変更" retitles it in
// "項目編集", the arrows move it; OK writes the index. The work is done by cases::IndexEditing.
#pragma once

#include "cases/IndexEditing.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace nephow::cases::ui {

// "項目編集": one text field.
class ItemEditDialog : public QDialog {
    Q_OBJECT
public:
    ItemEditDialog(const QString& label, const QString& text, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    QString text() const;

private:
    QLineEdit* field_;
};

class CaseIndexEditor : public QDialog {
    Q_OBJECT
public:
    // The new title for `current` (nothing: cancelled); "項目編集" when not set.
    using EditTitle = std::function<std::optional<QString>(const QString& current)>;

    // `editing` has its index opened and must outlive the dialog.
    explicit CaseIndexEditor(IndexEditing& editing, EditTitle editTitle = {}, QWidget* parent = nullptr);

    QListWidget* entryList() const { return entries_; }
    QListWidget* candidateList() const { return candidates_; }
    QPushButton* insertButton() const { return insert_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* changeButton() const { return change_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept() override;

private:
    void fillEntries(int current);
    void insertSelected();
    void deleteSelected();
    void changeSelected();
    void move(int step);

    IndexEditing& ed_;
    EditTitle editTitle_;
    QListWidget* entries_;
    QListWidget* candidates_;
    QPushButton* insert_;
    QPushButton* delete_;
    QPushButton* change_;
    QToolButton* up_;
    QToolButton* down_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Opens the editor over the index at `indexPath` (native path; it may not exist yet). 1 when OK saved
// the index, 0 when cancelled.
int editCaseIndex(const std::string& indexPath, platform::UserInterface& ui, QWidget* parent = nullptr);

} // namespace nephow::cases::ui
