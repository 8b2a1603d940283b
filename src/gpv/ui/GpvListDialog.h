// "GPVリスト": the runs of one model slot at a time, picked by the slot's radio button (greyed while the
// slot is empty), one line per run under the column heads "No.", "初期値日時", "間隔", "数", "北西端",
// "南東端". OK makes the selected run the one the slot shows. Opened for deletion, the cancel button reads
// "&Del" and removes the selected runs after a question, with the animation held around the removal.
#pragma once

#include "gpv/GpvText.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::gpv {
class GpvStore;
}

namespace nephow::gpv::ui {

// Asked before "&Del" removes runs.
inline constexpr const char* kDeleteRunsQuestion = "GPVデータを消去しますか";
// Where the columns begin, in average character widths; the last entry is where the line ends.
inline constexpr int kColumnStops[7] = {0, 6, 16, 25, 31, 37, 51};

class GpvListDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Select, Delete };

    // `store` and `ui` (asked before deleting) must outlive the dialog. The first slot holding runs is
    // shown.
    GpvListDialog(GpvStore& store, platform::UserInterface& ui, Mode mode, const TimeDisplay& time = {},
                  QWidget* owner = nullptr);

    QRadioButton* slotButton(int slot) const { return slotButtons_[static_cast<std::size_t>(slot)]; }
    QTreeWidget* list() const { return list_; }
    QPushButton* okButton() const { return ok_; }
    // "キャンセル", or "&Del" in the deletion mode.
    QPushButton* cancelButton() const { return cancel_; }
    Mode mode() const { return mode_; }

    // The model slot listed; -1 when every slot is empty.
    int shownSlot() const { return slot_; }
    void showSlot(int slot);
    // The indexes (into the slot's runs) of the selected lines, in ascending order.
    std::vector<int> selectedRuns() const;

    // Held around a deletion so that no frame is drawn from a run half removed; unset: nothing held.
    std::function<void()> pauseAnimation, resumeAnimation;

public slots:
    // The lines and the slot buttons anew from the store.
    void refill();

signals:
    // "&Del" removed runs from the store.
    void runsRemoved();
    // OK chose the run a slot shows.
    void runChosen(int slot, int index);

private:
    void deleteSelected();
    void accept() override;

    GpvStore& store_;
    platform::UserInterface& ui_;
    Mode mode_;
    TimeDisplay time_;
    int slot_ = -1;
    std::array<QRadioButton*, 4> slotButtons_{};
    QButtonGroup* slotGroup_;
    QTreeWidget* list_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace nephow::gpv::ui
