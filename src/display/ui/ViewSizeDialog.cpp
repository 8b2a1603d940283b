/*
 * Edits the view size in two spin boxes bounded from one character cell up to 32767, with two
 * switches and an optional monitor row loaded from the settings. The hooks supply the monitor work
 * area shown in the row and the optimal size that "最適" fills in; "初期" puts back the settings' size
 * and monitor 0. accept turns the fields into a size request through screenSizeRequest and writes
 * the switches and the monitor back into the settings before closing. The caller reads request(),
 * keepAspect() and monitor() after the dialog closes with OK.
 */
#include "display/ui/ViewSizeDialog.h"

#include "display/ViewSize.h"
#include "platform/MessageKinds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace nephow::display::ui {
namespace {

// The labels as stored: the access letter between 0x1E and 0x1F (split so that a letter that is also a
// hex digit does not run into the escape).
constexpr const char* kWidthLabel = "幅(\x1e"
                                    "W\x1f"
                                    "ﾊ)";
constexpr const char* kHeightLabel = "高(\x1e"
                                     "H\x1f"
                                     "ﾀ)";
constexpr const char* kAspectLabel = "縦横比(\x1e"
                                     "R\x1f"
                                     "ｱ)";
constexpr const char* kAutoLabel = "自動(\x1e"
                                   "A\x1f"
                                   "ｳ)";
constexpr const char* kInitialLabel = "初期(\x1e"
                                      "I\x1f"
                                      "ｼ)";
constexpr const char* kOptimalLabel = "最適(\x1e"
                                      "O\x1f"
                                      "ｻ)";
constexpr const char* kMonitorLabel = "ﾃﾞｨｽﾌﾟﾚｲ(\x1e"
                                      "D\x1f"
                                      "ﾃ)";

// Passes the stored form through platform::mnemonicLabel and takes the result as UTF-8, so the
// widgets get the label in the form Qt shows.
QString shown(const char* stored) {
    return QString::fromUtf8(platform::mnemonicLabel(stored).c_str());
}

constexpr int kLargestSide = 32767;

} // namespace

// The character sizes are raised to at least 1 so each spin box minimum is at least 1, and a
// negative monitor count becomes 0, giving a monitor range of just 0..0.
ViewSizeDialog::ViewSizeDialog(shell::ShellSettings& settings, QSize view, int charWidth, int charHeight,
                               bool withMonitor, int monitorCount, ViewSizeDialogHooks hooks, QWidget* parent)
    : QDialog(parent), settings_(settings), charWidth_(std::max(charWidth, 1)),
      charHeight_(std::max(charHeight, 1)), monitorCount_(std::max(monitorCount, 0)),
      hooks_(std::move(hooks)), width_(new QSpinBox(this)), height_(new QSpinBox(this)),
      aspect_(new QCheckBox(shown(kAspectLabel), this)), auto_(new QCheckBox(shown(kAutoLabel), this)),
      monitor_(new QSpinBox(this)), monitorLabel_(new QLabel(shown(kMonitorLabel), this)),
      workText_(new QLabel(this)), ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)), initial_(new QPushButton(shown(kInitialLabel), this)),
      optimal_(new QPushButton(shown(kOptimalLabel), this)) {
    setObjectName(QStringLiteral("viewSizeDialog"));
    setWindowTitle(tr("画面サイズ"));
    width_->setObjectName(QStringLiteral("viewWidth"));
    height_->setObjectName(QStringLiteral("viewHeight"));
    width_->setRange(charWidth_, kLargestSide);
    height_->setRange(charHeight_, kLargestSide);
    // QSpinBox clamps to its range: with charWidth 8 and a view 5 pixels wide, the field shows 8.
    width_->setValue(view.width());
    height_->setValue(view.height());
    aspect_->setObjectName(QStringLiteral("aspectBox"));
    aspect_->setChecked(settings_.cst.aspRat);
    auto_->setObjectName(QStringLiteral("autoBox"));
    auto_->setChecked(settings_.orb.opt);
    monitor_->setObjectName(QStringLiteral("monitorField"));
    monitor_->setRange(0, monitorCount_);
    // A stored monitor outside the range is pulled in: stored 3 with monitorCount 1 shows 1,
    // stored -2 shows 0.
    monitor_->setValue(std::clamp(settings_.orb.monit, 0, monitorCount_));
    workText_->setObjectName(QStringLiteral("workAreaText"));
    initial_->setObjectName(QStringLiteral("initialButton"));
    optimal_->setObjectName(QStringLiteral("optimalButton"));
    // Enter in a spin box then clicks OK.
    ok_->setDefault(true);

    auto* width = new QLabel(shown(kWidthLabel), this);
    width->setBuddy(width_);
    auto* height = new QLabel(shown(kHeightLabel), this);
    height->setBuddy(height_);
    monitorLabel_->setBuddy(monitor_);
    auto* grid = new QGridLayout(this);
    grid->addWidget(width, 0, 0);
    grid->addWidget(width_, 0, 1);
    grid->addWidget(aspect_, 0, 2);
    grid->addWidget(height, 1, 0);
    grid->addWidget(height_, 1, 1);
    grid->addWidget(auto_, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, cancel_, initial_, optimal_})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0, 1, 3);
    // The monitor part only with Ctrl at opening: the dialog grows by it.
    grid->addWidget(monitorLabel_, 3, 0);
    grid->addWidget(monitor_, 3, 1);
    grid->addWidget(workText_, 3, 2);
    // The monitor row is always built and laid out, only hidden, so accept still reads monitor_
    // (the clamped stored value) when Ctrl was not held.
    monitorLabel_->setVisible(withMonitor);
    monitor_->setVisible(withMonitor);
    workText_->setVisible(withMonitor);

    // "最適" only while a type is shown.
    optimal_->setEnabled(hooks_.optimal && hooks_.optimal(0, false).has_value());

    connect(ok_, &QPushButton::clicked, this, &ViewSizeDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &ViewSizeDialog::reject);
    // Only the size fields and the monitor change; the two switches keep their present state, and
    // sizes below one character cell are clamped by the spin boxes.
    connect(initial_, &QPushButton::clicked, this, [this] {
        width_->setValue(settings_.orb.width);
        height_->setValue(settings_.orb.height);
        monitor_->setValue(0);
    });
    // The hook gets the monitor and the "自動" box as they stand now; an empty answer leaves both
    // fields as they were.
    connect(optimal_, &QPushButton::clicked, this, [this] {
        if (!hooks_.optimal) return;
        const std::optional<QSize> best = hooks_.optimal(monitor_->value(), auto_->isChecked());
        if (!best) return;
        width_->setValue(best->width());
        height_->setValue(best->height());
    });
    // Each monitor change refreshes the work-area text; the direct call below fills it once before
    // the dialog is shown.
    connect(monitor_, &QSpinBox::valueChanged, this, &ViewSizeDialog::showWorkArea);
    showWorkArea();
}

// Without a workArea hook the empty QRect gives "T:0 B:0 L:0 R:0". B and R are y+height and
// x+width, one past the last row and column: a 1920x1040 area at the origin shows "T:0 B:1040 L:0
// R:1920".
void ViewSizeDialog::showWorkArea() {
    const QRect work = hooks_.workArea ? hooks_.workArea(monitor_->value()) : QRect();
    workText_->setText(QStringLiteral("T:%1 B:%2 L:%3 R:%4")
                           .arg(work.y())
                           .arg(work.y() + work.height())
                           .arg(work.x())
                           .arg(work.x() + work.width()));
}

bool ViewSizeDialog::keepAspect() const {
    return aspect_->isChecked();
}

int ViewSizeDialog::monitor() const {
    return monitor_->value();
}

// screenSizeRequest receives the fields, the character cell and the settings' stored size, and
// decides the size to ask for; the result is kept for request().
void ViewSizeDialog::accept() {
    const shell::ViewExtent asked =
        screenSizeRequest({width_->value(), height_->value()}, charWidth_, charHeight_,
                          {settings_.orb.width, settings_.orb.height});
    request_ = QSize(asked.width, asked.height);
    const int chosen = monitor_->value();
    // Only a monitor within 0..monitorCount_ is written to the settings.
    if (chosen >= 0 && chosen <= monitorCount_) settings_.orb.monit = chosen;
    settings_.cst.aspRat = aspect_->isChecked();
    settings_.orb.opt = auto_->isChecked();
    // The settings are written before QDialog::accept, so they are already updated when exec
    // returns.
    QDialog::accept();
}

} // namespace nephow::display::ui
