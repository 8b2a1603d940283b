/*
 * Shows a note's entry in a frameless pop-up at a screen point: text above, an optional picture
 * below. open runs the entry's commands, then makes the pop-up, moves it onto the work area, shows
 * it and gives it focus. The pop-up deletes itself when closed. It closes on Escape, on a click
 * outside it, after its menu is used, and when it loses activation. menuOpen_ holds off that last
 * close while the menu, the save dialog or the print dialog has the focus. Ctrl with the arrow
 * keys resizes it, and the width chosen is written back for the next pop-up.
 */
#include "cases/ui/NotePopup.h"

#include "cases/Explanation.h"
#include "cases/WindowPlace.h"
#include "display/output/Picture.h"
#include "display/ui/PictureOutput.h"
#include "display/ui/Printing.h"
#include "platform/ErrorCodes.h"
#include "platform/qt/Text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace nephow::cases::ui {

NotePopup* NotePopup::open(const TextBlock& entry, QPoint globalPos, int points,
                           const std::function<void(const std::string&)>& runCommands,
                           const shell::PrnSetup& prn, QWidget* parent, const QImage& picture,
                           int* widthChars) {
    // The commands act once per opening, not on every paint: a repaint (uncovering, resizing) must not
    // replay sounds, measurement clicks or animations.
    const std::string commands = commandText(entry);
    // The commands run before the emptiness check, so an entry with only commands runs them and
    // gets no pop-up (nullptr).
    if (!commands.empty() && runCommands) runCommands(commands);
    if (shownItems(entry).empty()) return nullptr;
    auto* popup = new NotePopup(entry, points, prn, parent, picture, widthChars);
    QRect r(globalPos, popup->size());
    // The rectangle is kept on the screen under the point. For example, a 300 x 200 pop-up at
    // (1800, 900) on a 1920 x 1040 work area moves to (1620, 840).
    if (QScreen* s = QGuiApplication::screenAt(globalPos)) {
        const QRect work = s->availableGeometry();
        r.setHeight(std::min(r.height(), work.height()));
        if (r.right() > work.right()) r.moveRight(work.right());
        if (r.bottom() > work.bottom()) r.moveBottom(work.bottom());
        r.moveLeft(std::max(r.left(), work.left()));
        r.moveTop(std::max(r.top(), work.top()));
    }
    popup->setGeometry(r);
    popup->show();
    // Activation and focus let Ctrl+arrow and Escape reach keyPressEvent, and let changeEvent
    // notice a later loss of activation.
    popup->activateWindow();
    popup->setFocus();
    return popup;
}

NotePopup::NotePopup(const TextBlock& entry, int points, const shell::PrnSetup& prn, QWidget* parent,
                     const QImage& picture, int* widthChars)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), entry_(entry), points_(points), prn_(prn),
      picture_(picture), widthChars_(widthChars) {
    setObjectName(QStringLiteral("notePopup"));
    // The widget deletes itself when closed, so a caller keeps it in a QPointer, as
    // ExplanationWindow does.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    font_ = std::make_unique<PaneFont>(explanationPixelSize(logicalDpiX(), points_), this);
    menu_ = new QMenu(this);
    const auto item = [this](const QString& text, const char* name, auto act) {
        QAction* a = menu_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, act);
    };
    // With Ctrl held when the menu opens, "コピー" takes the pop-up's picture.
    item(tr("コピー"), "noteCopy",
         [this] { copy(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier)); });
    item(tr("ﾋﾞｯﾄﾏｯﾌﾟ出力"), "noteBitmap", [this] { saveBitmap(); });
    item(tr("印刷"), "notePrint", [this] { print(); });
    // "ｷｬﾝｾﾙ" has no action of its own; choosing it just ends the menu, after which the pop-up
    // closes.
    menu_->addAction(tr("ｷｬﾝｾﾙ"))->setObjectName(QStringLiteral("noteCancel"));
    // The width in characters is clamped to kNoteWidthMin..kNoteWidthMax. For example, 40
    // characters of 8 pixels give 320 pixels plus a margin on each side.
    const int chars = widthChars_ ? std::clamp(*widthChars_, kNoteWidthMin, kNoteWidthMax) : kNoteWidthChars;
    relayout(chars * font_->averageCharWidth() + 2 * kTextMargin);
    resize(std::max(layout_.paneWidth, picture_.width()), textHeight() + picture_.height());
}

void NotePopup::relayout(int width) {
    // The width is at least one character plus 2 pixels, the same floor that Ctrl+Left keeps.
    layout_ = layoutBlock(entry_, std::max(width, font_->averageCharWidth() + 2), *font_);
    texts_ = runTexts(layout_);
    ++layouts_;
}

void NotePopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    paintLayout(p, *font_, layout_, texts_, 0, height());
    if (!picture_.isNull()) p.drawImage(QPoint(0, textHeight()), picture_);
    p.setPen(Qt::black);
    // The -1 adjustment keeps the right and bottom edges of the black border inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void NotePopup::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const int cw = font_->averageCharWidth();
        const int lh = std::max(1, layout_.lineHeight);
        QSize s = size();
        switch (event->key()) {
        case Qt::Key_Left:
            // Ctrl+Left and Ctrl+Right change the width by one average character; Ctrl+Up and
            // Ctrl+Down change the height by one line, never below one line.
            s.rwidth() = std::max(cw + 2, s.width() - cw);
            break;
        case Qt::Key_Right:
            s.rwidth() += cw;
            break;
        case Qt::Key_Up:
            s.rheight() = std::max(lh, s.height() - lh);
            break;
        case Qt::Key_Down:
            s.rheight() += lh;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        // Only a width change needs a new layout; a height change just shows more or less of the
        // same text.
        if (s.width() != layout_.paneWidth) relayout(s.width());
        resize(s);
        // The width the user gave is the next pop-up's too.
        if (widthChars_)
            *widthChars_ = std::clamp((s.width() - 2 * kTextMargin + cw / 2) / std::max(1, cw), kNoteWidthMin,
                                      kNoteWidthMax);
        update();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NotePopup::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // menuOpen_ keeps the focus and activation loss caused by the modal menu from closing the
        // pop-up under it.
        menuOpen_ = true;
        QAction* chosen = menu_->exec(event->globalPosition().toPoint());
        menuOpen_ = false;
        Q_UNUSED(chosen);
        // The pop-up has done its work once its menu was used (or dismissed).
        closeSoon();
        return;
    }
    // As a Qt::Popup, the widget also receives presses outside itself; those close it.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}

void NotePopup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            wasActive_ = true;
        else if (wasActive_ && !menuOpen_ && isVisible())
            closeSoon();
    }
    QWidget::changeEvent(event);
}

void NotePopup::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (!menuOpen_ && event->reason() == Qt::ActiveWindowFocusReason && isVisible()) closeSoon();
}

void NotePopup::closeSoon() {
    // The close is deferred to the event loop, so the widget is not deleted while its own handler
    // or menu is still running. The timer is tied to this, so it is dropped if the pop-up is
    // already gone.
    QTimer::singleShot(0, this, [this] { close(); });
}

void NotePopup::copy(bool picture) {
    if (picture) {
        // grab() takes the pop-up as painted, text and picture together.
        QGuiApplication::clipboard()->setImage(grab().toImage());
        return;
    }
    QString text = platform::fromCp932(shownStrippedText(entry_));
    QGuiApplication::clipboard()->setText(text);
}

void NotePopup::saveBitmap() {
    // Converting to RGB32 gives 4 bytes per pixel, which the row copy below relies on.
    const QImage image = grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The save dialog takes the focus; menuOpen_ keeps that from closing the pop-up.
    menuOpen_ = true;
    const std::string path = display::ui::choosePictureSavePath(this, "ATCNOTE", nullptr);
    menuOpen_ = false;
    // An empty path means the dialog was cancelled.
    if (path.empty()) return;
    display::output::Picture picture;
    if (!picture.rgb.resize(image.width(), image.height())) return;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.rgb.pixels.data() + static_cast<std::size_t>(y) * image.width(),
                    image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    const int written = display::output::writePictureFile(path, picture);
    // writePictureFile returns 1 on success; any other value is shown through errorText.
    if (written != 1)
        QMessageBox::warning(parentWidget(), QString(), QString::fromUtf8(platform::errorText(written)));
}

void NotePopup::print() {
    menuOpen_ = true;
    const int r = display::ui::printWithDialog(this, QStringLiteral("ATCNOTE"), [this](QPrinter& printer) {
        // Only the entry's text is printed, at the pop-up's point size and the given margins; the
        // picture is not printed.
        return printBlock(printer, entry_, points_, prn_);
    });
    menuOpen_ = false;
    if (r < 0) QMessageBox::warning(parentWidget(), QString(), QString::fromUtf8(platform::errorText(r)));
}

} // namespace nephow::cases::ui
