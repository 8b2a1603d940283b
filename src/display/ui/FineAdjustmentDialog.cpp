/*
 * Adjusts the geographic frame of coordinate-transformed images, either by shifting the frame with
 * the four edge fields or, in resampling mode, by resampling pixels from copies taken when the
 * dialog opened. The constructor finds the shown image, fills the fields from its current shifts
 * and lists the other types that have an image at the same time. "適用", "初期" and "保存" all work on
 * the store indexes that targets() computes at the moment of the click. Any success emits
 * applied() so the owner redraws. After a frame step or a type choice, the list and the title are
 * rebuilt.
 */
#include "display/ui/FineAdjustmentDialog.h"

#include "imagedata/ImageFileWriter.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "platform/qt/Text.h"
#include "shell/FileDialogKinds.h"
#include "shell/ui/FileDialogs.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace nephow::display::ui {

namespace {

// The save dialog of kind 1 starting on `defaultName`, the extension of the chosen filter added. It opens
// where the shell's dialogs were last left (`shell`, when given), and a choice moves that place.
std::string chooseImageFile(QWidget* owner, const std::string& defaultName, shell::ShellState* shell) {
    constexpr int kImageFileSave = -1;
    std::unique_ptr<QFileDialog> dialog(shell != nullptr
                                            ? shell::ui::makeFileDialog(kImageFileSave, owner, *shell)
                                            : shell::ui::makeFileDialog(kImageFileSave, owner, QString()));
    shell::FileDialogKind kind;
    if (!dialog || !shell::fileDialogKind(kImageFileSave, kind)) return {};
    dialog->selectFile(QFile::decodeName(QByteArray::fromStdString(defaultName)));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    // The path comes back in the local file-name encoding, matching how the default name was
    // decoded above.
    std::string path = QFile::encodeName(dialog->selectedFiles().first()).toStdString();
    const auto i = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
    // The filter index is checked against both the dialog's list and the kind's filters, so an
    // unknown filter leaves the path as typed.
    if (i >= 0 && static_cast<std::size_t>(i) < kind.filters.size())
        path = shell::applySaveExtension(path, kind.filters[static_cast<std::size_t>(i)]);
    if (shell != nullptr) shell::rememberDialogChoice(*shell, path);
    return path;
}

// A shift as the field keeps it: two decimals.
double twoDecimals(double v) {
    // Rounds half away from zero, so a value like 0.125 becomes 0.13 and -0.125 becomes -0.13; the
    // fields and apply() therefore use the same values.
    return std::round(v * 100) / 100;
}

} // namespace

FineAdjustmentDialog::FineAdjustmentDialog(const DisplayStores& stores, platform::UserInterface& ui,
                                           bool resampling, QWidget* parent, shell::ShellState* shell)
    : QDialog(parent), stores_(stores), ui_(ui), resampling_(resampling),
      allTypes_(new QCheckBox(tr("全画種(&Uｶ)"), this)), typeList_(new QListWidget(this)),
      apply_(new QPushButton(tr("適用(&Aﾃ)"), this)), ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)), initial_(new QPushButton(tr("初期(&Iｼ)"), this)),
      save_(new QPushButton(tr("保存(&Vﾎ)"), this)) {
    setObjectName(QStringLiteral("fineAdjustmentDialog"));
    // A member so tests can swap in a path source with no dialog; the lambda captures `this`, so
    // it must not outlive the dialog.
    chooseSavePath = [this, shell](const std::string& name) { return chooseImageFile(this, name, shell); };
    stores_.settings.cst.adjImg = resampling_;

    static const char* const kLabels[4] = {"北端(&Nｷ)", "南端(&Sﾐ)", "西端(&Wﾆ)", "東端(&Eﾋ)"};
    static const char* const kNames[4] = {"north", "south", "west", "east"};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        auto* f = new QDoubleSpinBox(this);
        f->setObjectName(QString::fromLatin1(kNames[i]));
        f->setDecimals(2);
        f->setSingleStep(0.01);
        f->setRange(-90, 90);
        fields_[i] = f;
        auto* label = new QLabel(tr(kLabels[i]), this);
        label->setBuddy(f);
        grid->addWidget(label, i, 0);
        grid->addWidget(f, i, 1);
    }
    allTypes_->setObjectName(QStringLiteral("allTypes"));
    allTypes_->setChecked(stores_.settings.cst.adjAll);
    typeList_->setObjectName(QStringLiteral("typeList"));
    grid->addWidget(allTypes_, 0, 2);
    grid->addWidget(typeList_, 1, 2, 3, 1);

    auto* buttons = new QHBoxLayout;
    if (resampling_) {
        previous_ = new QPushButton(QStringLiteral("◀"), this);
        next_ = new QPushButton(QStringLiteral("▶"), this);
        previous_->setObjectName(QStringLiteral("previousFrame"));
        next_->setObjectName(QStringLiteral("nextFrame"));
        buttons->addWidget(previous_);
        buttons->addWidget(next_);
    }
    for (QPushButton* b : {apply_, ok_, cancel_, initial_, save_})
        buttons->addWidget(b);
    apply_->setObjectName(QStringLiteral("apply"));
    ok_->setObjectName(QStringLiteral("ok"));
    initial_->setObjectName(QStringLiteral("initial"));
    save_->setObjectName(QStringLiteral("save"));
    ok_->setDefault(true);
    grid->addLayout(buttons, 4, 0, 1, 3);

    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
    connect(ok_, &QPushButton::clicked, this, &FineAdjustmentDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &FineAdjustmentDialog::reject);
    connect(initial_, &QPushButton::clicked, this, [this] { restoreInitial(); });
    connect(save_, &QPushButton::clicked, this,
            [this] { save(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)); });
    connect(allTypes_, &QCheckBox::toggled, this, [this](bool on) {
        typeList_->setEnabled(on);
        stores_.settings.cst.adjAll = on;
    });
    // showType and the list refill must both finish before `item` is dropped, because
    // fillTypeList() clears the list and with it the clicked item.
    connect(typeList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (showType) showType(item->data(Qt::UserRole).toInt());
        fillTypeList();
        updateTitle();
    });
    // Stepping changes the shown image, so the same-time type list and the time in the title are
    // recomputed after each step.
    auto stepped = [this](int delta) {
        if (stepFrame) stepFrame(delta);
        fillTypeList();
        updateTitle();
    };
    if (previous_) connect(previous_, &QPushButton::clicked, this, [stepped] { stepped(-1); });
    if (next_) connect(next_, &QPushButton::clicked, this, [stepped] { stepped(+1); });

    const int shown = shownIndex();
    usable_ = adjustable(shown);
    // When the shown image can't be adjusted, fields, list and copies stay empty and exec() closes
    // the dialog.
    if (!usable_) return;
    const imagedata::FineShifts s = imagedata::fineShiftsOf(stores_.images.store.at(shown));
    const float values[4] = {s.north, s.south, s.west, s.east};
    for (int i = 0; i < 4; ++i)
        fields_[i]->setValue(twoDecimals(values[i]));
    fillTypeList();
    typeList_->setEnabled(allTypes_->isChecked());
    updateTitle();

    if (resampling_) {
        // The copies every later "適用" resamples from: the current image of every type with images.
        for (int type = 0; type < imagedata::kRadarType; ++type) {
            const Animation& a = stores_.animation;
            if (a.frames(type).frameCount() == 0) continue;
            const int index = a.storeIndexOf(type, a.frames(type).currentFrame);
            if (!adjustable(index)) continue;
            if (copyFor(index) != 1) {
                ui_.reportError(platform::kErrNoMemory);
                usable_ = false;
                return;
            }
        }
    }
}

int FineAdjustmentDialog::exec() {
    if (!usable_) {
        // Nothing to adjust: the dialog closes as soon as it opens.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
    return QDialog::exec();
}

int FineAdjustmentDialog::shownIndex() const {
    // An animated type takes precedence over the single display; -1 means nothing is shown, and
    // adjustable() rejects that value.
    if (stores_.animation.shownType() != kNoType) return stores_.animation.currentImage();
    return stores_.display.shows() ? stores_.display.index : -1;
}

bool FineAdjustmentDialog::adjustable(int index) const {
    const imagedata::ImageStore& store = stores_.images.store;
    if (index < 0 || index >= store.count()) return false;
    const imagedata::ImageFile& f = store.at(index);
    // The image must carry a coordinate transform and must not be a placeholder.
    return f.header().transformed != 0 && (f.flags() & imagedata::kFlagPlaceholder) == 0;
}

void FineAdjustmentDialog::fillTypeList() {
    typeList_->clear();
    // listed_ is cleared along with the widget so the two always list the same types in the same
    // order; targets() relies on that.
    listed_.clear();
    const int shown = shownIndex();
    if (!adjustable(shown)) return;
    const imagedata::ImageFile& image = stores_.images.store.at(shown);
    const int amin = stores_.settings.orb.amin;
    const bool e30m = stores_.images.types.switches().e30m;
    for (int type = 0; type < imagedata::kRadarType; ++type) {
        // Each type's image is matched against the shown image's time using the same amin and e30m
        // settings that targets() and defaultNameOf() pass.
        const int index = stores_.images.store.imageAtSameTime(type, image, amin, e30m);
        if (!adjustable(index)) continue;
        listed_.push_back(type);
        auto* item =
            new QListWidgetItem(platform::fromCp932(stores_.images.types.slot(type).name), typeList_);
        item->setData(Qt::UserRole, type);
        // The shown image's own type is preselected so the user can see which row is current.
        if (type == image.imageType()) item->setSelected(true);
    }
}

void FineAdjustmentDialog::updateTitle() {
    QString title = tr("地理位置微調整");
    const int shown = shownIndex();
    if (adjustable(shown)) {
        imagedata::HeaderTime t = stores_.images.store.at(shown).header().end;
        if (stores_.settings.orb.jst)
            t = imagedata::secondsToHeaderTime(imagedata::headerTimeToSeconds(t) +
                                               std::int64_t{stores_.animation.zone.offsetMinutes} * 60);
        char buf[64];
        // Century and year are printed back to back, so century 20 and year 5 read "2005".
        std::snprintf(buf, sizeof buf, " _ %2d%02d-%02d-%02d %02d:%02d ", t.century, t.year, t.month, t.day,
                      t.hour, t.minute);
        title += QString::fromLatin1(buf) + platform::fromCp932(stores_.animation.zoneLabel());
    }
    setWindowTitle(title);
}

std::vector<int> FineAdjustmentDialog::targets() const {
    const int shown = shownIndex();
    if (!adjustable(shown)) return {};
    // Without "全画種", only the shown image is targeted, even if other types are listed.
    if (!allTypes_->isChecked()) return {shown};
    std::vector<int> out;
    const imagedata::ImageFile& image = stores_.images.store.at(shown);
    for (const int type : listed_) {
        // Indexes are looked up again instead of being cached, so an image that is no longer
        // adjustable is skipped.
        const int index = stores_.images.store.imageAtSameTime(type, image, stores_.settings.orb.amin,
                                                               stores_.images.types.switches().e30m);
        if (adjustable(index)) out.push_back(index);
    }
    return out;
}

int FineAdjustmentDialog::copyFor(int index) {
    imagedata::ImageFile& image = stores_.images.store.at(index);
    // A copy is looked up by the image's address, so a second call for the same image returns 1
    // without copying again.
    if (copies_.count(&image) != 0) return 1;
    int slot = -1;
    const std::uint8_t* rows = stores_.images.pixels.imagePixels(image, slot);
    if (!rows) return platform::kErrNoMemory;
    imagedata::AdjustmentCopy copy;
    const int r = imagedata::takeAdjustmentCopy(image, rows, copy);
    // The pixel slot is released whether the copy succeeded or not; a copy is stored only when
    // takeAdjustmentCopy returns 1.
    stores_.images.pixels.release(slot);
    if (r == 1) copies_.emplace(&image, std::move(copy));
    return r;
}

int FineAdjustmentDialog::apply() {
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = twoDecimals(fields_[i]->value());
    // result keeps only the first error, and changed records any success, so a partial failure
    // still emits applied() for the images that did change.
    int result = 1;
    bool changed = false;
    for (const int index : targets()) {
        imagedata::ImageFile& image = stores_.images.store.at(index);
        int r = 1;
        if (resampling_) {
            r = copyFor(index);
            // A new copy is taken here for a target that was not present at opening, such as a
            // type added through the list.
            if (r == 1) r = imagedata::resampleFromCopy(image, copies_.at(&image), v[0], v[1], v[2], v[3]);
        } else {
            r = imagedata::applyFineAdjustment(image, v[0], v[1], v[2], v[3]);
        }
        if (r == 1) {
            changed = true;
        } else if (result == 1) {
            result = r;
        }
    }
    if (result != 1) ui_.reportError(result);
    if (changed) emit applied();
    return result;
}

int FineAdjustmentDialog::restoreInitial() {
    int result = 1;
    if (resampling_) {
        // Every image copied since opening is restored, including ones that are no longer targets.
        for (auto& [image, copy] : copies_) {
            const int r = imagedata::restoreFromCopy(*image, copy);
            if (r != 1 && result == 1) result = r;
        }
        // The copies are the images as they were: the fields go back to the shifts of that time.
        const int shown = shownIndex();
        if (adjustable(shown)) {
            const imagedata::FineShifts s = imagedata::fineShiftsOf(stores_.images.store.at(shown));
            const float values[4] = {s.north, s.south, s.west, s.east};
            for (int i = 0; i < 4; ++i)
                fields_[i]->setValue(twoDecimals(values[i]));
        }
        if (result != 1) ui_.reportError(result);
        // Emitted even after an error, because some images may already have been restored.
        emit applied();
        return result;
    }
    for (QDoubleSpinBox* f : fields_)
        f->setValue(0);
    return apply();
}

std::string FineAdjustmentDialog::defaultNameOf(int index) const {
    const imagedata::ImageFile& image = stores_.images.store.at(index);
    return imagedata::defaultSaveName(image, stores_.images.types.slot(image.imageType()).name,
                                      stores_.settings.orb.amin, stores_.images.types.switches().e30m);
}

int FineAdjustmentDialog::save(bool szdd) {
    int written = 0;
    for (const int index : targets()) {
        // One dialog per image, each offering that image's own name, so that no save replaces another.
        const std::string path = chooseSavePath ? chooseSavePath(defaultNameOf(index)) : std::string();
        if (path.empty()) continue;
        const imagedata::ImageFile& image = stores_.images.store.at(index);
        int slot = -1;
        const std::uint8_t* rows = stores_.images.pixels.imagePixels(image, slot);
        // The image is written from its current pixels; a failed fetch counts as kErrNoMemory and
        // is reported like a write error.
        const int r = rows ? imagedata::saveImageFile(image, rows, path, szdd, &ui_) : platform::kErrNoMemory;
        stores_.images.pixels.release(slot);
        if (r == 1)
            ++written;
        else
            ui_.reportError(r);
    }
    return written;
}

void FineAdjustmentDialog::accept() {
    // OK closes the dialog only when every target was adjusted; on an error the dialog stays open
    // with the error reported.
    if (apply() != 1) return;
    QDialog::accept();
}

} // namespace nephow::display::ui
