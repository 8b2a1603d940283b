/*
 * Shows a case's explanation text in a window of its own beside the main window. ExplanationPane
 * lays out the current block, or a placeholder when there is none, and scrolls it with its own
 * bar. It reports clicks on hot spots to ExplanationWindow. ExplanationWindow keeps state_ and
 * swaps blocks as followFrame reports frames. It hands speech, figures, images, files, warnings
 * and beeps to ExplanationHooks, with Qt defaults for the last three. remembered_ keeps choices
 * and placement across cases; a preview leaves it unchanged. followFrame does nothing until
 * presentCase (or reopen) has set a case file and textOn_.
 */
#include "cases/ui/ExplanationWindow.h"

#include "cases/ui/FigureWindow.h"
#include "cases/ui/NotePopup.h"
#include "display/ui/Printing.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/qt/Text.h"
#include "shell/ui/SpeechDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace nephow::cases::ui {

// The hooks hold `speech` by reference, so it must outlive them. pauseSpeech toggles only when the
// current state differs, so asking twice for the same state changes nothing.
void setSpeechHooks(ExplanationHooks& hooks, shell::SpeechState& speech, platform::UserInterface* ui) {
    hooks.speechAvailable = [&speech] { return shell::speechAvailable(speech); };
    hooks.speak = [&speech](const std::string& text) { return shell::speakText(speech, text) == 1; };
    hooks.stopSpeech = [&speech] { shell::stopSpeech(speech); };
    hooks.pauseSpeech = [&speech](bool pause) {
        if (shell::speechPaused(speech) != pause) shell::togglePause(speech);
    };
    // The dialogs belong to the window whose menu opened them.
    hooks.speechSettings = [&speech] { shell::ui::editSpeechSettings(speech, QApplication::activeWindow()); };
    hooks.speechDictionary = [&speech, ui] {
        shell::ui::editSpeechDictionary(speech, ui, QApplication::activeWindow());
    };
}

// ---------------------------------------------------------------------------------------------------------
// The pane

ExplanationPane::ExplanationPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("explanationPane"));
    // Tracking lets the cursor change over hot spots without a button held. The opaque attribute
    // matches paintEvent, which fills the whole widget with white.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setObjectName(QStringLiteral("explanationScroll"));
    connect(bar_, &QScrollBar::valueChanged, this, [this] { update(); });
    // The placeholder is a one-item block, laid out like any other whenever no block is set.
    TextItem none;
    none.text = platform::utf8ToCp932(kNoExplanationText);
    noText_.items.push_back(none);
    setMinimumSize(80, 40);
}

int ExplanationPane::textWidth() const {
    // The scroll bar's strip is left out, and the width never drops below 1.
    return std::max(1, width() - bar_->sizeHint().width());
}

// `block` is not owned and must stay valid while set. The font is rebuilt only on the first call
// or a new size; the layout is always redone.
void ExplanationPane::setBlock(const TextBlock* block, int points) {
    block_ = block;
    if (!font_ || points != points_) {
        points_ = points;
        font_ = std::make_unique<PaneFont>(explanationPixelSize(logicalDpiX(), points_), this);
    }
    relayout();
}

void ExplanationPane::relayout() {
    // A resize can arrive before any setBlock, so the font is made here on demand at the current
    // point size.
    if (!font_) font_ = std::make_unique<PaneFont>(explanationPixelSize(logicalDpiX(), points_), this);
    laidWidth_ = textWidth();
    layout_ = layoutBlock(block_ ? *block_ : noText_, laidWidth_, *font_);
    texts_ = runTexts(layout_);
    // A layout 900 high in a pane 300 high scrolls over 0..600, so the last line can reach the
    // bottom. Shorter text gives a range of 0.
    bar_->setRange(0, std::max(0, layout_.height - height()));
    bar_->setPageStep(std::max(1, height()));
    bar_->setSingleStep(std::max(1, layout_.lineHeight));
    update();
}

void ExplanationPane::scrollToTop() {
    bar_->setValue(0);
}

const HotSpot* ExplanationPane::hotSpotAt(QPoint at) const {
    // Points over the scroll bar never hit. The scroll value turns pane coordinates into layout
    // coordinates.
    if (at.x() >= laidWidth_) return nullptr;
    return hitTest(layout_, at.x(), at.y() + bar_->value());
}

void ExplanationPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!font_) return;
    const int top = bar_->value();
    // The clip keeps text off the scroll bar's strip.
    p.setClipRect(0, 0, laidWidth_, height());
    paintLayout(p, *font_, layout_, texts_, top, top + height());
}

void ExplanationPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int bw = bar_->sizeHint().width();
    bar_->setGeometry(width() - bw, 0, bw, height());
    // Only a change of text width needs a new layout; a height change only moves the scroll range
    // and page step.
    if (textWidth() != laidWidth_) {
        relayout();
    } else {
        bar_->setRange(0, std::max(0, layout_.height - height()));
        bar_->setPageStep(std::max(1, height()));
    }
}

void ExplanationPane::mouseMoveEvent(QMouseEvent* event) {
    if (hotSpotAt(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void ExplanationPane::mousePressEvent(QMouseEvent* event) {
    const HotSpot* spot = hotSpotAt(event->position().toPoint());
    if (!spot) return;
    // The record is copied: acting on it may lay the pane out again.
    const HotSpot copy = *spot;
    if (event->button() == Qt::LeftButton)
        emit hotClicked(copy, event->globalPosition().toPoint());
    else if (event->button() == Qt::RightButton)
        emit hotRightClicked(copy);
}

void ExplanationPane::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units and scrolls three lines. A delta of -240 moves down six lines, and
    // deltas under 120 scroll nothing.
    const int steps = event->angleDelta().y() / 120;
    bar_->setValue(bar_->value() - steps * 3 * bar_->singleStep());
}

// ---------------------------------------------------------------------------------------------------------
// The window

ExplanationWindow::ExplanationWindow(const CaseSession& session, ExplanationHooks hooks, QWidget* mainWindow,
                                     const shell::PrnSetup* prn, ExplanationSettings* remembered)
    : QWidget(mainWindow, Qt::Window), session_(session), hooks_(std::move(hooks)), main_(mainWindow),
      remembered_(remembered ? remembered : &ownSettings_) {
    setObjectName(QStringLiteral("explanationWindow"));
    // Without printer setup, prn_ keeps its default; remembered_ falls back to the window's own
    // settings.
    if (prn) prn_ = *prn;
    buildControls();
}

ExplanationWindow::~ExplanationWindow() {
    // A note popup that still exists is deleted together with the window.
    if (note_) delete note_.data();
}

void ExplanationWindow::buildControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    column->addLayout(row);

    row->addWidget(new QLabel(QStringLiteral("Size"), this));
    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("sizeBox"));
    for (const int s : kExplanationFontSizes)
        size_->addItem(QString::number(s), s);
    row->addWidget(size_);
    // activated fires only on a user's choice, so presentCase setting the index does not reach
    // this handler.
    connect(size_, &QComboBox::activated, this, [this](int i) {
        state_.fontSize = size_->itemData(i).toInt();
        if (!state_.preview) remembered_->fontSize = state_.fontSize;
        pane_->setBlock(state_.block(), state_.fontSize);
    });

    mark_ = new QCheckBox(QStringLiteral("&Mark"), this);
    mark_->setObjectName(QStringLiteral("markBox"));
    row->addWidget(mark_);
    connect(mark_, &QCheckBox::toggled, this, [this](bool on) {
        state_.mark = on;
        if (hooks_.redrawImage) hooks_.redrawImage();
    });
    group_ = new QSpinBox(this);
    group_->setObjectName(QStringLiteral("groupSpin"));
    // Eight is the same upper bound that presentCase clamps remembered groups to.
    group_->setRange(0, 8);
    row->addWidget(group_);
    connect(group_, &QSpinBox::valueChanged, this, [this](int g) {
        state_.group = g;
        if (!state_.preview) remembered_->group = g;
        if (hooks_.redrawImage) hooks_.redrawImage();
    });

    fig_ = new QCheckBox(QStringLiteral("&Fig"), this);
    fig_->setObjectName(QStringLiteral("figBox"));
    row->addWidget(fig_);
    connect(fig_, &QCheckBox::toggled, this, [this](bool on) { setFigures(on); });
    figField_ = new QLineEdit(this);
    figField_->setObjectName(QStringLiteral("figField"));
    figField_->setReadOnly(true);
    figField_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00")) + 12);
    row->addWidget(figField_);
    figSpin_ = new QSpinBox(this);
    figSpin_->setObjectName(QStringLiteral("figSpin"));
    figSpin_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    figSpin_->setRange(0, 0);
    row->addWidget(figSpin_);
    connect(figSpin_, &QSpinBox::valueChanged, this, [this](int n) {
        // Changes are ignored while there are no figures or when the value is already the shown
        // figure.
        if (state_.figureCount <= 0 || n == state_.figure) return;
        state_.figure = state_.clampFigure(n);
        if (hooks_.showFigure) hooks_.showFigure(state_.figure);
        updateFigureField();
    });

    pause_ = new QPushButton(QStringLiteral("&P"), this);
    pause_->setObjectName(QStringLiteral("pauseButton"));
    pause_->setCheckable(true);
    row->addWidget(pause_);
    connect(pause_, &QPushButton::clicked, this, [this](bool paused) {
        // Without speech running, the button unchecks itself and nothing is paused.
        if (!speaking_) {
            pause_->setChecked(false);
            return;
        }
        paused_ = paused;
        if (hooks_.pauseSpeech) hooks_.pauseSpeech(paused);
    });
    summary_ = new QCheckBox(QStringLiteral("概要"), this);
    summary_->setObjectName(QStringLiteral("summaryBox"));
    row->addWidget(summary_);
    connect(summary_, &QCheckBox::toggled, this, [this](bool on) {
        state_.summary = on;
        // The current frame is followed again so the block is chosen anew with or without the
        // summary.
        followFrame(state_.frameTime(), state_.animating());
    });
    voice_ = new QPushButton(QStringLiteral("音声"), this);
    voice_->setObjectName(QStringLiteral("voiceButton"));
    row->addWidget(voice_);
    connect(voice_, &QPushButton::clicked, this, [this] {
        if (speaking_)
            stopSpeech();
        else
            startSpeech();
    });
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    row->addStretch(1);

    // The title bar's menu, standing in as a button in the corner (and the window's context menu).
    menu_ = new QMenu(this);
    // Adds a menu entry and runs `act` when it is triggered.
    const auto item = [this](const QString& text, auto act) {
        QAction* a = menu_->addAction(text);
        connect(a, &QAction::triggered, this, act);
        return a;
    };
    QAction* copy = item(QStringLiteral("コピー"), [this] { copyText(); });
    copy->setObjectName(QStringLiteral("copyItem"));
    copy->setShortcut(QKeySequence(Qt::Key_Backspace));
    QAction* print = item(QStringLiteral("印刷"), [this] { this->print(); });
    print->setObjectName(QStringLiteral("printItem"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    miniItem_ = menu_->addAction(QStringLiteral("最小化"));
    miniItem_->setObjectName(QStringLiteral("miniItem"));
    miniItem_->setCheckable(true);
    connect(miniItem_, &QAction::toggled, this, [this](bool on) { state_.minimised = on; });
    QAction* sep = menu_->addSeparator();
    QAction* settings = item(QStringLiteral("音声設定"), [this] {
        if (hooks_.speechSettings) hooks_.speechSettings();
    });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* dictionary = item(QStringLiteral("音声辞書"), [this] {
        if (hooks_.speechDictionary) hooks_.speechDictionary();
    });
    dictionary->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    talkItem_ = menu_->addAction(QStringLiteral("自動音声"));
    talkItem_->setObjectName(QStringLiteral("talkItem"));
    talkItem_->setCheckable(true);
    connect(talkItem_, &QAction::toggled, this, [this](bool on) {
        state_.talk = on;
        if (!state_.preview) remembered_->talk = on;
    });
    // These entries are shown or hidden together by updateSpeechControls, according to whether
    // speech is available.
    speechItems_ = {sep, settings, dictionary, talkItem_};
    // Entries with shortcuts are also added to the window, so their keys work anywhere in it
    // without opening the menu.
    for (QAction* a : menu_->actions())
        if (!a->shortcut().isEmpty()) {
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
    menuButton_ = new QToolButton(this);
    menuButton_->setObjectName(QStringLiteral("menuButton"));
    menuButton_->setText(QStringLiteral("▼"));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setMenu(menu_);
    row->addWidget(menuButton_);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->exec(mapToGlobal(at)); });

    pane_ = new ExplanationPane(this);
    column->addWidget(pane_, 1);
    connect(pane_, &ExplanationPane::hotClicked, this,
            [this](const HotSpot& spot, QPoint globalPos) { activate(spot, globalPos); });
    connect(pane_, &ExplanationPane::hotRightClicked, this, [this](const HotSpot&) {
        if (hooks_.redrawImage) hooks_.redrawImage();
    });
    updateSpeechControls();
    updateFigureField();
}

void ExplanationWindow::presentCase(bool preview) {
    // Speech and any note are stopped before the state is replaced, because they belong to the
    // previous block.
    stopSpeech();
    if (note_) note_->close();
    state_.present(session_.file(), preview);
    if (!preview) {
        // What the user chose last, where the case's start state does not say otherwise.
        const CaseInit& in = session_.file().init;
        if (!in.fontGiven && remembered_->fontSize > 0) state_.fontSize = remembered_->fontSize;
        if (!in.talk) state_.talk = remembered_->talk;
        state_.group = std::clamp(remembered_->group, 0, 8);
    }
    figuresOf_ = nullptr;
    setWindowTitle(platform::fromCp932(session_.file().title));
    {
        // Blocked signals keep these updates from running the handlers, which would write
        // remembered_ or redraw the image.
        const QSignalBlocker b1(size_), b2(mark_), b3(group_), b4(fig_), b5(summary_), b6(miniItem_),
            b7(talkItem_);
        const int at = size_->findData(state_.fontSize);
        // A size not in the list falls back to the 12-point entry.
        size_->setCurrentIndex(at >= 0 ? at : size_->findData(12));
        mark_->setChecked(state_.mark);
        group_->setValue(state_.group);
        fig_->setChecked(state_.figures);
        summary_->setChecked(state_.summary);
        miniItem_->setChecked(state_.minimised);
        miniItem_->setEnabled(!preview);
        talkItem_->setChecked(state_.talk);
    }
    mark_->setEnabled(!preview);
    group_->setEnabled(!preview);
    summary_->setEnabled(!preview);
    updateSpeechControls();
    updateFigureField();
    // The placeholder shows until followFrame chooses a block.
    pane_->setBlock(nullptr, state_.fontSize);
    textOn_ = true;
    placeBelowMainWindow();
    if (state_.minimised)
        showMinimized();
    else
        showNormal();
}

void ExplanationWindow::reopen() {
    if (!state_.caseFile()) {
        presentCase();
        return;
    }
    textOn_ = true;
    figuresOf_ = nullptr;
    // The block is chosen again at the next frame.
    state_.follow(std::nullopt, false);
    pane_->setBlock(nullptr, state_.fontSize);
    placeBelowMainWindow();
    showNormal();
    raise();
}

void ExplanationWindow::withdraw() {
    stopSpeech();
    if (note_) note_->close();
    if (state_.figures && hooks_.closeFigures) hooks_.closeFigures();
    state_.clear();
    figuresOf_ = nullptr;
    textOn_ = false;
    pane_->setBlock(nullptr, state_.fontSize);
    hide();
}

void ExplanationWindow::placeBelowMainWindow() {
    // A known place is reused when reachableOnScreens accepts it against the screens' work areas.
    if (remembered_->place.known()) {
        // Where it was left, unless that is on no screen now (a monitor taken away): then as the first time.
        std::vector<Box> screens;
        for (const QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->availableGeometry();
            screens.push_back({g.x(), g.y(), g.width(), g.height()});
        }
        const Box& b = remembered_->place.box;
        if (reachableOnScreens(b, screens)) {
            resize(b.width, b.height);
            move(b.x, b.y);
            return;
        }
    }
    if (!main_) {
        // With no main window only a size is set: ten lines plus 60 pixels for the controls.
        resize(640, 10 * std::max(1, pane_->lineHeight()) + 60);
        return;
    }
    ensurePolished();
    const QRect m = main_->frameGeometry();
    const int lines = std::max(1, pane_->lineHeight()) * 10 + kTextMargin;
    // The control row's height is the layout's hint minus the pane's, at least 40.
    const int rowHeight = layout() ? layout()->sizeHint().height() - pane_->sizeHint().height() : 30;
    const int clientHeight = std::max(40, rowHeight) + lines;
    // The frame around the client area (title bar and borders) as the window manager draws it.
    const int frameExtra = std::max(0, frameGeometry().height() - geometry().height());
    const int height = clientHeight + frameExtra;
    int top = m.bottom() + 1;
    QScreen* screen = main_->screen();
    if (screen) {
        const QRect work = screen->availableGeometry();
        // A top at 700 with height 300 and work bottom 899 overflows by 100. If the main window's
        // top is 50 below the work top, it moves up only 50, and this window starts at 650.
        const int overflow = top + height - 1 - work.bottom();
        if (overflow > 0) {
            // The main window moves up by the overflow, as far as the work area's top allows.
            const int up = std::min(overflow, std::max(0, m.top() - work.top()));
            main_->move(main_->pos() - QPoint(0, up));
            top -= up;
        }
    }
    // The width follows the main window's frame width minus this window's own side borders, at
    // least 200.
    resize(std::max(200, m.width() - (frameGeometry().width() - geometry().width())), clientHeight);
    move(m.left(), top);
}

void ExplanationWindow::followFrame(const std::optional<CaseTime>& frameTime, bool animating) {
    if (!state_.caseFile() || !textOn_) return;
    const bool changed = state_.follow(frameTime, animating);
    if (changed) pane_->setBlock(state_.block(), state_.fontSize);
    // The pane returns to its top on every call, even when the block stays the same.
    pane_->scrollToTop();
    pane_->update();
    if (!changed) return;
    if (state_.figures) reloadFigures();
    // On a block change, running speech stops; it starts again on the new block only when
    // automatic speech is on.
    if (speaking_ || state_.talk) {
        stopSpeech();
        // Automatic speech only where speech is available: a missing engine is told when "音声" is
        // pressed, not at every block.
        const bool available = hooks_.speechAvailable && hooks_.speechAvailable();
        if (state_.talk && state_.block() && available) startSpeech();
    }
}

void ExplanationWindow::setFigures(bool on) {
    state_.figures = on;
    if (on) {
        figuresOf_ = nullptr;
        reloadFigures();
    } else {
        if (hooks_.closeFigures) hooks_.closeFigures();
        state_.figureCount = 0;
        state_.figure = 0;
        figuresOf_ = nullptr;
    }
    updateFigureField();
}

void ExplanationWindow::reloadFigures() {
    // While the block stays the same (every frame of an animation shows the summary) nothing reloads.
    if (figuresOf_ && figuresOf_ == state_.block()) return;
    figuresOf_ = state_.block();
    // A negative count from loadFigures counts as no figures; otherwise the first figure is shown.
    state_.figureCount = figuresOf_ && hooks_.loadFigures ? std::max(0, hooks_.loadFigures(*figuresOf_)) : 0;
    state_.figure = state_.figureCount > 0 ? 1 : 0;
    if (state_.figure > 0 && hooks_.showFigure) hooks_.showFigure(state_.figure);
    updateFigureField();
}

void ExplanationWindow::updateFigureField() {
    figField_->setText(QString::asprintf("%d/%d", state_.figure, state_.figureCount));
    const QSignalBlocker b(figSpin_);
    // The spin box runs 1..count, or 0..0 with no figures. Its signal is blocked so the
    // valueChanged handler does not run.
    figSpin_->setRange(state_.figureCount > 0 ? 1 : 0, state_.figureCount);
    figSpin_->setValue(state_.figure);
}

void ExplanationWindow::figureWindowClosed() {
    // The blocker keeps the toggled handler from calling setFigures(false), so closeFigures is not
    // asked again for a window already closed.
    const QSignalBlocker b(fig_);
    fig_->setChecked(false);
    state_.figures = false;
    state_.figureCount = 0;
    state_.figure = 0;
    figuresOf_ = nullptr;
    updateFigureField();
}

void ExplanationWindow::speechFinished() {
    speaking_ = false;
    paused_ = false;
    updateSpeechControls();
}

void ExplanationWindow::startSpeech() {
    if (!state_.block()) {
        warn(QString::fromUtf8(kNoExplanationText));
        return;
    }
    // What is spoken is the block's shown text, stripped by shownStrippedText.
    const std::string text = shownStrippedText(*state_.block());
    // speak is called only when speech is available; a failed start leaves speaking_ false and
    // warns.
    const bool ok = hooks_.speechAvailable && hooks_.speechAvailable() && hooks_.speak && hooks_.speak(text);
    speaking_ = ok;
    paused_ = false;
    updateSpeechControls();
    if (!ok) warn(QString::fromUtf8(kSpeechUnavailableText));
}

void ExplanationWindow::stopSpeech() {
    if (speaking_ && hooks_.stopSpeech) hooks_.stopSpeech();
    speaking_ = false;
    paused_ = false;
    updateSpeechControls();
}

void ExplanationWindow::updateSpeechControls() {
    const bool available = hooks_.speechAvailable && hooks_.speechAvailable();
    voice_->setVisible(available);
    pause_->setVisible(available);
    for (QAction* a : speechItems_)
        a->setVisible(available);
    // The same button starts and stops speech, so its label follows speaking_.
    voice_->setText(speaking_ ? QStringLiteral("中断") : QStringLiteral("音声"));
    pause_->setEnabled(speaking_);
    pause_->setChecked(paused_);
}

void ExplanationWindow::activate(const HotSpot& spot, QPoint globalPos) {
    switch (spot.kind) {
    case HotKind::Link:
        openLink(spot.argument);
        break;
    case HotKind::Note:
        openNote(spot.argument, globalPos);
        break;
    case HotKind::Figure: {
        // atoi gives 0 for a non-numeric argument, so such figure links do nothing.
        const int n = std::atoi(spot.argument.c_str());
        if (n < 1) break;
        // Checking the box runs setFigures through the toggled signal, which loads the figures.
        if (!state_.figures) fig_->setChecked(true); // loads the figures and shows the window
        if (state_.figureCount <= 0) break;
        state_.figure = state_.clampFigure(n);
        if (hooks_.showFigure) hooks_.showFigure(state_.figure);
        updateFigureField();
        break;
    }
    case HotKind::None:
        break;
    }
}

void ExplanationWindow::openLink(const std::string& argument) {
    const LinkAction a = resolveLink(session_, argument);
    switch (a.kind) {
    case LinkAction::Kind::NotFound:
        beep();
        return;
    case LinkAction::Kind::Refused:
        warn(QStringLiteral("%1\nはプログラムを起動するファイルのため開きません")
                 .arg(QString::fromLocal8Bit(a.refused.c_str())));
        return;
    case LinkAction::Kind::Register:
        if (hooks_.registerImages) hooks_.registerImages(a.paths);
        if (hooks_.redrawImage) hooks_.redrawImage();
        return;
    case LinkAction::Kind::Open:
        // Each path is opened in turn, with a beep for each one that fails.
        for (const std::string& p : a.paths) {
            const bool ok =
                hooks_.openFile
                    ? hooks_.openFile(p)
                    : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(p.c_str())));
            if (!ok) beep();
        }
        return;
    }
}

void ExplanationWindow::openNote(const std::string& name, QPoint globalPos) {
    if (note_) note_->close();
    const std::optional<TextBlock> entry = noteEntry(session_, name);
    if (!entry) {
        beep();
        return;
    }
    // The entry's picture, found like the figures; one that cannot be read leaves the text alone.
    FigureSlot slot;
    QImage picture;
    // The picture is used only when loadEntryPicture returns 1.
    if (loadEntryPicture(session_, *entry, platform::PictureReaders::installed(), slot) == 1)
        picture = figureImage(slot);
    // The popup gets the remembered note width by pointer, so a width it keeps outlives this note.
    note_ = NotePopup::open(*entry, globalPos, state_.fontSize, hooks_.runCommands, prn_, this, picture,
                            &remembered_->noteWidth);
}

void ExplanationWindow::copyText() {
    if (!state_.block()) {
        warn(QString::fromUtf8(kNoExplanationText));
        return;
    }
    QGuiApplication::clipboard()->setText(platform::fromCp932(shownStrippedText(*state_.block())));
}

void ExplanationWindow::print() {
    if (!state_.block()) {
        warn(QString::fromUtf8(kNoExplanationText));
        return;
    }
    const TextBlock* block = state_.block();
    const int points = state_.fontSize;
    const int r = display::ui::printWithDialog(
        this, windowTitle(), [&](QPrinter& printer) { return printBlock(printer, *block, points, prn_); });
    if (r < 0) warn(QString::fromUtf8(platform::errorText(r)));
}

void ExplanationWindow::warn(const QString& text) {
    if (hooks_.warn)
        hooks_.warn(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

void ExplanationWindow::beep() {
    if (hooks_.beep)
        hooks_.beep();
    else
        QApplication::beep();
}

// The place is remembered while the window is still visible, since rememberPlace ignores hidden
// windows. Then hooks_.closed runs and closedByUser is emitted.
void ExplanationWindow::closeEvent(QCloseEvent* event) {
    stopSpeech();
    if (note_) note_->close();
    textOn_ = false;
    rememberPlace();
    event->accept();
    if (hooks_.closed) hooks_.closed();
    emit closedByUser();
}

void ExplanationWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    rememberPlace();
}

void ExplanationWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rememberPlace();
}

void ExplanationWindow::rememberPlace() {
    // Hidden or minimised geometry is not recorded, so the last normal place survives a minimise.
    if (!isVisible() || isMinimized()) return;
    // The frame's corner and the client size: resize and move give the window back as it was.
    remembered_->place.box = {pos().x(), pos().y(), width(), height()};
}

} // namespace nephow::cases::ui
