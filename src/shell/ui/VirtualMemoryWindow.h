// "仮想メモリ情報": the process's address space region by region, with "Refresh" and the copy item
// "コピー(Oｺ)" in the window's context menu (the stand-in for its system menu).
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QPushButton;
class QTreeWidget;

namespace nephow::shell::ui {

class VirtualMemoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit VirtualMemoryWindow(QWidget* parent = nullptr);

    // Where the text of /proc/self/maps comes from (tests give fixtures).
    void setMapsSource(std::function<std::string()> source);

    // The lines shown, as the list formats them ("%08lX\t%8ld\t" and the status words).
    const std::vector<std::string>& lines() const { return lines_; }
    // The heading line and every line, each ended by CR LF, at most 102400 bytes.
    std::string clipboardText() const;

    QTreeWidget* list() const { return list_; }
    QPushButton* refreshButton() const { return refresh_; }
    QAction* copyAction() const { return copy_; }

public slots:
    void refresh();
    // Puts clipboardText() on the clipboard.
    void copyToClipboard();

private:
    std::function<std::string()> maps_;
    std::vector<std::string> lines_;
    QTreeWidget* list_;
    QPushButton* refresh_;
    QAction* copy_;
};

} // namespace nephow::shell::ui
