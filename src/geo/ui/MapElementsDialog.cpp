/*
 * Edits copies of the map level and the place-name colour, plus the check-box states. Nothing
 * reaches the settings until store() writes all three back, drops the cached map mask and emits
 * applied(). Loading a map or place-name file bypasses store(): it replaces data in maps_.files at
 * once. updateEnabled() then re-derives which boxes and colour controls may be used from what the
 * loaded data carries.
 */
#include "geo/ui/MapElementsDialog.h"

#include "geo/MapOverlay.h"
#include "geo/ui/ModifierCheckBox.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/ShellState.h"
#include "shell/files/WholeFile.h"
#include "shell/ui/FileDialogs.h"

#include <QAction>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nephow::geo::ui {

namespace {

// Index-aligned with kElementBoxBits; index 5 (kNamesBox) is the place-name box.
const char* const kBoxNames[kElementBoxes] = {"海岸線", "湖岸線", "河川", "国境線", "区画線", "地名"};
constexpr int kNamesBox = 5;
constexpr int kMapFileKind = 7;
constexpr int kPlaceFileKind = 8;
// The colour fillInitial() restores.
constexpr shell::Rgb kInitialStrCol{0, 192, 192};

} // namespace

MapElementsDialog::MapElementsDialog(shell::ShellState& shell, MapState& maps, platform::UserInterface& ui,
                                     bool casePresented, QWidget* parent)
    : QDialog(parent), shell_(shell), maps_(maps), ui_(ui), casePresented_(casePresented),
      mapDat_(shell.settings.cst.mapDat), strCol_(shell.settings.cst.strCol),
      colour_(new QPushButton(tr("色設定"), this)), swatch_(new QLabel(this)),
      ok_(new QPushButton(tr("OK"), this)), cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)),
      apply_(new QPushButton(tr("適用"), this)), initial_(new QPushButton(tr("初期"), this)) {
    setWindowTitle(tr("地図要素"));
    // Box i starts checked when its bit is set; for example, elem 0x05 checks boxes 0 (0x01) and 1
    // (0x04).
    const int elem = effectiveElements(shell_.settings.orb.elem);
    auto* boxes = new QGridLayout;
    for (int i = 0; i < kElementBoxes; ++i) {
        auto* b = new ModifierCheckBox(tr(kBoxNames[i]), this);
        b->setChecked((elem & kElementBoxBits[static_cast<std::size_t>(i)]) != 0);
        boxes_[static_cast<std::size_t>(i)] = b;
        // Two columns: box i goes to row i/2 and column i%2, so box 5 sits at row 2, column 1.
        boxes->addWidget(b, i / 2, i % 2);
        connect(b, &QCheckBox::clicked, this, [this, i] { elementClicked(i); });
    }
    auto* levelRow = new QHBoxLayout;
    const char* const levelTexts[3] = {"&H", "&M", "&L"};
    for (int level = 0; level < 3; ++level) {
        auto* b = new QPushButton(QString::fromLatin1(levelTexts[level]), this);
        b->setCheckable(true);
        // Keeps Enter for the OK button, which alone is the default.
        b->setAutoDefault(false);
        levels_[static_cast<std::size_t>(level)] = b;
        levelRow->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, level] { levelClicked(level); });
    }
    swatch_->setMinimumSize(32, 16);
    swatch_->setAutoFillBackground(true);
    swatch_->setFrameShape(QFrame::Box);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colour_);
    colourRow->addWidget(swatch_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, cancel_, apply_, initial_})
        buttons->addWidget(b);
    for (QPushButton* b : {colour_, cancel_, apply_, initial_})
        b->setAutoDefault(false);
    ok_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(levelRow);
    layout->addLayout(colourRow);
    layout->addLayout(buttons);

    // The load items, reachable by their keys and from the context menu.
    const char* const loadTexts[4] = {"高解像地図データ読み込み(&H)", "中解像地図データ読み込み(&M)",
                                      "低解像地図データ読み込み(&L)", "地名データ読み込み(&N)"};
    const Qt::Key keys[4] = {Qt::Key_H, Qt::Key_M, Qt::Key_L, Qt::Key_N};
    for (int i = 0; i < 4; ++i) {
        // While a case is presented the place-name item is never created, so actions_[3] stays
        // null.
        if (i == 3 && casePresented_) break;
        auto* a = new QAction(tr(loadTexts[i]), this);
        a->setShortcut(QKeySequence(Qt::CTRL | keys[i]));
        // The shortcuts fire only while this dialog's window is active.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        actions_[static_cast<std::size_t>(i)] = a;
        if (i < 3)
            connect(a, &QAction::triggered, this, [this, i] { loadMapLevel(i); });
        else
            connect(a, &QAction::triggered, this, [this] { loadPlaceNames(); });
    }
    // Shows the added load actions as the dialog's context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(colour_, &QPushButton::clicked, this, &MapElementsDialog::pickColour);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Storing before accept() means applied() is emitted while the dialog is still open.
        store();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &MapElementsDialog::store);
    connect(initial_, &QPushButton::clicked, this, &MapElementsDialog::fillInitial);

    // Brings the buttons, the swatch and the enabled states in line with the copied settings.
    showLevel();
    showColour();
    updateEnabled();
}

void MapElementsDialog::updateEnabled() {
    // Boxes 0..4 need at least one map that codes element kinds. The names box and the colour
    // controls need loaded place names and no presented case.
    const bool coded = anyElementCoded(maps_.files);
    for (int i = 0; i < kNamesBox; ++i)
        boxes_[static_cast<std::size_t>(i)]->setEnabled(coded);
    const bool names = maps_.files.places != nullptr && !casePresented_;
    boxes_[kNamesBox]->setEnabled(names);
    colour_->setEnabled(names);
    swatch_->setEnabled(names);
}

void MapElementsDialog::elementClicked(int i) {
    // Shift sets every box alike, but only where the maps carry element kinds.
    if (!boxes_[static_cast<std::size_t>(i)]->clickModifiers().testFlag(Qt::ShiftModifier)) return;
    if (!anyElementCoded(maps_.files)) return;
    const bool on = boxes_[static_cast<std::size_t>(i)]->isChecked();
    // Disabled boxes, such as the names box without place data, keep their state.
    for (ModifierCheckBox* b : boxes_)
        if (b->isEnabled()) b->setChecked(on);
}

void MapElementsDialog::levelClicked(int level) {
    // Toggles the level: with mapDat_ 1, clicking M gives -1 (automatic), and clicking H gives 0.
    mapDat_ = mapDat_ == level ? -1 : level;
    showLevel();
}

void MapElementsDialog::showLevel() {
    for (int level = 0; level < 3; ++level)
        levels_[static_cast<std::size_t>(level)]->setChecked(mapDat_ == level);
}

void MapElementsDialog::showColour() {
    QPalette pal = swatch_->palette();
    pal.setColor(QPalette::Window, QColor(strCol_.r, strCol_.g, strCol_.b));
    swatch_->setPalette(pal);
}

void MapElementsDialog::pickColour() {
    std::optional<shell::Rgb> chosen;
    // An injected chooser takes precedence over the standard dialog. A cancelled QColorDialog
    // returns an invalid colour, which leaves chosen empty and the colour unchanged.
    if (chooseColour_) {
        chosen = chooseColour_(strCol_);
    } else {
        const QColor c = QColorDialog::getColor(QColor(strCol_.r, strCol_.g, strCol_.b), this);
        if (c.isValid())
            chosen = shell::Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                                static_cast<std::uint8_t>(c.blue())};
    }
    if (!chosen) return;
    strCol_ = *chosen;
    showColour();
}

void MapElementsDialog::fillInitial() {
    // Boxes are reset to kDefaultElements only where maps code elements. The map level is left as
    // it is, and nothing is stored until OK or "適用".
    if (anyElementCoded(maps_.files)) {
        for (int i = 0; i < kNamesBox; ++i)
            boxes_[static_cast<std::size_t>(i)]->setChecked(kElementBoxBits[static_cast<std::size_t>(i)] &
                                                            kDefaultElements);
        if (boxes_[kNamesBox]->isEnabled()) boxes_[kNamesBox]->setChecked(false);
    }
    strCol_ = kInitialStrCol;
    showColour();
}

void MapElementsDialog::store() {
    // Bits of disabled boxes (and the unused bit 0x02) stay as they were.
    int elem = effectiveElements(shell_.settings.orb.elem);
    // For example, elem 0x05 with box 2 checked and box 1 unchecked becomes 0x09.
    for (int i = 0; i < kElementBoxes; ++i) {
        const ModifierCheckBox* b = boxes_[static_cast<std::size_t>(i)];
        if (!b->isEnabled()) continue;
        const int bit = kElementBoxBits[static_cast<std::size_t>(i)];
        elem = b->isChecked() ? elem | bit : elem & ~bit;
    }
    shell_.settings.orb.elem = elem;
    shell_.settings.cst.mapDat = mapDat_;
    shell_.settings.cst.strCol = strCol_;
    // The cached mask was built from the old element choice, so the next draw must rebuild it.
    maps_.maskCache.discard();
    emit applied();
}

std::optional<std::string> MapElementsDialog::askFile(int kind) {
    // An injected chooser takes precedence; otherwise a false return from the file dialog counts
    // as cancelled.
    if (chooseFile_) return chooseFile_(kind);
    std::string path;
    if (!shell::ui::chooseFile(kind, this, shell::files::kMaxDataPath + 1, path, shell_)) return std::nullopt;
    return path;
}

bool MapElementsDialog::loadMapLevel(int level) {
    // An out-of-range level is rejected before any file is asked for.
    if (level < 0 || level > 2) return false;
    const std::optional<std::string> path = askFile(kMapFileKind);
    if (!path) return false;
    if (!replaceMapLevel(maps_.files, level, shell_.files, {}, *path)) {
        // The previous map data stays in place.
        ui_.reportError(platform::kErrMapData);
        return false;
    }
    // New map data can change which element kinds are coded, so the mask is dropped and the
    // enabled states are recomputed.
    maps_.maskCache.discard();
    updateEnabled();
    emit mapsReplaced();
    return true;
}

bool MapElementsDialog::loadPlaceNames() {
    // Guards the public method as well, since the menu item is absent while a case is presented.
    if (casePresented_) return false;
    const std::optional<std::string> path = askFile(kPlaceFileKind);
    if (!path) return false;
    if (!replacePlaceNames(maps_.files, shell_.files, {}, *path)) {
        ui_.reportError(platform::kErrFileInvalid);
        return false;
    }
    // Place names may now be present, which enables the names box and the colour controls.
    updateEnabled();
    emit mapsReplaced();
    return true;
}

} // namespace nephow::geo::ui
