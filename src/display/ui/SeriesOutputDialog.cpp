/*
 * Builds the series output window on top of OperationDialog: the headline with the frame count,
 * the overview check box and the extension list, with the extension offered first preselected.
 * Once the series starts, both choices are locked, and the caller reads the chosen extension and
 * check box through the accessors.
 */
#include "display/ui/SeriesOutputDialog.h"

#include "display/output/SeriesOutput.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace nephow::display::ui {

SeriesOutputDialog::SeriesOutputDialog(platform::QtUserInterface& base, int frames, int extension,
                                       QWidget* owner)
    : OperationDialog(base, QStringLiteral("seriesOutputDialog"), tr("ﾋﾞｯﾄﾏｯﾌﾟ出力"),
                      tr("%1 件のＯＲＢデータをﾋﾞｯﾄﾏｯﾌﾟ出力します.").arg(frames), owner) {
    // The overview window's picture; this build has no overview window, so the box only says so.
    overview_ = new QCheckBox(tr("&Bird"), this);
    overview_->setObjectName(QStringLiteral("overview"));
    extensions_ = new QComboBox(this);
    extensions_->setObjectName(QStringLiteral("extensions"));
    for (const char* e : output::kSeriesExtensions)
        extensions_->addItem(QString::fromLatin1(e));
    // An out-of-range index is clamped into the list: with four entries, 9 becomes 3 and -1
    // becomes 0.
    extensions_->setCurrentIndex(std::clamp(extension, 0, extensions_->count() - 1));
    placeControls({overview_, extensions_});
}

void SeriesOutputDialog::starting() {
    // Locking both controls keeps the extension and the check box fixed for the whole series.
    overview_->setEnabled(false);
    extensions_->setEnabled(false);
}

int SeriesOutputDialog::extensionIndex() const {
    return extensions_->currentIndex();
}

std::string SeriesOutputDialog::extension() const {
    return extensions_->currentText().toStdString();
}

bool SeriesOutputDialog::overviewChecked() const {
    return overview_->isChecked();
}

} // namespace nephow::display::ui
