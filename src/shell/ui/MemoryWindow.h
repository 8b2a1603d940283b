// "メモリ情報": the memory figures and the red gauge of the used share, refreshed every 2000 ms.
#pragma once

#include "shell/MemoryInfo.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace nephow::platform {
class Gauge;
}

namespace nephow::shell::ui {

// Lines of "label\t...\tvalue": the labels in one column, the values after the longest label, so that
// the figures line up whatever the font.
class TabbedText : public QWidget {
    Q_OBJECT
public:
    explicit TabbedText(QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int valueColumn() const;
    QString text_;
};

class MemoryWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 2000;

    // Asks `storeUse` for the image store's byte total and count at every refresh.
    explicit MemoryWindow(std::function<ImageStoreUse()> storeUse, QWidget* parent = nullptr);

    // Where the text of /proc/meminfo comes from (tests give fixtures).
    void setMemInfoSource(std::function<std::string()> source);
    // The timer refreshes every 2000 ms while on (the default); "更新" shows while it is off.
    void setAutoRefresh(bool on);
    bool autoRefresh() const;

    const MemoryFigures& figures() const { return figures_; }
    QString text() const { return text_->text(); }
    platform::Gauge* gauge() const { return gauge_; }
    QPushButton* refreshButton() const { return refresh_; }

public slots:
    void refresh();

private:
    std::function<ImageStoreUse()> storeUse_;
    std::function<std::string()> memInfo_;
    MemoryFigures figures_;
    TabbedText* text_;
    platform::Gauge* gauge_;
    QPushButton* refresh_;
    QTimer* timer_;
};

} // namespace nephow::shell::ui
