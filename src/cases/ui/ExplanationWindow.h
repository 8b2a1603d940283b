// "画像解説": the explanation window of the open case. The top row holds the font size, the case marks with
// their group, the figures with their counter, the speech buttons (when speech is available), the summary
// switch and "閉じる"; below it the text pane shows the block of the frame on screen (the summary while
// animating), with links, notes and figure references that act on a click. The menu button in the corner
// stands in for the title bar's menu ("コピー", "印刷", "最小化", the speech items).
//
// Everything outside the window goes through ExplanationHooks, which the program fills: figures, speech,
// opening files, registering images, the note's commands and redrawing the image.
#pragma once

#include "cases/CaseLayout.h"
#include "cases/CaseSession.h"
#include "cases/Explanation.h"
#include "cases/WindowPlace.h"
#include "cases/ui/ExplanationRenderer.h"
#include "cases/ui/NotePopup.h"
#include "shell/Settings.h"
#include "shell/Speech.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolButton;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::cases::ui {

struct ExplanationHooks {
    // Figures: load the figures of `block` (their count; 0 when it has none), show figure n (1-based), close
    // the figure window and free the figures.
    std::function<int(const TextBlock& block)> loadFigures;
    std::function<void(int n)> showFigure;
    std::function<void()> closeFigures;
    // Speech: whether it is available; speak a CP932 text (false when it cannot start; the program calls
    // ExplanationWindow::speechFinished when it ends by itself); stop; pause or resume; the two dialogs.
    std::function<bool()> speechAvailable;
    std::function<bool(const std::string& text)> speak;
    std::function<void()> stopSpeech;
    std::function<void(bool pause)> pauseSpeech;
    std::function<void()> speechSettings;
    std::function<void()> speechDictionary;
    // Opens a document with the desktop's default application (false when that fails). Unset: the
    // desktop services open it.
    std::function<bool(const std::string& path)> openFile;
    // Registers the image files of a "SAT" list (then the image is redrawn).
    std::function<void(const std::vector<std::string>& paths)> registerImages;
    // Runs the command lines of a note's entry on the display (CP932 lines, CR LF), once per opening.
    std::function<void(const std::string& commands)> runCommands;
    // Redraws the image (marks, group).
    std::function<void()> redrawImage;
    // The window was closed: "TEXT" is off.
    std::function<void()> closed;
    // A warning for the user (a refused link). Unset: a message box.
    std::function<void(const QString& text)> warn;
    // A failed open. Unset: the system beep.
    std::function<void()> beep;
};

// Fills the speech items of `hooks` from the program's speech state: availability, speaking, stopping,
// pausing, and the dialogs "音声設定" and "音声辞書" (`ui`, may be null, asks whether to retry a failed
// save of the dictionary).
void setSpeechHooks(ExplanationHooks& hooks, shell::SpeechState& speech, platform::UserInterface* ui);

// The text pane: paints a layout with a vertical scroll bar; the hand cursor over hot spots.
class ExplanationPane : public QWidget {
    Q_OBJECT
public:
    explicit ExplanationPane(QWidget* parent = nullptr);

    // Shows `block` (nullptr: the "no explanation" line) in `points`-point text.
    void setBlock(const TextBlock* block, int points);
    // Back to the top, keeping the layout.
    void scrollToTop();
    const TextLayout& layout() const { return layout_; }
    QScrollBar* scrollBar() const { return bar_; }
    int textWidth() const;
    int lineHeight() const { return layout_.lineHeight; }
    // The hot spot under a point of the widget (scrolling applied).
    const HotSpot* hotSpotAt(QPoint at) const;

signals:
    void hotClicked(const HotSpot& spot, QPoint globalPos);
    void hotRightClicked(const HotSpot& spot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();

    const TextBlock* block_ = nullptr;
    TextBlock noText_;
    int points_ = 12;
    std::unique_ptr<PaneFont> font_;
    TextLayout layout_;
    std::vector<QString> texts_;
    QScrollBar* bar_ = nullptr;
    int laidWidth_ = -1;
};

class ExplanationWindow : public QWidget {
    Q_OBJECT
public:
    // `session` holds the case presented; `mainWindow` is the window it is placed below. `prn` gives the
    // printing margins (the defaults when null). `remembered` (may be null: the window keeps its own) is
    // where the window's place, text size, mark group and automatic speech are kept across restarts.
    ExplanationWindow(const CaseSession& session, ExplanationHooks hooks, QWidget* mainWindow,
                      const shell::PrnSetup* prn = nullptr, ExplanationSettings* remembered = nullptr);
    ~ExplanationWindow() override;

    // Presents the session's case (its start state's switches) and shows the window below the main window
    // (minimised with MINI); with `preview` the marks and the summary switch are disabled.
    void presentCase(bool preview = false);
    // Shows the window again over the case it presents (its switches as they were), or presents the
    // session's case when it presents none.
    void reopen();
    // Whether the window is open ("TEXT" on): closed, it does not follow the frames.
    bool textOn() const { return textOn_; }
    // Stops presenting (another case opened without its explanation): the window hides without reporting.
    void withdraw();
    // The frame on screen changed (or the animation started or stopped): the pane goes to its top and is
    // repainted; figures and speech follow only when the block changed.
    void followFrame(const std::optional<CaseTime>& frameTime, bool animating);
    // The speech ended by itself.
    void speechFinished();
    // The figure window was closed by the user: the Fig switch turns off (the figures are freed there).
    void figureWindowClosed();

    const Explanation& state() const { return state_; }
    ExplanationPane* pane() const { return pane_; }
    QMenu* systemMenu() const { return menu_; }
    NotePopup* notePopup() const { return note_; }
    bool speaking() const { return speaking_; }

    // Acts on a hot spot as a left click does (the note pop-up at `globalPos`).
    void activate(const HotSpot& spot, QPoint globalPos);
    // "コピー": the shown text without markup on the clipboard.
    void copyText();
    // "印刷" through the print dialog.
    void print();

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void placeBelowMainWindow();
    void rememberPlace();
    void showBlock();
    void setFigures(bool on);
    void reloadFigures();
    void updateFigureField();
    void startSpeech();
    void stopSpeech();
    void updateSpeechControls();
    void openLink(const std::string& argument);
    void openNote(const std::string& name, QPoint globalPos);
    void warn(const QString& text);
    void beep();

    const CaseSession& session_;
    ExplanationHooks hooks_;
    QPointer<QWidget> main_;
    shell::PrnSetup prn_;
    Explanation state_;
    const TextBlock* figuresOf_ = nullptr; // the block whose figures are loaded
    bool speaking_ = false;
    bool paused_ = false;
    bool textOn_ = false;
    ExplanationSettings ownSettings_;
    ExplanationSettings* remembered_ = nullptr;

    QComboBox* size_ = nullptr;
    QCheckBox* mark_ = nullptr;
    QSpinBox* group_ = nullptr;
    QCheckBox* fig_ = nullptr;
    QLineEdit* figField_ = nullptr;
    QSpinBox* figSpin_ = nullptr;
    QPushButton* pause_ = nullptr;
    QCheckBox* summary_ = nullptr;
    QPushButton* voice_ = nullptr;
    QPushButton* close_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* miniItem_ = nullptr;
    QAction* talkItem_ = nullptr;
    QList<QAction*> speechItems_;
    ExplanationPane* pane_ = nullptr;
    QPointer<NotePopup> note_;
};

} // namespace nephow::cases::ui
