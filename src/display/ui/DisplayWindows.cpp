/*
 * Builds the image display inside the main window: one controller for the view, the control panel
 * inserted into the window's control panel area, and three context-menu commands on the view. When
 * no user interface is passed, a Qt one is created and kept in ownUi_ for as long as these windows
 * live. All three menu commands go through the grey-scale panel's enhancement dialog, which opens
 * the tone editor and the mix dialog. The constructor ends by having the controller follow the
 * store, so the first image is shown at once.
 */
#include "display/ui/DisplayWindows.h"

#include "display/Enhancement.h"
#include "display/ui/EnhancementDialog.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/ui/MainWindow.h"

#include <QAction>
#include <QVBoxLayout>

namespace nephow::display::ui {

DisplayWindows::DisplayWindows(const DisplayStores& stores, shell::ui::MainWindow& window,
                               platform::UserInterface* ui)
    : QObject(&window) {
    // The panel below is given *ui, so an interface made here must live as long as the panel;
    // ownUi_ keeps it.
    if (ui == nullptr) {
        ownUi_ = std::make_unique<platform::QtUserInterface>(&window);
        ui = ownUi_.get();
    }
    // The time label's zone: "TZ" when it is set, else JST.
    stores.animation.zone = localZoneFromEnvironment();
    shell::ui::ImageView* view = window.imageView();
    // Parented to this object, so Qt deletes the controller along with the windows.
    controller_ = new DisplayController(stores, view, this);
    QWidget* panelHost = window.controlPanel();
    // When the host has no vertical layout, one is made with a trailing stretch; inserting the
    // panel at index 0 then keeps it above that stretch.
    auto* layout = qobject_cast<QVBoxLayout*>(panelHost->layout());
    if (layout == nullptr) {
        layout = new QVBoxLayout(panelHost);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addStretch(1);
    }
    panel_ = new ControlPanel(stores, *controller_, *ui, panelHost);
    // The panel takes the width the control panel has: the view keeps the size the window was made for.
    panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->insertWidget(0, panel_);

    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action is parented to the view and appears through the ActionsContextMenu policy set
    // above; the object name lets it be found by name.
    auto add = [&](const char* text, const char* name, void (DisplayWindows::*slot)()) {
        auto* a = new QAction(QString::fromUtf8(text), view);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        view->addAction(a);
    };
    add("強調設定(&E)", "enhancementAction", &DisplayWindows::openEnhancementDialog);
    add("階調編集(&T)", "toneAction", &DisplayWindows::openToneEditor);
    add("画像合成設定(&M)", "mixAction", &DisplayWindows::openMixDialog);
    // Called last, once the panel exists, so the first repaint and the storeFollowed signal reach
    // a complete panel.
    controller_->storeChanged();
}

DisplayWindows::~DisplayWindows() = default;

void DisplayWindows::openEnhancementDialog() {
    greyScalePanel().openEnhancementDialog();
}

void DisplayWindows::openToneEditor() {
    // The table of the mode in use, else the first.
    const int type = controller_->shownType();
    // With nothing shown the mode is grey; an Ext mode opens its own tone table (mode minus
    // kModeExt0), every other mode opens table 0.
    const int mode = type >= 0 ? controller_->stores().enhancement.slot(type).mode : kModeGrey;
    greyScalePanel().openEnhancementDialog()->openToneEditor(isExtMode(mode) ? mode - kModeExt0 : 0);
}

void DisplayWindows::openMixDialog() {
    greyScalePanel().openEnhancementDialog()->openMixDialog();
}

} // namespace nephow::display::ui
