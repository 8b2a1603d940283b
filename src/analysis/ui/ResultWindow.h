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

    // Shows `doc` (sized to it: character cells of the small font, or the graph's pixels when larger).
    void setDocument(ResultDocument doc);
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintDocument(QPainter& p) const;

    ResultDocument doc_;
    QFont font_;
    QMenu* menu_ = nullptr;
    QToolButton* menuButton_ = nullptr;
};

} // namespace nephow::analysis::ui
