// "ダミー画像設定": the value placeholder images of the shown slot are filled with. A colour swatch and the
// value text, the slot's palette bar over its display range (the pointer shows the value under it, a click
// takes it), "初期", OK (stores the value, refills the slot's placeholders and repaints) and "ｷｬﾝｾﾙ".
// Opened from the grey-scale panel by Ctrl + "着色" with option DMY; kept hidden after closing so that it
// reopens where it was left.
#pragma once

#include "display/DummyValueForm.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::display::ui {

class DisplayController;

// The slot's palette over its display range.
class DummyPaletteBar : public QWidget {
    Q_OBJECT
public:
    explicit DummyPaletteBar(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {258, 24}; }
    void setForm(DummyValueForm* form) {
        form_ = form;
        update();
    }
    // The bar position of a widget x (0 .. inner width - 1) and the inner width.
    int position(int x) const;
    int innerWidth() const;

signals:
    void hovered(int position);
    void clicked(int position);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    DummyValueForm* form_ = nullptr;
};

class DummyImageDialog : public QDialog {
    Q_OBJECT
public:
    DummyImageDialog(DisplayController& controller, platform::UserInterface& ui, QWidget* parent = nullptr);
    ~DummyImageDialog() override;

    // Shows the dialog for the slot shown; false (and nothing shown) when no image is shown.
    bool openForShown();

    const DummyValueForm* form() const { return form_.get(); }
    DummyPaletteBar* paletteBar() const { return bar_; }
    QLabel* swatch() const { return swatch_; }
    QLabel* valueLabel() const { return value_; }
    QLabel* pointerLabel() const { return pointer_; }
    QPushButton* initialButton() const { return initial_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void showValue();
    void accept() override;

    DisplayController& c_;
    platform::UserInterface& ui_;
    std::unique_ptr<DummyValueForm> form_;
    bool placed_ = false;
    QLabel* swatch_ = nullptr;
    QLabel* value_ = nullptr;
    QLabel* pointer_ = nullptr;
    DummyPaletteBar* bar_ = nullptr;
    QPushButton* initial_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace nephow::display::ui
