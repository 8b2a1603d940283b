// A check box that remembers the keyboard modifiers of the press or key that toggled it, so that a
// clicked() handler can tell a Shift or Ctrl click from a plain one.
#pragma once

#include <QCheckBox>

namespace nephow::geo::ui {

class ModifierCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit ModifierCheckBox(const QString& text, QWidget* parent = nullptr);
    // The modifiers of the event now toggling the box (valid inside clicked()).
    Qt::KeyboardModifiers clickModifiers() const { return modifiers_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    Qt::KeyboardModifiers modifiers_;
};

} // namespace nephow::geo::ui
