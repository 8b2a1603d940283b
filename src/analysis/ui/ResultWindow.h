// The measurement result window "ＯＲＢデータ情報" (titled by the mode): a thin painter of the mode's
// result document (text at character cells of the small font, the graph's strokes and labels) with the
// window's menu. The menu opens from the window's context menu and from the "▼" button in its corner,
// standing in for the system menu; its keys work while the window has the focus.
#pragma once

#include "analysis/ResultDocument.h"

#include <QFont>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QToolButton;

namespace nephow::analysis::ui {

class ResultWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResultWindow(QWidget* parent = nullptr);

    // Shows `doc` (sized to it: character cells of the small font, or the graph's pixels when larger; a
    // resizable window keeps the size the user gave it).
    void setDocument(ResultDocument doc);
    // "サイズ調整": the user sizes the window and the documents are laid out for it (`resized` tells the
    // new client size); off, the window takes each document's size again.
    void setResizable(bool on);
    bool resizable() const { return resizable_; }
    const ResultDocument& document() const { return doc_; }
    // The character cell the documents are laid out in.
    CellMetrics metrics() const;
    // The window's picture as painted (what "コピー" and "ﾋﾞｯﾄﾏｯﾌﾟ出力" take).
    QImage picture() const;

    // The menu's items ("印刷", "ﾋﾞｯﾄﾏｯﾌﾟ出力", "コピー", "&Kelvin" and the mode's own); the owner fills
    // them in for the mode shown.
    QMenu* menu() const { return menu_; }

signals:
    // The window was closed by the user.
    void closedByUser();
    // A resizable window's client size changed.
    void resized(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintDocument(QPainter& p) const;

    ResultDocument doc_;
    QFont font_;
    QMenu* menu_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    bool resizable_ = false;
};

} // namespace nephow::analysis::ui
