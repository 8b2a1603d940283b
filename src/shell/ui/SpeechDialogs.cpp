/*
 * Edits SpeechState through two dialogs, each run modally by its edit function, which reports
 * whether OK was pressed. The settings dialog reads its controls into a SpeechVoice with shown()
 * and writes one into them with setShown. "試聴" plays a sample with the shown voice without storing
 * it; OK stores it with setSpeechVoice, and cancelling or destroying the dialog stops a sample
 * still sounding. The dictionary dialog copies the words into a two-column table and lets rows be
 * added, edited and removed. On OK it rebuilds a dictionary from the non-blank rows, checks it,
 * saves it and only then replaces the state's dictionary.
 */
#include "shell/ui/SpeechDialogs.h"

#include "platform/Encoding.h"
#include "platform/qt/Text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <set>

namespace nephow::shell::ui {
namespace {

// Positive values get a plus sign; zero and negatives print as plain numbers, e.g. 5 → "+5", 0 →
// "0", -3 → "-3".
QString signedText(int v) {
    return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v);
}

QSlider* slider(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    // Ranges that start below zero (rate and pitch) step by 2 a page; the volume range, from 0,
    // steps by 10.
    s->setPageStep(lo < 0 ? 2 : 10);
    s->setMinimumWidth(200);
    return s;
}

// Gives the message for one word problem; None gives an empty text.
QString problemText(SpeechWordProblem p) {
    switch (p) {
    case SpeechWordProblem::EmptyWritten:
        return QStringLiteral("表記がありません");
    case SpeechWordProblem::EmptyReading:
        return QStringLiteral("読みがありません");
    case SpeechWordProblem::TooLong:
        return QStringLiteral("%1バイトを超えています").arg(kSpeechWordBytes);
    case SpeechWordProblem::BadCharacter:
        return QStringLiteral("使えない文字があります");
    case SpeechWordProblem::Duplicate:
        return QStringLiteral("同じ表記が前にあります");
    case SpeechWordProblem::None:
        break;
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// "音声設定"

SpeechSettingsDialog::SpeechSettingsDialog(SpeechState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("speechSettingsDialog"));
    setWindowTitle(QStringLiteral("音声設定"));
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("音声エンジン"), this), row, 0);
    // Without an engine, or when its name is empty, the label reads "(なし)".
    const std::string engine = state_.engine ? state_.engine->engineName() : std::string();
    engine_ = new QLabel(engine.empty() ? QStringLiteral("(なし)") : QString::fromStdString(engine), this);
    engine_->setObjectName(QStringLiteral("engineLabel"));
    grid->addWidget(engine_, row++, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("声"), this), row, 0);
    voice_ = new QComboBox(this);
    voice_->setObjectName(QStringLiteral("voiceList"));
    // "標準" carries empty data and stands for the default voice. Each engine voice is added once; a
    // repeated name is skipped because its data is already in the list.
    voice_->addItem(QStringLiteral("標準"), QString());
    if (state_.engine)
        for (const std::string& v : state_.engine->voices())
            if (voice_->findData(QString::fromStdString(v)) < 0)
                voice_->addItem(QString::fromStdString(v), QString::fromStdString(v));
    grid->addWidget(voice_, row++, 1, 1, 2);

    // Each row puts the label in column 0, the slider in column 1 and a value label, wide enough
    // for "+100" plus 4 px, in column 2, then moves row down.
    const auto sliderRow = [&](const QString& label, QSlider* s, QLabel*& value) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(s, row, 1);
        value = new QLabel(this);
        value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("+100")) + 4);
        grid->addWidget(value, row++, 2);
    };
    rate_ = slider(this, "rateSlider", platform::kSpeechStepMin, platform::kSpeechStepMax);
    pitch_ = slider(this, "pitchSlider", platform::kSpeechStepMin, platform::kSpeechStepMax);
    volume_ = slider(this, "volumeSlider", 0, platform::kSpeechVolumeMax);
    sliderRow(QStringLiteral("速さ"), rate_, rateValue_);
    sliderRow(QStringLiteral("高さ"), pitch_, pitchValue_);
    sliderRow(QStringLiteral("音量"), volume_, volumeValue_);
    rateValue_->setObjectName(QStringLiteral("rateValue"));
    pitchValue_->setObjectName(QStringLiteral("pitchValue"));
    volumeValue_->setObjectName(QStringLiteral("volumeValue"));
    // The value labels follow the sliders. setShown also sets them directly, because setValue
    // emits nothing when the value does not change.
    connect(rate_, &QSlider::valueChanged, this, [this](int v) { rateValue_->setText(signedText(v)); });
    connect(pitch_, &QSlider::valueChanged, this, [this](int v) { pitchValue_->setText(signedText(v)); });
    connect(volume_, &QSlider::valueChanged, this,
            [this](int v) { volumeValue_->setText(QString::number(v)); });

    try_ = new QPushButton(QStringLiteral("試聴"), this);
    try_->setObjectName(QStringLiteral("tryButton"));
    // The button's state is decided once, from speechAvailable when the dialog is built.
    try_->setEnabled(speechAvailable(state_));
    connect(try_, &QPushButton::clicked, this, &SpeechSettingsDialog::trySample);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    defaults_ = new QPushButton(QStringLiteral("初期"), this);
    defaults_->setObjectName(QStringLiteral("defaultsButton"));
    // Shows a default SpeechVoice in the controls; it is stored only if OK follows.
    connect(defaults_, &QPushButton::clicked, this, [this] { setShown(platform::SpeechVoice{}); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(try_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(defaults_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);
    setShown(state_.voice);
}

SpeechSettingsDialog::~SpeechSettingsDialog() {
    // A sample still sounding is not the user's text: it ends with the dialog.
    if (tried_) stopSpeech(state_);
}

platform::SpeechVoice SpeechSettingsDialog::shown() const {
    platform::SpeechVoice v;
    // "標準" yields an empty voice name.
    v.voice = voice_->currentData().toString().toStdString();
    v.rate = rate_->value();
    v.pitch = pitch_->value();
    v.volume = volume_->value();
    return v;
}

void SpeechSettingsDialog::setShown(const platform::SpeechVoice& v) {
    int at = voice_->findData(QString::fromStdString(v.voice));
    if (at < 0 && !v.voice.empty()) {
        // A voice of the settings the engine does not list (another engine's): kept on view, not lost.
        voice_->addItem(QString::fromStdString(v.voice), QString::fromStdString(v.voice));
        at = voice_->count() - 1;
    }
    // A voice not found falls back to index 0, "標準".
    voice_->setCurrentIndex(std::max(0, at));
    // setValue clamps each value to its slider's range, so shown() returns clamped figures.
    rate_->setValue(v.rate);
    pitch_->setValue(v.pitch);
    volume_->setValue(v.volume);
    rateValue_->setText(signedText(rate_->value()));
    pitchValue_->setText(signedText(pitch_->value()));
    volumeValue_->setText(QString::number(volume_->value()));
}

void SpeechSettingsDialog::trySample() {
    // The sample text is converted from UTF-8 to CP932. tried_ is true only when trySpeechVoice
    // returns 1, and it decides whether a close stops speech.
    tried_ = trySpeechVoice(state_, shown(), platform::utf8ToCp932(kSpeechSample)) == 1;
}

void SpeechSettingsDialog::accept() {
    // The shown voice is stored before closing; cancel stores nothing.
    setSpeechVoice(state_, shown());
    QDialog::accept();
}

void SpeechSettingsDialog::reject() {
    if (tried_) stopSpeech(state_);
    // Clearing tried_ keeps the destructor from stopping speech a second time.
    tried_ = false;
    QDialog::reject();
}

bool editSpeechSettings(SpeechState& state, QWidget* parent) {
    SpeechSettingsDialog d(state, parent);
    return d.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------------------------
// "音声辞書"

SpeechDictionaryDialog::SpeechDictionaryDialog(SpeechState& state, platform::UserInterface* ui,
                                               QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui) {
    setObjectName(QStringLiteral("speechDictionaryDialog"));
    setWindowTitle(QStringLiteral("音声辞書"));
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("wordTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("表記"), QStringLiteral("読み")});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setMinimumSize(420, 260);
    // Words become rows in dictionary order, each text converted from CP932.
    for (const SpeechWord& w : state_.dictionary.words) {
        const int r = table_->rowCount();
        table_->insertRow(r);
        table_->setItem(r, 0, new QTableWidgetItem(platform::fromCp932(w.written)));
        table_->setItem(r, 1, new QTableWidgetItem(platform::fromCp932(w.reading)));
    }
    add_ = new QPushButton(QStringLiteral("追加"), this);
    add_->setObjectName(QStringLiteral("addButton"));
    edit_ = new QPushButton(QStringLiteral("変更"), this);
    edit_->setObjectName(QStringLiteral("editButton"));
    remove_ = new QPushButton(QStringLiteral("削除"), this);
    remove_->setObjectName(QStringLiteral("removeButton"));
    connect(add_, &QPushButton::clicked, this, &SpeechDictionaryDialog::addWord);
    connect(edit_, &QPushButton::clicked, this, &SpeechDictionaryDialog::editWord);
    connect(remove_, &QPushButton::clicked, this, &SpeechDictionaryDialog::removeWords);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(add_);
    side->addWidget(edit_);
    side->addWidget(remove_);
    side->addStretch(1);
    side->addWidget(ok);
    side->addWidget(cancel);
    auto* row = new QHBoxLayout(this);
    row->addWidget(table_, 1);
    row->addLayout(side);
}

// Appends a row with empty items in both columns and starts editing its written column.
void SpeechDictionaryDialog::addWord() {
    const int r = table_->rowCount();
    table_->insertRow(r);
    table_->setItem(r, 0, new QTableWidgetItem);
    table_->setItem(r, 1, new QTableWidgetItem);
    table_->setCurrentCell(r, 0);
    table_->editItem(table_->item(r, 0));
}

void SpeechDictionaryDialog::editWord() {
    const int r = table_->currentRow();
    if (r < 0) return;
    // Without a current column, editing starts in column 0; a missing item is created first so
    // there is something to edit.
    const int c = std::max(0, table_->currentColumn());
    if (!table_->item(r, c)) table_->setItem(r, c, new QTableWidgetItem);
    table_->editItem(table_->item(r, c));
}

void SpeechDictionaryDialog::removeWords() {
    // Rows are removed in descending order, so removing one does not shift those still to come;
    // several selected cells of one row count once. Without a selection, the current row is
    // removed.
    std::set<int, std::greater<>> rows;
    for (const QTableWidgetItem* item : table_->selectedItems())
        rows.insert(item->row());
    if (rows.empty() && table_->currentRow() >= 0) rows.insert(table_->currentRow());
    for (const int r : rows)
        table_->removeRow(r);
}

// Trimmed cells are read, and a missing item counts as empty. Blank rows are skipped, so word
// indices can fall behind row numbers. lostRow receives the first row whose text could not be
// converted to CP932, or -1; that word is still appended.
SpeechDictionary SpeechDictionaryDialog::edited(int* lostRow) const {
    SpeechDictionary d;
    if (lostRow) *lostRow = -1;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const auto text = [&](int c) {
            const QTableWidgetItem* item = table_->item(r, c);
            return item ? item->text().trimmed() : QString();
        };
        const QString written = text(0), reading = text(1);
        if (written.isEmpty() && reading.isEmpty()) continue;
        bool ok1 = true, ok2 = true;
        SpeechWord w{platform::utf8ToCp932(written.toStdString(), &ok1),
                     platform::utf8ToCp932(reading.toStdString(), &ok2)};
        if ((!ok1 || !ok2) && lostRow && *lostRow < 0) *lostRow = r;
        d.words.push_back(std::move(w));
    }
    return d;
}

void SpeechDictionaryDialog::accept() {
    int lost = -1;
    const SpeechDictionary d = edited(&lost);
    // Rows as the user sees them: the blank ones were passed over.
    const auto rowOf = [this](std::size_t index) {
        std::size_t k = 0;
        // Counts non-blank rows with the same rule as edited to map a word index back to its row.
        // With row 0 blank and rows 1 and 2 filled, word 1 is row 2, reported as "3行目".
        for (int r = 0; r < table_->rowCount(); ++r) {
            const QTableWidgetItem* a = table_->item(r, 0);
            const QTableWidgetItem* b = table_->item(r, 1);
            if ((!a || a->text().trimmed().isEmpty()) && (!b || b->text().trimmed().isEmpty())) continue;
            if (k++ == index) return r;
        }
        return -1;
    };
    // Conversion failures are reported before word problems, with the 1-based row selected.
    if (lost >= 0) {
        table_->selectRow(lost);
        tell(QStringLiteral("%1行目: シフトJISで表せない文字があります").arg(lost + 1));
        return;
    }
    // Only the first problem, in word order, is reported, and the dialog stays open.
    for (std::size_t i = 0; i < d.words.size(); ++i) {
        const SpeechWordProblem p = d.problem(i);
        if (p == SpeechWordProblem::None) continue;
        const int r = rowOf(i);
        table_->selectRow(r);
        tell(QStringLiteral("%1行目: %2").arg(r + 1).arg(problemText(p)));
        return;
    }
    // With no dictionary path, the dictionary is replaced in memory only. A failed save leaves the
    // dialog open and the state unchanged.
    if (!state_.dictionaryPath.empty() && !saveSpeechDictionary(state_.dictionaryPath, d, ui_)) {
        tell(QStringLiteral("音声辞書を保存できません\n%1")
                 .arg(QString::fromLocal8Bit(state_.dictionaryPath.c_str())));
        return;
    }
    state_.dictionary = d;
    QDialog::accept();
}

void SpeechDictionaryDialog::tell(const QString& text) {
    // A warn callback, when set, takes the place of the message box.
    if (warn)
        warn(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

bool editSpeechDictionary(SpeechState& state, platform::UserInterface* ui, QWidget* parent) {
    // ui is passed through to saveSpeechDictionary when OK saves.
    SpeechDictionaryDialog d(state, ui, parent);
    return d.exec() == QDialog::Accepted;
}

} // namespace nephow::shell::ui
