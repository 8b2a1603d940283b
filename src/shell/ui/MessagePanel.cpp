/*
 * Places two sunken labels by hand instead of with a layout. placeFields computes their geometry
 * from the font's character width and the panel's size, and runs at construction, on every resize
 * and on every font change. setPosition passes the text straight to the left field. setHint looks
 * up the hint text by number, translates it and remembers the number.
 */
#include "shell/ui/MessagePanel.h"

#include "shell/WindowRules.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace nephow::shell::ui {
namespace {

// The position field holds the longest position label ("N 35.1234 E 135.1234" and the line/pixel form).
constexpr int kPositionFieldChars = 24;

// Plain text keeps a label from being read as rich text. The indent puts 2 px between the sunken
// frame and the text.
QLabel* sunkenField(const char* name, QWidget* parent) {
    auto* field = new QLabel(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setTextFormat(Qt::PlainText);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setIndent(2);
    return field;
}

} // namespace

MessagePanel::MessagePanel(QWidget* parent)
    : QFrame(parent), position_(sunkenField("positionField", this)),
      hintField_(sunkenField("hintField", this)) {
    setObjectName(QStringLiteral("messagePanel"));
    setFrameStyle(QFrame::NoFrame);
    placeFields();
}

void MessagePanel::setPosition(const QString& text) {
    position_->setText(text);
}

void MessagePanel::setHint(int n) {
    // Chosen anew on every repaint of the view (every animation step): nothing to do when it stays.
    if (n == hint_ && n != 0) return;
    const char* text = hintText(n);
    // A number whose hint text is empty is stored as 0, so hint() reports 0 for it and the field
    // is cleared.
    hint_ = *text != '\0' ? n : 0;
    hintField_->setText(hint_ != 0 ? QCoreApplication::translate("nephow::Hints", text) : QString());
}

int MessagePanel::charWidth() const {
    return fontMetrics().horizontalAdvance(QStringLiteral("0000")) / 4;
}

// The preferred width is the 24-character position field plus 40 characters of hint. With a
// character width of 6 this is 384 px; the height is two text lines.
QSize MessagePanel::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {charWidth() * (kPositionFieldChars + 40), (fm.height() + fm.leading()) * 2};
}

QSize MessagePanel::minimumSizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // The minimum width leaves only 4 characters beside the position field.
    return {charWidth() * (kPositionFieldChars + 4), (fm.height() + fm.leading()) * 2};
}

void MessagePanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeFields();
}

void MessagePanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) placeFields();
}

void MessagePanel::placeFields() {
    const int cw = charWidth();
    const QFontMetrics fm = fontMetrics();
    // A field is the font height plus 6 px tall, but never taller than the panel minus 2, nor
    // below 1, and it is centred vertically. For a 30 px panel and a 15 px font: min(21, 28) = 21,
    // top = 4.
    const int fieldHeight = std::min(fm.height() + 6, std::max(height() - 2, 1));
    const int top = std::max((height() - fieldHeight) / 2, 0);
    const int left = cw / 2;
    position_->setGeometry(left, top, kPositionFieldChars * cw, fieldHeight);
    // The hint field follows the panel's width, leaving one character width at the right.
    const int hintLeft = left + kPositionFieldChars * cw + cw / 2;
    // With a character width of 6 the hint field starts at 3 + 144 + 3 = 150. In a 500 px panel it
    // is 344 wide, and its width is held at 0 when the panel is too narrow.
    hintField_->setGeometry(hintLeft, top, std::max(width() - hintLeft - cw, 0), fieldHeight);
}

} // namespace nephow::shell::ui
