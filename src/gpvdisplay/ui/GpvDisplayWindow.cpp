/*
 * A tool window that edits the shared GpvDisplaySettings in place: slot buttons, a grid of row and
 * element switches for the model slots, a panel for the external grid's layout and style, a
 * rebuilt-on-demand menu and small option dialogs. Each user edit writes straight into settings_
 * and, for most, emits redrawRequested. syncFromSettings pushes the settings back into the
 * widgets, and the store is only read to enable or disable element boxes. Data output relies on
 * the currentArea, currentMinute, currentExternal and askOutputName callbacks. The syncing_ flag
 * stops externalEdited from writing widget values back while syncExternal is filling them.
 */
#include "gpvdisplay/ui/GpvDisplayWindow.h"

#include "gpv/DerivedFields.h"
#include "gpvdisplay/GpvOutput.h"
#include "platform/UserInterface.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace nephow::gpvdisplay::ui {
namespace {

// One entry per slot in slot order: the loop index is used as the slot number when a button is
// pressed. '&' marks the mnemonic letter.
constexpr const char* kSlotLabels[gpv::kSlotCount] = {"RGM-&U", "RGM-&S", "&GLM", "&MDM", "E&XT"};
constexpr const char* kSlotNames[gpv::kSlotCount] = {"slotUp", "slotSf", "slotGl", "slotMd", "slotExt"};

// One entry of the derived-element menu and shortcut. The text carries the shortcut after a tab,
// `bit` is flipped in settings.derived, and ctrlOnly entries appear in the menu only while Ctrl is
// held.
struct DerivedItem {
    const char* text;
    unsigned bit;
    bool ctrlOnly;
    int key; // Qt key with Ctrl
};
// The Ctrl shortcuts are registered for every entry, ctrlOnly or not. ctrlOnly only hides the menu
// line.
const DerivedItem kDerivedItems[] = {
    {"&Temp=>Advc\tCtrl+T", kSwAdvc, false, Qt::Key_T}, {"T-T&D=>RH\tCtrl+D", kSwRh, false, Qt::Key_D},
    {"P-&Vel=>PV\tCtrl+V", kSwPv, false, Qt::Key_V},    {"V&ort=>Div\tCtrl+O", kSwDiv, false, Qt::Key_O},
    {"&EPT=>POT\tCtrl+E", kSwPot, false, Qt::Key_E},    {"V&WS=>RiN\tCtrl+W", kSwRin, false, Qt::Key_W},
    {"SS&I=>CAPE\tCtrl+I", kSwCape, false, Qt::Key_I},  {"Psea=>EXT\tCtrl+Y", kSwExt, false, Qt::Key_Y},
    {"Div=>Avor\tCtrl+Q", kSwAvor, true, Qt::Key_Q},    {"Advc=>Vadv\tCtrl+K", kSwVadv, true, Qt::Key_K},
    {"RH=>SH\tCtrl+H", kSwSh, true, Qt::Key_H},
};

// Whether the run of a slot can give a kind at a level: stored, or derivable from what is stored there.
bool available(const gpv::GpvStore& store, int slot, int level, int kind) {
    // A negative kind stands for the external grid, available only while the store holds one.
    if (kind < 0) return store.external.has_value();
    if (store.offers(slot, level, kind)) return true;
    // A derived kind is offered when its source is stored at that level. Temperature is checked
    // for the thermodynamic ones and the U wind for the kinematic ones.
    switch (kind) {
    case gpv::kPotentialTemperature:
    case gpv::kEquivalentPotentialTemperature:
    case gpv::kRelativeHumidity:
    case gpv::kSpecificHumidity:
    case gpv::kShowalterIndex:
    case gpv::kCape:
        return store.offers(slot, level, gpv::kTemperature);
    case gpv::kVorticity:
    case gpv::kAbsoluteVorticity:
    case gpv::kDivergence:
    case gpv::kVorticityAdvection:
    case gpv::kTemperatureAdvection:
    case gpv::kPotentialVorticity:
    case gpv::kRichardsonNumber:
    case gpv::kVerticalShear:
        return store.offers(slot, level, gpv::kWindU);
    default:
        return false;
    }
}

// Builds a self-deleting dialog with OK and Cancel wired to accept and reject. The empty form
// comes back through `form` for the caller to fill. Callers connect accepted to apply their values
// and show the dialog with open(), so the window stays usable.
QDialog* smallDialog(QWidget* owner, const QString& title, const char* name, QFormLayout*& form) {
    auto* d = new QDialog(owner);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(title);
    d->setObjectName(QString::fromLatin1(name));
    auto* v = new QVBoxLayout(d);
    form = new QFormLayout;
    v->addLayout(form);
    auto* buttons = new QDialogButtonBox(d);
    buttons->addButton(QObject::tr("OK"), QDialogButtonBox::AcceptRole)->setObjectName("ok");
    buttons->addButton(QObject::tr("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
    v->addWidget(buttons);
    return d;
}

// The level is kept as item data. A value not among the standard levels makes findData return -1,
// and max(0, …) then selects the first level.
QComboBox* levelCombo(QWidget* owner, int value, const char* name) {
    auto* c = new QComboBox(owner);
    c->setObjectName(QString::fromLatin1(name));
    for (const int l : gpv::kStandardLevels)
        c->addItem(QString::number(l), l);
    c->setCurrentIndex(std::max(0, c->findData(value)));
    return c;
}

} // namespace

// build() must run before syncFromSettings, which writes into the widgets it creates.
GpvDisplayWindow::GpvDisplayWindow(const gpv::GpvStore& store, GpvDisplaySettings& settings,
                                   platform::UserInterface& ui, QWidget* parent)
    : QWidget(parent, Qt::Tool), store_(store), settings_(settings), ui_(ui) {
    setObjectName("gpvDisplayWindow");
    setWindowTitle(tr("GPV表示"));
    // The default file prompt: a non-native save dialog proposing GPVDATA.CSV. An empty result
    // (cancel or no file) makes writeOutput stop without writing.
    askOutputName = [this]() -> std::string {
        QFileDialog dialog(this, tr("データ出力"));
        dialog.setObjectName("gpvOutputDialog");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(tr("CSV (*.csv);;すべて (*)"));
        dialog.selectFile(QStringLiteral("GPVDATA.CSV"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().front().toStdString();
    };
    build();
    syncFromSettings();
}

void GpvDisplayWindow::build() {
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    menuButton_ = new QToolButton(this);
    menuButton_->setObjectName("systemMenuButton");
    menuButton_->setText(QStringLiteral("▼"));
    menu_ = new QMenu(this);
    menu_->setObjectName("systemMenu");
    // The Ctrl state is read when the button is clicked, and the menu is rebuilt each time, so
    // ctrlOnly entries and check marks match that moment.
    connect(menuButton_, &QToolButton::clicked, this, [this] {
        prepareMenu(QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
        menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
    });
    top->addWidget(menuButton_);
    for (int s = 0; s < gpv::kSlotCount; ++s) {
        auto* b = new QRadioButton(tr(kSlotLabels[s]), this);
        b->setObjectName(QString::fromLatin1(kSlotNames[s]));
        // With auto-exclusion off, clicking the checked button reaches pressSlot, which deselects
        // it. syncFromSettings then sets every button's check state itself.
        b->setAutoExclusive(false);
        connect(b, &QRadioButton::clicked, this, [this, s] { pressSlot(s); });
        slotButtons_[static_cast<std::size_t>(s)] = b;
        top->addWidget(b);
    }
    auto* run = new QPushButton(tr("実行"), this);
    run->setObjectName("execute");
    connect(run, &QPushButton::clicked, this, [this] { emit redrawRequested(); });
    up_ = new QPushButton(QStringLiteral("▲"), this);
    up_->setObjectName("pageUp");
    down_ = new QPushButton(QStringLiteral("▼"), this);
    down_->setObjectName("pageDown");
    // Only two pages exist: ▲ shows page 0 and ▼ shows page 1.
    connect(up_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(down_, &QPushButton::clicked, this, [this] { showPage(1); });
    auto* close = new QPushButton(tr("閉じる"), this);
    close->setObjectName("close");
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    for (QWidget* w : std::initializer_list<QWidget*>{run, up_, down_, close})
        top->addWidget(w);
    v->addLayout(top);

    auto* heading = new QHBoxLayout;
    header_ = new QLabel(this);
    header_->setObjectName("slotHeader");
    runLabel_ = new QLabel(QStringLiteral("----"), this);
    runLabel_->setObjectName("runLabel");
    heading->addWidget(header_);
    heading->addStretch();
    heading->addWidget(runLabel_);
    v->addLayout(heading);

    // Layout rows 0 and 1 hold the captions and units, so element row r sits in layout row r + 2.
    // Column 0 holds the row switch and element c sits in column c + 1.
    grid_ = new QWidget(this);
    auto* g = new QGridLayout(grid_);
    g->setVerticalSpacing(0);
    for (int c = 0; c < kColumns; ++c) {
        captions_[static_cast<std::size_t>(c)] = new QLabel(grid_);
        captions_[static_cast<std::size_t>(c)]->setObjectName(QStringLiteral("caption%1").arg(c));
        units_[static_cast<std::size_t>(c)] = new QLabel(grid_);
        units_[static_cast<std::size_t>(c)]->setObjectName(QStringLiteral("unit%1").arg(c));
        g->addWidget(captions_[static_cast<std::size_t>(c)], 0, c + 1);
        g->addWidget(units_[static_cast<std::size_t>(c)], 1, c + 1);
    }
    for (int r = 0; r < kRows; ++r) {
        auto* rowBox = new QCheckBox(grid_);
        rowBox->setObjectName(QStringLiteral("row%1").arg(r));
        connect(rowBox, &QCheckBox::clicked, this, [this, r](bool on) { rowClicked(r, on); });
        rowBoxes_[static_cast<std::size_t>(r)] = rowBox;
        g->addWidget(rowBox, r + 2, 0);
        for (int c = 0; c < kColumns; ++c) {
            auto* box = new QCheckBox(grid_);
            box->setObjectName(QStringLiteral("cell%1_%2").arg(r).arg(c));
            connect(box, &QCheckBox::clicked, this, [this, r, c](bool on) { cellClicked(r, c, on); });
            cellBoxes_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = box;
            g->addWidget(box, r + 2, c + 1);
        }
    }
    v->addWidget(grid_);
    external_ = buildExternalPanel();
    v->addWidget(external_);

    auto* bottom = new QHBoxLayout;
    colours_ = new QPushButton(tr("設定"), this);
    colours_->setObjectName("colours");
    // While this button is checked, clicking an element box picks its colour instead of switching
    // it.
    colours_->setCheckable(true);
    auto* adjust = new QPushButton(tr("調整"), this);
    adjust->setObjectName("adjust");
    connect(adjust, &QPushButton::clicked, this, [this] { openAdjustment(); });
    auto* init = new QPushButton(tr("初期"), this);
    init->setObjectName("defaults");
    connect(init, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    bottom->addWidget(colours_);
    bottom->addWidget(adjust);
    bottom->addWidget(init);
    bottom->addStretch();
    v->addLayout(bottom);

    // The menu's accelerators work while the window has the focus.
    for (const DerivedItem& item : kDerivedItems) {
        // The same bits as the menu entries, so either path flips the same switch.
        auto* s = new QShortcut(QKeySequence(Qt::CTRL | item.key), this);
        const unsigned bit = item.bit;
        connect(s, &QShortcut::activated, this, [this, bit] { toggleDerived(bit); });
    }
    // Registers a Ctrl+key shortcut on the window that runs `f`.
    const auto option = [this](int key, std::function<void()> f) {
        auto* s = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    option(Qt::Key_U, [this] {
        settings_.surface = !settings_.surface;
        emit redrawRequested();
    });
    option(Qt::Key_C, [this] {
        // calc and latest belong to a model slot. With the external slot or no slot selected, the
        // shortcut does nothing and asks for no redraw.
        if (settings_.selected >= 0 && settings_.selected < gpv::kModelSlotCount) {
            bool& calc = settings_.models[static_cast<std::size_t>(settings_.selected)].calc;
            calc = !calc;
            emit redrawRequested();
        }
    });
    option(Qt::Key_P, [this] {
        settings_.interpolate = !settings_.interpolate;
        emit redrawRequested();
    });
    option(Qt::Key_L, [this] {
        if (settings_.selected >= 0 && settings_.selected < gpv::kModelSlotCount) {
            bool& latest = settings_.models[static_cast<std::size_t>(settings_.selected)].latest;
            latest = !latest;
            emit redrawRequested();
        }
    });
    // Data output needs no redraw.
    option(Qt::Key_A, [this] { writeOutput(); });
}

void GpvDisplayWindow::prepareMenu(bool ctrlHeld) {
    // clear() drops the previous build's actions, so entries do not pile up across openings.
    menu_->clear();
    for (const DerivedItem& item : kDerivedItems) {
        if (item.ctrlOnly && !ctrlHeld) continue;
        QAction* a = menu_->addAction(QString::fromUtf8(item.text));
        a->setCheckable(true);
        a->setChecked((settings_.derived & item.bit) != 0);
        // The object name is the text before the tab without '&': "&Temp=>Advc\tCtrl+T" gives
        // "Temp=>Advc".
        a->setObjectName(QString::fromUtf8(item.text).section('\t', 0, 0).remove('&'));
        const unsigned bit = item.bit;
        connect(a, &QAction::triggered, this, [this, bit] { toggleDerived(bit); });
    }
    menu_->addSeparator();
    const int slot = settings_.selected;
    const bool model = slot >= 0 && slot < gpv::kModelSlotCount;
    // Adds a checkable option whose trigger runs `f` and then always asks for a redraw.
    const auto check = [this](const QString& text, const char* name, bool on, std::function<void()> f) {
        QAction* a = menu_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(on);
        connect(a, &QAction::triggered, this, [this, f = std::move(f)] {
            f();
            emit redrawRequested();
        });
        return a;
    };
    check(tr("地上\tCtrl+U"), "optSurface", settings_.surface,
          [this] { settings_.surface = !settings_.surface; });
    // With no model slot selected, 算出値 shows unchecked and 最新初期 shows checked. Triggering either
    // one then changes nothing, though a redraw is still requested.
    check(tr("算出値\tCtrl+C"), "optCalc", model && settings_.models[static_cast<std::size_t>(slot)].calc,
          [this] {
              if (settings_.selected >= 0 && settings_.selected < gpv::kModelSlotCount)
                  settings_.models[static_cast<std::size_t>(settings_.selected)].calc ^= true;
          });
    check(tr("補間\tCtrl+P"), "optInterpolate", settings_.interpolate,
          [this] { settings_.interpolate = !settings_.interpolate; });
    check(tr("最新初期\tCtrl+L"), "optLatest",
          !model || settings_.models[static_cast<std::size_t>(slot)].latest, [this] {
              if (settings_.selected >= 0 && settings_.selected < gpv::kModelSlotCount)
                  settings_.models[static_cast<std::size_t>(settings_.selected)].latest ^= true;
          });
    QAction* out = menu_->addAction(tr("データ出力\tCtrl+A"));
    out->setObjectName("optOutput");
    connect(out, &QAction::triggered, this, [this] { writeOutput(); });
    menu_->addSeparator();
    const auto item = [this](const QString& text, const char* name, void (GpvDisplayWindow::*f)()) {
        QAction* a = menu_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, f);
    };
    item(tr("SSI設定"), "ssiSettings", &GpvDisplayWindow::openSsi);
    item(tr("GPV特殊要素設定"), "specialSettings", &GpvDisplayWindow::openSpecial);
    item(tr("矢羽表示間隔設定"), "barbSettings", &GpvDisplayWindow::openBarbSpacing);
    item(tr("ハッチパターン設定"), "hatchSettings", &GpvDisplayWindow::openHatch);
}

void GpvDisplayWindow::setRunLabel(const std::string& text) {
    // An empty label falls back to the same "----" the label starts with.
    runLabel_->setText(text.empty() ? QStringLiteral("----") : QString::fromStdString(text));
}

void GpvDisplayWindow::pressSlot(int slot) {
    // Pressing the selected slot again deselects it (-1), which hides both the grid and the
    // external panel.
    settings_.selected = settings_.selected == slot ? -1 : slot;
    syncFromSettings();
    emit redrawRequested();
}

void GpvDisplayWindow::showPage(int page) {
    page_ = page;
    syncFromSettings();
}

void GpvDisplayWindow::rowClicked(int row, bool checked) {
    const int slot = settings_.selected;
    // Row and element switches exist only for model slots.
    if (slot < 0 || slot >= gpv::kModelSlotCount) return;
    settings_.models[static_cast<std::size_t>(slot)].rowOn[static_cast<std::size_t>(row)] = checked;
    emit redrawRequested();
}

void GpvDisplayWindow::cellClicked(int row, int column, bool checked) {
    const int slot = settings_.selected;
    if (slot < 0 || slot >= gpv::kModelSlotCount) return;
    SlotSettings& ss = settings_.models[static_cast<std::size_t>(slot)];
    // Qt has already toggled the box by the time clicked arrives, so setChecked(!checked) puts it
    // back and the switch in settings keeps its state. A cancelled colour dialog returns an
    // invalid colour and leaves everything as it was, without a redraw.
    if (colours_->isChecked()) {
        // The colour page: the click chooses the element's colour on its row; the switch stays.
        QCheckBox* box = cellBoxes_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        box->setChecked(!checked);
        shell::Rgb& rgb = ss.colour[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        const QColor chosen = QColorDialog::getColor(QColor(rgb.r, rgb.g, rgb.b), this, tr("色の設定"));
        if (!chosen.isValid()) return;
        rgb = {static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
               static_cast<std::uint8_t>(chosen.blue())};
        emit redrawRequested();
        return;
    }
    ss.on[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = checked;
    emit redrawRequested();
}

void GpvDisplayWindow::toggleDerived(unsigned bit) {
    // XOR flips only this bit. The captions and availability are refreshed because derived
    // switches change what the columns show and what they need.
    settings_.derived ^= bit;
    refreshCaptions();
    refreshAvailability();
    emit redrawRequested();
}

void GpvDisplayWindow::refreshCaptions() {
    const int slot =
        settings_.selected >= 0 && settings_.selected < gpv::kModelSlotCount ? settings_.selected : 2;
    for (int c = 0; c < kColumns; ++c) {
        captions_[static_cast<std::size_t>(c)]->setText(
            QString::fromStdString(captionOf(slot, 0, c, settings_.derived)));
        units_[static_cast<std::size_t>(c)]->setText(
            QString::fromStdString(unitOf(slot, 0, c, settings_.derived)));
    }
    for (int r = 0; r < kRows; ++r) {
        // On the surface slot only row 0 is relabelled.
        if (isSurfaceSlot(slot) && r > 0) break;
        rowBoxes_[static_cast<std::size_t>(r)]->setText(QString::fromStdString(rowKey(slot, r)));
        // The surface row names its own elements.
        for (int c = 0; c < kColumns; ++c)
            cellBoxes_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]->setToolTip(
                QString::fromStdString(captionOf(slot, r, c, settings_.derived)));
    }
}

// Enables an element box when any kind it draws can be given by the store for that row's level.
// Boxes of rows beyond the slot's count, and every box when no model slot is selected, are
// disabled.
void GpvDisplayWindow::refreshAvailability() {
    const int slot = settings_.selected;
    const bool model = slot >= 0 && slot < gpv::kModelSlotCount;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            bool on = false;
            // The isentropic row is made from the pressure levels: it needs their temperature.
            const bool isentropic = model && r < rowCount(slot) && rowLevel(slot, r) < 0;
            if (model && r < rowCount(slot) && (!isentropic || store_.offers(slot, 500, gpv::kTemperature)))
                for (const int kind : kindsOf(slot, r, c, settings_.derived)) {
                    if (kind < 0) {
                        // The external grid in place of the pressure: offered while a pattern names it.
                        on = on || !settings_.extPattern.empty() || store_.external.has_value();
                        continue;
                    }
                    if (kind == gpv::kLevelDifference) {
                        // Drawn on the row of its first level, from the element at both levels.
                        const int k =
                            settings_.specialKind == gpv::kWindV ? gpv::kWindU : settings_.specialKind;
                        // A level difference is offered only while its cell draws it and both
                        // chosen levels can give the element.
                        on = on || (cellDraws(settings_, slot, r, c) &&
                                    available(store_, slot, settings_.specialLevel1, k) &&
                                    available(store_, slot, settings_.specialLevel2, k));
                        continue;
                    }
                    on = on ||
                         available(store_, slot, isentropic ? 500 : std::max(0, rowLevel(slot, r)), kind);
                }
            cellBoxes_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]->setEnabled(on);
        }
}

// Pushes settings_ into every widget. Captions and availability come last because they read the
// slot that has just been selected. setChecked emits no clicked signal, so none of this writes
// back into the settings.
void GpvDisplayWindow::syncFromSettings() {
    const int slot = settings_.selected;
    for (int s = 0; s < gpv::kSlotCount; ++s)
        slotButtons_[static_cast<std::size_t>(s)]->setChecked(s == slot);
    const bool model = slot >= 0 && slot < gpv::kModelSlotCount;
    header_->setText(slot == gpv::kExternalSlot ? tr("［External］")
                     : !model                   ? QString()
                     : isSurfaceSlot(slot)      ? tr("［RGM地上］")
                                                : tr("［RGM上層］"));
    syncExternal();
    grid_->setVisible(model);
    external_->setVisible(slot == gpv::kExternalSlot);
    const int rows = model ? rowCount(slot) : 0;
    // Row r belongs to page r / kRowsPerPage. When the rows do not fit on one page, ▲ is enabled
    // only past page 0 and ▼ only on page 0.
    const bool paged = rows > kRowsPerPage;
    up_->setEnabled(paged && page_ > 0);
    down_->setEnabled(paged && page_ == 0);
    for (int r = 0; r < kRows; ++r) {
        const bool shown = r < rows && (!paged || (r / kRowsPerPage) == page_);
        // The surface slot shows no row switches, only its element boxes.
        rowBoxes_[static_cast<std::size_t>(r)]->setVisible(shown && !isSurfaceSlot(slot));
        for (int c = 0; c < kColumns; ++c)
            cellBoxes_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]->setVisible(shown);
        // Rows the slot does not have keep their old check states, but they are hidden above.
        if (!model || r >= rows) continue;
        const SlotSettings& ss = settings_.models[static_cast<std::size_t>(slot)];
        rowBoxes_[static_cast<std::size_t>(r)]->setChecked(ss.rowOn[static_cast<std::size_t>(r)]);
        for (int c = 0; c < kColumns; ++c)
            cellBoxes_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]->setChecked(
                ss.on[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    }
    refreshCaptions();
    refreshAvailability();
}

void GpvDisplayWindow::restoreDefaults() {
    const int slot = settings_.selected;
    if (slot == gpv::kExternalSlot) {
        // The external slot's line and band styles; the file's layout and name are the user's data.
        const GpvDisplaySettings defaults;
        settings_.gexStyle = defaults.gexStyle;
        settings_.gexColour = defaults.gexColour;
        settings_.gexShading = defaults.gexShading;
        syncExternal();
        emit redrawRequested();
        return;
    }
    if (slot < 0 || slot >= gpv::kModelSlotCount) return;
    // A model slot gets its whole SlotSettings rebuilt for that slot: switches, colours, calc and
    // latest.
    settings_.models[static_cast<std::size_t>(slot)] = SlotSettings(slot);
    syncFromSettings();
    emit redrawRequested();
}

// The data text is built before any file prompt. Empty text, whether from a missing callback, no
// external grid or nothing to write, only beeps. An empty path means the prompt was cancelled and
// ends quietly, and a negative result from writing is reported.
void GpvDisplayWindow::writeOutput() {
    const int slot = settings_.selected;
    // Without a currentArea callback, no area is passed to the text builders.
    const std::optional<OutputArea> area = currentArea ? currentArea() : std::nullopt;
    std::string text;
    if (slot == gpv::kExternalSlot) {
        const gpv::ExternalGrid* grid = currentExternal ? currentExternal() : nullptr;
        if (grid) text = externalDataText(*grid, settings_, area);
    } else if (slot >= 0 && slot < gpv::kModelSlotCount && currentMinute) {
        text = gpvDataText(store_, settings_, slot, currentMinute(), area);
    }
    if (text.empty()) {
        ui_.beep();
        return;
    }
    const std::string path = askOutputName ? askOutputName() : std::string();
    if (path.empty()) return;
    const int rc = writeGpvData(path, text, &ui_);
    if (rc < 0) ui_.reportError(rc);
}

void GpvDisplayWindow::openAdjustment() {
    QFormLayout* form = nullptr;
    QDialog* d = smallDialog(this, tr("GPV表示調整"), "adjustDialog", form);
    auto* hours = new QDoubleSpinBox(d);
    hours->setObjectName("offsetHours");
    hours->setRange(-24, 24);
    hours->setDecimals(2);
    // The offset is stored in hundredths of an hour: 1.25 h is shown from 125, and on OK
    // lround(1.25 × 100) gives 125 again.
    hours->setValue(settings_.offsetHundredths / 100.0);
    auto* lat = new QDoubleSpinBox(d);
    lat->setObjectName("shiftLat");
    lat->setRange(-10, 10);
    lat->setDecimals(2);
    lat->setValue(settings_.shiftLat);
    auto* lon = new QDoubleSpinBox(d);
    lon->setObjectName("shiftLon");
    lon->setRange(-10, 10);
    lon->setDecimals(2);
    lon->setValue(settings_.shiftLon);
    form->addRow(tr("時間(h)"), hours);
    form->addRow(tr("緯度(ﾟ)"), lat);
    form->addRow(tr("経度(ﾟ)"), lon);
    // Nothing changes unless OK is pressed. The spin boxes are children of the dialog, read when
    // accepted fires.
    connect(d, &QDialog::accepted, this, [this, hours, lat, lon] {
        settings_.offsetHundredths = static_cast<int>(std::lround(hours->value() * 100));
        settings_.shiftLat = lat->value();
        settings_.shiftLon = lon->value();
        emit redrawRequested();
    });
    d->open();
}

void GpvDisplayWindow::openSsi() {
    QFormLayout* form = nullptr;
    QDialog* d = smallDialog(this, tr("SSI設定"), "ssiDialog", form);
    auto* lower = levelCombo(d, settings_.ssiLower, "ssiLower");
    auto* upper = levelCombo(d, settings_.ssiUpper, "ssiUpper");
    auto* shown = new QLabel(d);
    // Keeps the label at "( lower : upper )" as the combos change.
    const auto show = [lower, upper, shown] {
        shown->setText(QStringLiteral("( %1 : %2 )").arg(lower->currentText(), upper->currentText()));
    };
    show();
    connect(lower, &QComboBox::currentIndexChanged, d, show);
    connect(upper, &QComboBox::currentIndexChanged, d, show);
    form->addRow(tr("下層"), lower);
    form->addRow(tr("上層"), upper);
    form->addRow(shown);
    connect(d, &QDialog::accepted, this, [this, lower, upper] {
        const int lo = lower->currentData().toInt(), up = upper->currentData().toInt();
        // The lower level lies below (at a higher pressure than) the upper one.
        if (lo <= up) {
            // The dialog still closes, but the previous levels are kept. For example, choosing
            // lower 500 and upper 850 beeps because 500 ≤ 850.
            ui_.beep();
            return;
        }
        settings_.ssiLower = lo;
        settings_.ssiUpper = up;
        emit redrawRequested();
    });
    d->open();
}

void GpvDisplayWindow::openSpecial() {
    QFormLayout* form = nullptr;
    QDialog* d = smallDialog(this, tr("GPV特殊要素設定"), "specialDialog", form);
    auto* element = new QComboBox(d);
    element->setObjectName("specialElement");
    // The element's kind is the item data. Isotac is marked by kWindV, which refreshAvailability
    // maps back to the U wind.
    const std::pair<const char*, int> kinds[] = {{"Height", gpv::kHeight},
                                                 {"Temp", gpv::kTemperature},
                                                 {"EPT", gpv::kEquivalentPotentialTemperature},
                                                 {"Wind", gpv::kWindU},
                                                 {"Isotac", gpv::kWindV}};
    for (const auto& [name, kind] : kinds)
        element->addItem(QString::fromLatin1(name), kind);
    // A kind not in the list selects the first element.
    element->setCurrentIndex(std::max(0, element->findData(settings_.specialKind)));
    auto* a = levelCombo(d, settings_.specialLevel1, "specialLevel1");
    auto* b = levelCombo(d, settings_.specialLevel2, "specialLevel2");
    auto* shown = new QCheckBox(tr("VWS欄に表示"), d);
    shown->setObjectName("specialShown");
    shown->setChecked((settings_.derived & kSwDiff) != 0);
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(new QLabel(tr("hPa -"), d));
    row->addWidget(b);
    row->addWidget(new QLabel(tr("hPa"), d));
    form->addRow(element);
    form->addRow(row);
    form->addRow(shown);
    connect(d, &QDialog::accepted, this, [this, element, a, b, shown] {
        settings_.specialKind = element->currentData().toInt();
        settings_.specialLevel1 = a->currentData().toInt();
        settings_.specialLevel2 = b->currentData().toInt();
        // The check box sets or clears kSwDiff outright rather than flipping it.
        settings_.derived = shown->isChecked() ? settings_.derived | kSwDiff : settings_.derived & ~kSwDiff;
        refreshCaptions();
        refreshAvailability();
        emit redrawRequested();
    });
    d->open();
}

void GpvDisplayWindow::openBarbSpacing() {
    QFormLayout* form = nullptr;
    QDialog* d = smallDialog(this, tr("矢羽表示間隔設定"), "barbDialog", form);
    auto* spacing = new QSpinBox(d);
    spacing->setObjectName("barbSpacing");
    spacing->setRange(0, 100);
    // 0 is shown as the special "auto" text but is stored as 0.
    spacing->setSpecialValueText(tr("自動"));
    spacing->setValue(settings_.barbSpacing);
    auto* dot = new QCheckBox(tr("dot"), d);
    dot->setObjectName("barbDot");
    dot->setChecked(settings_.barbDot);
    form->addRow(tr("間隔(格子)"), spacing);
    form->addRow(dot);
    connect(d, &QDialog::accepted, this, [this, spacing, dot] {
        settings_.barbSpacing = spacing->value();
        settings_.barbDot = dot->isChecked();
        emit redrawRequested();
    });
    d->open();
}

void GpvDisplayWindow::openHatch() {
    QFormLayout* form = nullptr;
    QDialog* d = smallDialog(this, tr("ハッチパターン設定"), "hatchDialog", form);
    auto* element = new QComboBox(d);
    element->setObjectName("hatchElement");
    // Items 0 to n-1 follow shadedStems() in order, and the added item n is EXT.
    for (const char* stem : shadedStems())
        element->addItem(QString::fromLatin1(stem));
    // The external slot's band, also set in its panel.
    element->addItem(QStringLiteral("EXT"));
    // Returns a reference into settings_, so the assignment on OK writes in place. Any index
    // outside the stems, including EXT, lands on gexShading.
    const auto shadingAt = [this](int index) -> Shading& {
        const auto stems = shadedStems();
        if (index >= 0 && static_cast<std::size_t>(index) < stems.size())
            return settings_.shadingOf(stems[static_cast<std::size_t>(index)]);
        return settings_.gexShading;
    };
    auto* pattern = new QSpinBox(d);
    pattern->setObjectName("hatchPattern");
    pattern->setRange(0, 7);
    auto* upper = new QDoubleSpinBox(d);
    upper->setObjectName("hatchUpper");
    upper->setRange(-100000, 100000);
    auto* lower = new QDoubleSpinBox(d);
    lower->setObjectName("hatchLower");
    lower->setRange(-100000, 100000);
    // Reloads the three spin boxes whenever the element changes. Only the element selected when OK
    // is pressed is written.
    const auto load = [element, pattern, upper, lower, shadingAt] {
        const Shading& h = shadingAt(element->currentIndex());
        pattern->setValue(h.pattern);
        upper->setValue(h.max);
        lower->setValue(h.min);
    };
    load();
    connect(element, &QComboBox::currentIndexChanged, d, load);
    form->addRow(tr("要素"), element);
    form->addRow(tr("パターン"), pattern);
    form->addRow(tr("上限"), upper);
    form->addRow(tr("下限"), lower);
    connect(d, &QDialog::accepted, this, [this, element, pattern, upper, lower, shadingAt] {
        // Shading is filled as {pattern, lower, upper}, matching load's use of min and max.
        shadingAt(element->currentIndex()) = {pattern->value(), lower->value(), upper->value()};
        // Refreshes the external panel, whose band fields show gexShading when EXT was chosen.
        syncExternal();
        emit redrawRequested();
    });
    d->open();
}

// Plain pointers to the external panel's widgets, which the panel owns. The struct itself is
// allocated in buildExternalPanel and deleted by the destructor.
struct GpvDisplayWindow::ExternalFields {
    QComboBox* type = nullptr;
    QComboBox* order = nullptr;
    QComboBox* separator = nullptr;
    QDoubleSpinBox* north = nullptr;
    QDoubleSpinBox* west = nullptr;
    QDoubleSpinBox* latStep = nullptr;
    QDoubleSpinBox* lonStep = nullptr;
    QSpinBox* nx = nullptr;
    QSpinBox* ny = nullptr;
    QDoubleSpinBox* missing = nullptr;
    QDoubleSpinBox* base = nullptr;
    QDoubleSpinBox* scale = nullptr;
    QSpinBox* skip = nullptr;
    QLabel* skipUnit = nullptr;
    QLineEdit* pattern = nullptr;
    QPushButton* colour = nullptr;
    QDoubleSpinBox* interval = nullptr;
    QDoubleSpinBox* first = nullptr;
    QDoubleSpinBox* last = nullptr;
    QCheckBox* dashed = nullptr;
    QCheckBox* values = nullptr;
    QCheckBox* bold = nullptr;
    QCheckBox* reverse = nullptr;
    QSpinBox* hatch = nullptr;
    QDoubleSpinBox* hatchLower = nullptr;
    QDoubleSpinBox* hatchUpper = nullptr;
    QLabel* status = nullptr;
};

GpvDisplayWindow::~GpvDisplayWindow() {
    // Only the pointer struct is deleted here. The widgets go with their Qt parent.
    delete ext_;
}

QWidget* GpvDisplayWindow::buildExternalPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("externalPanel");
    // ext_ is set here, before the constructor's syncFromSettings reaches syncExternal.
    ext_ = new ExternalFields;
    ExternalFields& f = *ext_;
    auto* grid = new QGridLayout(panel);
    const auto real = [panel](const char* name, double lo, double hi, int decimals) {
        auto* b = new QDoubleSpinBox(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(lo, hi);
        b->setDecimals(decimals);
        return b;
    };
    const auto whole = [panel](const char* name, int lo, int hi) {
        auto* b = new QSpinBox(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(lo, hi);
        return b;
    };
    const auto combo = [panel](const char* name, std::initializer_list<const char*> items) {
        auto* c = new QComboBox(panel);
        c->setObjectName(QString::fromLatin1(name));
        for (const char* i : items)
            c->addItem(QString::fromUtf8(i));
        return c;
    };
    // The item index converts directly to and from ExternalType in syncExternal and
    // externalEdited, so the items must follow the enum's order.
    f.type =
        combo("extType", {"4bytes float", "8bytes float", "2bytes integer", "4bytes integer", "テキスト"});
    // Index 0 means big-endian for the byte order and comma for the separator.
    f.order = combo("extOrder", {"ビッグ", "リトル"});
    f.separator = combo("extSeparator", {"カンマ", "空白"});
    f.north = real("extNorth", -90, 90, 4);
    f.west = real("extWest", -360, 360, 4);
    // The smallest step of 0.0001° keeps the grid spacing positive.
    f.latStep = real("extLatStep", 0.0001, 180, 4);
    f.lonStep = real("extLonStep", 0.0001, 360, 4);
    f.nx = whole("extNx", 0, kMostExternalCount);
    f.ny = whole("extNy", 0, kMostExternalCount);
    f.missing = real("extMissing", -1e12, 1e12, 4);
    f.base = real("extBase", -1e12, 1e12, 4);
    f.scale = real("extScale", -1e12, 1e12, 6);
    // syncExternal clamps the stored skip to this box's largest value.
    f.skip = whole("extSkip", 0, 1000000000);
    f.skipUnit = new QLabel(panel);
    f.skipUnit->setObjectName("extSkipUnit");
    f.pattern = new QLineEdit(panel);
    f.pattern->setObjectName("extPattern");
    f.pattern->setToolTip(tr("%4d%02d%02d%02d%02d: 年 月 日 時 分（UTC）"));
    f.colour = new QPushButton(tr("線色"), panel);
    f.colour->setObjectName("extColour");
    const ElementLimits& l = externalLimits();
    f.interval = real("extInterval", 0, l.upper, 3);
    f.first = real("extFirst", l.lower, l.upper, 3);
    f.last = real("extLast", l.lower, l.upper, 3);
    f.dashed = new QCheckBox(tr("破線"), panel);
    f.dashed->setObjectName("extDashed");
    f.values = new QCheckBox(tr("数値"), panel);
    f.values->setObjectName("extValues");
    f.bold = new QCheckBox(tr("太線"), panel);
    f.bold->setObjectName("extBold");
    f.reverse = new QCheckBox(tr("反転"), panel);
    f.reverse->setObjectName("extReverse");
    f.hatch = whole("extHatch", 0, 7);
    f.hatchLower = real("extHatchLower", l.lower, l.upper, 3);
    f.hatchUpper = real("extHatchUpper", l.lower, l.upper, 3);
    f.status = new QLabel(panel);
    f.status->setObjectName("extStatus");

    const auto pair = [panel](QWidget* a, QWidget* b) {
        auto* w = new QWidget(panel);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        if (b) h->addWidget(b);
        return w;
    };
    int row = 0;
    // Each call puts a label in column 0 and its widget in column 1 of the next row.
    const auto add = [&](const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, panel), row, 0);
        grid->addWidget(w, row++, 1);
    };
    add(tr("データ型"), pair(f.type, f.order));
    add(tr("区切り"), f.separator);
    add(tr("開始(度)"), pair(f.north, f.west));
    add(tr("間隔(度)"), pair(f.latStep, f.lonStep));
    add(tr("格子数"), pair(f.nx, f.ny));
    add(tr("無効値"), f.missing);
    add(tr("基準値"), f.base);
    add(tr("尺度"), f.scale);
    add(tr("オフセット"), pair(f.skip, f.skipUnit));
    add(tr("ファイル名"), f.pattern);
    add(tr("等値線"), pair(f.colour, f.interval));
    add(tr("最初・最後"), pair(f.first, f.last));
    auto* flags = new QWidget(panel);
    auto* fl = new QHBoxLayout(flags);
    fl->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{f.dashed, f.values, f.bold, f.reverse})
        fl->addWidget(w);
    add(tr("線種"), flags);
    auto* band = new QWidget(panel);
    auto* bl = new QHBoxLayout(band);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(f.hatch);
    bl->addWidget(new QLabel(tr("下限"), panel));
    bl->addWidget(f.hatchLower);
    bl->addWidget(new QLabel(tr("上限"), panel));
    bl->addWidget(f.hatchUpper);
    add(tr("ハッチ"), band);
    grid->addWidget(f.status, row++, 0, 1, 2);

    // Every field change rewrites the whole layout through externalEdited. These signals also fire
    // on programmatic changes, which syncing_ suppresses.
    for (QComboBox* c : {f.type, f.order, f.separator})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { externalEdited(); });
    for (QDoubleSpinBox* b : {f.north, f.west, f.latStep, f.lonStep, f.missing, f.base, f.scale, f.interval,
                              f.first, f.last, f.hatchLower, f.hatchUpper})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { externalEdited(); });
    for (QSpinBox* b : {f.nx, f.ny, f.skip, f.hatch})
        connect(b, &QSpinBox::valueChanged, this, [this] { externalEdited(); });
    // textEdited fires only for user typing, not for setText in syncExternal.
    connect(f.pattern, &QLineEdit::textEdited, this, [this] { externalEdited(); });
    // The line style shows at once, as the element switches do.
    for (QCheckBox* b : {f.dashed, f.values, f.bold, f.reverse})
        connect(b, &QCheckBox::clicked, this, [this] {
            externalEdited();
            emit redrawRequested();
        });
    // The line colour is applied at once and redrawn. syncExternal repaints the button in the new
    // colour.
    connect(f.colour, &QPushButton::clicked, this, [this] {
        shell::Rgb& rgb = settings_.gexColour;
        const QColor chosen = QColorDialog::getColor(QColor(rgb.r, rgb.g, rgb.b), this, tr("色の設定"));
        if (!chosen.isValid()) return;
        rgb = {static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
               static_cast<std::uint8_t>(chosen.blue())};
        syncExternal();
        emit redrawRequested();
    });
    return panel;
}

// Fills the panel from settings_. syncing_ stays set throughout, because each setValue or
// setCurrentIndex emits a change. Without it, externalEdited would copy half-updated widgets back
// over the settings.
void GpvDisplayWindow::syncExternal() {
    if (!ext_) return;
    const ExternalFields& f = *ext_;
    syncing_ = true;
    const gpv::ExternalLayout& l = settings_.extLayout;
    f.type->setCurrentIndex(static_cast<int>(l.type));
    f.order->setCurrentIndex(l.bigEndian ? 0 : 1);
    f.separator->setCurrentIndex(l.comma ? 0 : 1);
    f.north->setValue(l.north);
    f.west->setValue(l.west);
    f.latStep->setValue(l.latStep);
    f.lonStep->setValue(l.lonStep);
    f.nx->setValue(l.nx);
    f.ny->setValue(l.ny);
    f.missing->setValue(l.missing);
    f.base->setValue(l.base);
    f.scale->setValue(l.scale);
    // Values above the spin box's range are shown at its maximum.
    f.skip->setValue(static_cast<int>(std::min<std::int64_t>(l.skip, 1000000000)));
    // The text is rewritten only when it differs, so otherwise the line edit keeps its cursor and
    // undo history.
    if (f.pattern->text().toStdString() != settings_.extPattern)
        f.pattern->setText(QString::fromStdString(settings_.extPattern));
    const ElementStyle& st = settings_.gexStyle;
    f.interval->setValue(st.interval);
    f.first->setValue(st.first);
    f.last->setValue(st.last);
    f.dashed->setChecked(st.dashed);
    f.values->setChecked(st.values);
    f.bold->setChecked(st.bold);
    f.reverse->setChecked(st.reverse);
    f.hatch->setValue(settings_.gexShading.pattern);
    f.hatchLower->setValue(settings_.gexShading.min);
    f.hatchUpper->setValue(settings_.gexShading.max);
    const shell::Rgb& rgb = settings_.gexColour;
    f.colour->setStyleSheet(
        QStringLiteral("background-color: rgb(%1,%2,%3)").arg(rgb.r).arg(rgb.g).arg(rgb.b));
    // Text is read line by line and binary data byte by byte.
    const bool text = l.type == gpv::ExternalType::Text;
    f.skipUnit->setText(text ? tr("(行)") : tr("(バイト)"));
    // Byte order matters only for binary data, and the separator only for text.
    f.order->setEnabled(!text);
    f.separator->setEnabled(text);
    syncing_ = false;
}

// Reads every field back, not just the one that changed. It asks for no redraw, so apart from the
// line style and colour, changes wait for the execute button.
void GpvDisplayWindow::externalEdited() {
    if (syncing_ || !ext_) return;
    const ExternalFields& f = *ext_;
    gpv::ExternalLayout& l = settings_.extLayout;
    // The index is clamped to the five types before the cast.
    l.type = static_cast<gpv::ExternalType>(std::clamp(f.type->currentIndex(), 0, 4));
    l.bigEndian = f.order->currentIndex() == 0;
    l.comma = f.separator->currentIndex() == 0;
    l.north = f.north->value();
    l.west = f.west->value();
    l.latStep = f.latStep->value();
    l.lonStep = f.lonStep->value();
    l.nx = f.nx->value();
    l.ny = f.ny->value();
    l.missing = f.missing->value();
    l.base = f.base->value();
    l.scale = f.scale->value();
    l.skip = f.skip->value();
    settings_.extPattern = f.pattern->text().toStdString();
    ElementStyle& st = settings_.gexStyle;
    st.interval = f.interval->value();
    st.first = f.first->value();
    st.last = f.last->value();
    st.dashed = f.dashed->isChecked();
    st.values = f.values->isChecked();
    st.bold = f.bold->isChecked();
    st.reverse = f.reverse->isChecked();
    // Filled as {pattern, lower, upper}, the same order openHatch uses.
    settings_.gexShading = {f.hatch->value(), f.hatchLower->value(), f.hatchUpper->value()};
    const bool text = l.type == gpv::ExternalType::Text;
    f.skipUnit->setText(text ? tr("(行)") : tr("(バイト)"));
    f.order->setEnabled(!text);
    f.separator->setEnabled(text);
}

void GpvDisplayWindow::setExternalStatus(const std::string& text) {
    // Does nothing when the external panel has not been built yet.
    if (ext_) ext_->status->setText(QString::fromStdString(text));
}

} // namespace nephow::gpvdisplay::ui
