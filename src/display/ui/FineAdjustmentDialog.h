// "地理位置微調整": shifts the frame of the shown coordinate-transformed image (or, with "全画種", of every
// type's image at the same time) against the map, or with Ctrl at opening resamples the pixels inside the
// unchanged frame; "保存" writes each adjusted image to an image data file of its own.
#pragma once

#include "display/DisplayStores.h"
#include "imagedata/FineAdjustment.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

namespace nephow::platform {
class UserInterface;
}
namespace nephow::shell {
class ShellState;
}

namespace nephow::display::ui {

class FineAdjustmentDialog : public QDialog {
    Q_OBJECT
public:
    // `stores`, `ui` and `shell` must outlive the dialog. `resampling`: Ctrl was held when the command
    // came. The save dialogs open where the shell's dialogs were last left (`shell`, when given).
    FineAdjustmentDialog(const DisplayStores& stores, platform::UserInterface& ui, bool resampling,
                         QWidget* parent = nullptr, shell::ShellState* shell = nullptr);

    // False when the shown image is none, not coordinate-transformed or a synthesized image; the dialog
    // then closes at once, and also when the resampling copy could not be had (-1 reported).
    bool usable() const { return usable_; }
    int exec() override;

    // The frame buttons of the resampling mode step the shown frame by -1 or +1, and a type chosen in
    // the "全画種" list is shown; the owner does both through the control panel.
    std::function<void(int delta)> stepFrame;
    std::function<void(int type)> showType;
    // The save dialog (kind 1): the chosen path for `defaultName`, empty when cancelled. Tests replace it.
    std::function<std::string(const std::string& defaultName)> chooseSavePath;

    // "適用": the fields' shifts applied to the shown image or, with "全画種", to every listed type's image.
    // Returns 1, or the first error (reported).
    int apply();
    // "初期": zero shifts (frame mode) or the saved pixels back (resampling mode).
    int restoreInitial();
    // "保存": each image "適用" works on, through a save dialog of its own; `szdd` (Ctrl) writes SZDD.
    // Returns the number of files written.
    int save(bool szdd);

    // The store indexes "適用" and "保存" work on now.
    std::vector<int> targets() const;
    // The types listed under "全画種": those with an image at the shown image's time.
    const std::vector<int>& listedTypes() const { return listed_; }

    QDoubleSpinBox* field(int i) const { return fields_[i]; } // 0 north, 1 south, 2 west, 3 east
    QCheckBox* allTypesBox() const { return allTypes_; }
    QListWidget* typeList() const { return typeList_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* initialButton() const { return initial_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* previousFrameButton() const { return previous_; }
    QPushButton* nextFrameButton() const { return next_; }

    void accept() override;

signals:
    // Images changed: the view must be drawn again.
    void applied();

private:
    int shownIndex() const;
    bool adjustable(int index) const;
    void fillTypeList();
    void updateTitle();
    int copyFor(int index); // takes the resampling copy of store image `index` when not taken yet
    std::string defaultNameOf(int index) const;

    DisplayStores stores_;
    platform::UserInterface& ui_;
    bool resampling_;
    bool usable_ = false;
    std::vector<int> listed_;
    std::map<imagedata::ImageFile*, imagedata::AdjustmentCopy> copies_; // resampling: the images as opened

    QDoubleSpinBox* fields_[4] = {};
    QCheckBox* allTypes_;
    QListWidget* typeList_;
    QPushButton* apply_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* initial_;
    QPushButton* save_;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
};

} // namespace nephow::display::ui
