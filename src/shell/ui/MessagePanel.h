// The message panel along the bottom of the main window: two sunken fields, the image position under
// the mouse on the left and the operating hint on the right.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace nephow::shell::ui {

class MessagePanel : public QFrame {
    Q_OBJECT
public:
    explicit MessagePanel(QWidget* parent = nullptr);

    // The position text (`positionLabel`); an empty text clears the field.
    void setPosition(const QString& text);
    // Operating hint `n` (1..48); any other number clears the field.
    void setHint(int n);
    int hint() const { return hint_; }

    QLabel* positionField() const { return position_; }
    QLabel* hintField() const { return hintField_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeFields();
    int charWidth() const;

    QLabel* position_;
    QLabel* hintField_;
    int hint_ = 0;
};

} // namespace nephow::shell::ui
