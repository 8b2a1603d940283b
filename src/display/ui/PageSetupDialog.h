// "ページ設定": the page margins ("PRN_SETUP") in millimetres or inches, driven by
// output::PageSetupValues. OK refuses a value outside 0 .. limit with -11 and stays open; otherwise it
// stores the margins in hundredths of a millimetre. The unit chosen is kept in the caller's variable
// (the workbench keeps it until the program ends).
#pragma once

#include "display/output/PrintLayout.h"

#include <QDialog>
#include <QDoubleSpinBox>

#include <array>

class QPushButton;
class QRadioButton;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::display::ui {

// A margin field: shows the value of its field of the page setup values as they format it, passes what
// is typed on unchecked (OK checks), and steps as the values step.
class MarginField : public QDoubleSpinBox {
    Q_OBJECT
public:
    MarginField(output::PageSetupValues& values, output::PageSetupValues::Field field, QWidget* parent);
    // Shows the field's value again (after a unit switch or "初期").
    void reload();
    void stepBy(int steps) override;
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    output::PageSetupValues& values_;
    output::PageSetupValues::Field field_;
    bool loading_ = false;
};

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    // `margins`, `unit` and `ui` must outlive the dialog.
    PageSetupDialog(shell::PrnSetup& margins, output::MarginUnit& unit, platform::UserInterface& ui,
                    QWidget* parent = nullptr);

    const output::PageSetupValues& values() const { return values_; }
    QRadioButton* mmButton() const { return mm_; }
    QRadioButton* inchButton() const { return inch_; }
    MarginField* field(output::PageSetupValues::Field f) const { return fields_[f]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* initialButton() const { return initial_; }

    void accept() override;

private:
    void switchUnit(output::MarginUnit unit);
    void reloadFields();

    shell::PrnSetup& margins_;
    output::MarginUnit& unit_;
    platform::UserInterface& ui_;
    output::PageSetupValues values_;
    QRadioButton* mm_;
    QRadioButton* inch_;
    std::array<MarginField*, output::PageSetupValues::kFields> fields_{};
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* initial_;
};

} // namespace nephow::display::ui
