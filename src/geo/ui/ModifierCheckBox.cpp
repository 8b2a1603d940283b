#include "geo/ui/ModifierCheckBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace nephow::geo::ui {

ModifierCheckBox::ModifierCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

// QAbstractButton emits clicked() from the release, so the modifiers are taken there.
void ModifierCheckBox::mouseReleaseEvent(QMouseEvent* e) {
    modifiers_ = e->modifiers();
    QCheckBox::mouseReleaseEvent(e);
    modifiers_ = Qt::NoModifier;
}

void ModifierCheckBox::keyReleaseEvent(QKeyEvent* e) {
    modifiers_ = e->modifiers();
    QCheckBox::keyReleaseEvent(e);
    modifiers_ = Qt::NoModifier;
}

} // namespace nephow::geo::ui
