// The note pop-up: a terms entry laid out like the explanation pane, 80 average characters wide, without a
// frame at the click point. It closes when it loses the focus or after its right-click menu ("コピー",
// "ﾋﾞｯﾄﾏｯﾌﾟ出力", "印刷", "ｷｬﾝｾﾙ"); Ctrl with an arrow key changes its size by a character cell. The entry's
// commands act once when it opens; painting only draws.
#pragma once

#include "cases/CaseFile.h"
#include "cases/CaseLayout.h"
#include "cases/ui/ExplanationRenderer.h"
#include "shell/Settings.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;

namespace nephow::cases::ui {

class NotePopup : public QWidget {
    Q_OBJECT
public:
    // Opens `entry` at `globalPos` in `points`-point text, with the entry's picture (its "BMP" line; null
    // for none) below the text at its own size. Its command lines go to `runCommands` once, before the
    // window shows; an entry with nothing to show acts and opens no window (nullptr). `widthChars` (may
    // be null: 80) is the text width in average characters; Ctrl+Left/Right keep the new width there.
    static NotePopup* open(const TextBlock& entry, QPoint globalPos, int points,
                           const std::function<void(const std::string&)>& runCommands,
                           const shell::PrnSetup& prn, QWidget* parent, const QImage& picture = QImage(),
                           int* widthChars = nullptr);

    const TextLayout& layout() const { return layout_; }
    QMenu* menu() const { return menu_; }
    // The number of layouts made so far (a resize lays out again; a repaint does not).
    int layouts() const { return layouts_; }

    void copy(bool picture);
    void saveBitmap();
    void print();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    NotePopup(const TextBlock& entry, int points, const shell::PrnSetup& prn, QWidget* parent,
              const QImage& picture, int* widthChars);
    // The height of the text part: the picture starts below it.
    int textHeight() const { return layout_.height + kTextMargin; }
    void relayout(int width);
    void closeSoon();

    TextBlock entry_;
    int points_;
    shell::PrnSetup prn_;
    QImage picture_;
    std::unique_ptr<PaneFont> font_;
    TextLayout layout_;
    std::vector<QString> texts_;
    QMenu* menu_ = nullptr;
    int layouts_ = 0;
    bool menuOpen_ = false;
    bool wasActive_ = false;
    int* widthChars_ = nullptr;
};

} // namespace nephow::cases::ui
