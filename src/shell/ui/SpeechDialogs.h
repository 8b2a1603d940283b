// The two speech dialogs of the explanation window's menu. "音声設定": the engine in use, its voice, the
// rate, pitch and volume with their values, "試聴" speaking a short sample with the values shown, OK,
// "ｷｬﾝｾﾙ" (nothing changes) and "初期" (the defaults shown, kept only with OK). "音声辞書": the words read
// differently ("表記" written form, "読み" reading), "追加", "変更", "削除", OK saving the dictionary file,
// "ｷｬﾝｾﾙ".
#pragma once

#include "platform/SpeechVoice.h"
#include "shell/Speech.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell::ui {

// The sentence "試聴" speaks.
inline constexpr const char* kSpeechSample = "これは音声の試聴です。明日は晴れるでしょう。"; // UTF-8

class SpeechSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpeechSettingsDialog(SpeechState& state, QWidget* parent = nullptr);
    ~SpeechSettingsDialog() override;

    // The values the controls show.
    platform::SpeechVoice shown() const;
    void setShown(const platform::SpeechVoice& v);

    QLabel* engineLabel() const { return engine_; }
    QComboBox* voiceList() const { return voice_; }
    QSlider* rateSlider() const { return rate_; }
    QSlider* pitchSlider() const { return pitch_; }
    QSlider* volumeSlider() const { return volume_; }
    QLabel* rateValue() const { return rateValue_; }
    QPushButton* tryButton() const { return try_; }
    QPushButton* defaultsButton() const { return defaults_; }

    void accept() override;
    void reject() override;

private:
    void trySample();

    SpeechState& state_;
    QLabel* engine_ = nullptr;
    QComboBox* voice_ = nullptr;
    QSlider *rate_ = nullptr, *pitch_ = nullptr, *volume_ = nullptr;
    QLabel *rateValue_ = nullptr, *pitchValue_ = nullptr, *volumeValue_ = nullptr;
    QPushButton* try_ = nullptr;
    QPushButton* defaults_ = nullptr;
    bool tried_ = false;
};

class SpeechDictionaryDialog : public QDialog {
    Q_OBJECT
public:
    // `ui` (may be null) asks whether to retry a failed save.
    SpeechDictionaryDialog(SpeechState& state, platform::UserInterface* ui, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* removeButton() const { return remove_; }

    // A new row (its written form being edited), or the selected row's written form edited, or the
    // selected rows removed.
    void addWord();
    void editWord();
    void removeWords();
    // The table as a dictionary (rows left blank are passed over); `lost` is set when a character has no
    // CP932 code.
    SpeechDictionary edited(int* lostRow = nullptr) const;

    // Checks every row, saves the file and puts the words in force; a row that cannot be kept is named
    // (and selected) and the dialog stays open.
    void accept() override;

    // Tells the user why OK did not close the dialog. Unset: a message box.
    std::function<void(const QString&)> warn;

private:
    void tell(const QString& text);

    SpeechState& state_;
    platform::UserInterface* ui_;
    QTableWidget* table_ = nullptr;
    QPushButton *add_ = nullptr, *edit_ = nullptr, *remove_ = nullptr;
};

// Open the dialogs modally; true when closed with OK.
bool editSpeechSettings(SpeechState& state, QWidget* parent);
bool editSpeechDictionary(SpeechState& state, platform::UserInterface* ui, QWidget* parent);

} // namespace nephow::shell::ui
