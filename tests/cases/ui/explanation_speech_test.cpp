// "画像解説" and the speech dialogs of its menu, with the real synthesizer program writing WAV files: the
// Ctrl+S item opens "音声設定", whose values are in force after OK (and in the settings file the program
// saves), and change nothing after "ｷｬﾝｾﾙ"; the Ctrl+D item opens "音声辞書", whose words are saved in CP932
// and read into what is spoken; the window's place, text size, mark group and automatic speech come back
// after a restart, and a place off every screen gives the first placement below the main window.
#include "cases/ui/ExplanationWindow.h"
#include "platform/Encoding.h"
#include "platform/qt/SpeechEngines.h"
#include "shell/ShellState.h"
#include "shell/SpeechSettings.h"
#include "shell/ui/SpeechDialogs.h"
#include "support/SettingsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace nephow::cases::ui {
namespace {

using shell::testing::readBytes;
using shell::testing::writeBytes;

std::string cp(const std::string& utf8) {
    return platform::utf8ToCp932(utf8);
}

// Acts on the next modal dialog of type T as soon as it shows (the caller then opens it).
template <class T> void whenModal(std::function<void(T*)> act, bool& seen) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act, &seen] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        seen = true;
        act(d);
    });
    timer->start();
}

// The window's menu item with the shortcut Ctrl+`key`.
QAction* shortcutItem(QWidget& window, Qt::Key key) {
    for (QAction* a : window.actions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | key)) return a;
    ADD_FAILURE() << "no item with that shortcut";
    static QAction none;
    return &none;
}

class ExplanationSpeech : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(dir.file("CASE.ATC"),
                   cp("[TITLE]\r\n音声の事例\r\n[IMAGE]\r\n1 IR\r\n2026.12.12.06.00Z IR00.IR\r\n"
                      "[TEXT]\r\n気象の概要です\r\n<<2026.12.12.06.00Z>>\r\n六時\r\n<<TEXT_END>>\r\n"));
        ASSERT_EQ(session.open(dir.file("CASE.ATC")), 1);
        sh.speech.makeEngine = [this] {
            platform::ProcessSpeechOptions o;
            o.wavFile = QString::fromStdString(dir.file("out.wav"));
            return std::make_unique<platform::ProcessSpeech>(o);
        };
        ASSERT_TRUE(shell::startSpeech(sh.speech));
        shell::loadSpeechDictionary(sh.speech, dir.file("SPEECH.DIC"));
        setSpeechHooks(hooks, sh.speech, nullptr);
    }

    // The window over the case, shown and active so that its shortcuts work.
    std::unique_ptr<ExplanationWindow> openWindow() {
        auto w = std::make_unique<ExplanationWindow>(session, hooks, nullptr);
        w->presentCase();
        w->followFrame(std::nullopt, true); // the summary
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    nephow::testing::TempFolder dir;
    CaseSession session;
    shell::ShellState sh;
    ExplanationHooks hooks;
};

TEST_F(ExplanationSpeech, SettingsDialogFromCtrlSTakesEffectAndIsSaved) {
    auto w = openWindow();
    bool seen = false;
    whenModal<shell::ui::SpeechSettingsDialog>(
        [this](shell::ui::SpeechSettingsDialog* d) {
            EXPECT_EQ(d->engineLabel()->text(), QStringLiteral("espeak-ng"));
            const int f3 = d->voiceList()->findData(QStringLiteral("ja+f3"));
            ASSERT_GE(f3, 0) << "the Japanese voice's variants are offered";
            d->voiceList()->setCurrentIndex(f3);
            d->rateSlider()->setValue(7);
            d->pitchSlider()->setValue(-3);
            d->volumeSlider()->setValue(55);
            EXPECT_EQ(d->rateValue()->text(), QStringLiteral("+7"));
            // "試聴" speaks the sample with the values shown into the engine's file.
            std::filesystem::remove(dir.file("out.wav"));
            d->tryButton()->click();
            EXPECT_TRUE(QTest::qWaitFor([this] { return !shell::speaking(sh.speech); }, 60000));
            EXPECT_GT(std::filesystem::file_size(dir.file("out.wav")), 1000u);
            EXPECT_EQ(sh.speech.voice, platform::SpeechVoice{}) << "a try is not a choice";
            d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        },
        seen);
    shortcutItem(*w, Qt::Key_S)->trigger();
    ASSERT_TRUE(seen);
    const platform::SpeechVoice chosen{"ja+f3", 7, -3, 55};
    EXPECT_EQ(sh.speech.voice, chosen);
    EXPECT_EQ(sh.speech.engine->voice(), chosen);

    // "初期" then "ｷｬﾝｾﾙ": nothing changes.
    seen = false;
    whenModal<shell::ui::SpeechSettingsDialog>(
        [](shell::ui::SpeechSettingsDialog* d) {
            EXPECT_EQ(d->rateSlider()->value(), 7) << "the dialog opens on the values in force";
            d->defaultsButton()->click();
            EXPECT_EQ(d->rateSlider()->value(), 0);
            EXPECT_EQ(d->volumeSlider()->value(), 100);
            EXPECT_EQ(d->voiceList()->currentIndex(), 0);
            d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        },
        seen);
    shortcutItem(*w, Qt::Key_S)->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(sh.speech.voice, chosen);
    EXPECT_EQ(sh.speech.engine->voice(), chosen);

    // The program's save writes them; a restart reads them back.
    const std::string ini = dir.file("NEPHOW.INI");
    ASSERT_TRUE(sh.settingsFile.saveSettings(ini, true, nullptr));
    const std::string bytes = readBytes(ini);
    EXPECT_NE(bytes.find("[SPC_SETUP]\r\nVoice=ja+f3\r\nRate=7\r\nPitch=-3\r\nVolume=55\r\n"),
              std::string::npos);
    shell::ShellState restarted;
    ASSERT_NE(restarted.settingsFile.readSettings(ini, false, 0, 0), shell::LoadResult::Failed);
    EXPECT_EQ(restarted.speech.voice, chosen);
}

TEST_F(ExplanationSpeech, DictionaryDialogFromCtrlDSavesTheWordsInForce) {
    auto w = openWindow();
    bool seen = false;
    whenModal<shell::ui::SpeechDictionaryDialog>(
        [](shell::ui::SpeechDictionaryDialog* d) {
            EXPECT_EQ(d->table()->rowCount(), 0);
            d->addButton()->click();
            d->addButton()->click();
            QTableWidget* t = d->table();
            ASSERT_EQ(t->rowCount(), 2);
            t->item(0, 0)->setText(QStringLiteral("気象"));
            t->item(0, 1)->setText(QStringLiteral("てんき"));
            t->item(1, 0)->setText(QStringLiteral("ソ表"));
            t->item(1, 1)->setText(QStringLiteral("そひょう"));
            d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        },
        seen);
    shortcutItem(*w, Qt::Key_D)->trigger();
    ASSERT_TRUE(seen);
    const std::vector<shell::SpeechWord> words{{cp("気象"), cp("てんき")}, {cp("ソ表"), cp("そひょう")}};
    EXPECT_EQ(sh.speech.dictionary.words, words);
    EXPECT_EQ(readBytes(dir.file("SPEECH.DIC")), cp("気象\tてんき\r\nソ表\tそひょう\r\n"));

    // A row that cannot be kept is named and the dialog stays; "ｷｬﾝｾﾙ" then changes nothing.
    seen = false;
    QStringList told;
    whenModal<shell::ui::SpeechDictionaryDialog>(
        [&told](shell::ui::SpeechDictionaryDialog* d) {
            d->warn = [&told](const QString& t) { told << t; };
            ASSERT_EQ(d->table()->rowCount(), 2);
            d->table()->selectRow(0);
            d->removeButton()->click();
            d->addButton()->click();
            d->table()->item(1, 0)->setText(QStringLiteral("雲"));
            d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
            EXPECT_TRUE(d->isVisible());
            d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        },
        seen);
    shortcutItem(*w, Qt::Key_D)->trigger();
    ASSERT_TRUE(seen);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("2行目: 読みがありません"));
    EXPECT_EQ(sh.speech.dictionary.words, words);
    EXPECT_EQ(readBytes(dir.file("SPEECH.DIC")), cp("気象\tてんき\r\nソ表\tそひょう\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("SPEECH.DI$"))) << "nothing saved a second time";

    // "音声" reads the block through the words.
    std::filesystem::remove(dir.file("out.wav"));
    w->findChild<QPushButton*>(QStringLiteral("voiceButton"))->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !shell::speaking(sh.speech); }, 60000));
    const std::string read = readBytes(dir.file("out.wav"));
    sh.speech.dictionary = {};
    ASSERT_EQ(shell::speakText(sh.speech, cp("てんきの概要です\r\n")), 1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !shell::speaking(sh.speech); }, 60000));
    EXPECT_GT(read.size(), 1000u);
    EXPECT_EQ(read, readBytes(dir.file("out.wav")));
}

TEST_F(ExplanationSpeech, PlaceSizeGroupAndTalkComeBackAfterARestart) {
    ExplanationSettings settings;
    shell::SettingsRegistry registry;
    registerExplanationSettings(settings, registry);
    {
        ExplanationWindow w(session, hooks, nullptr, nullptr, &settings);
        w.presentCase();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.resize(700, 260);
        w.move(150, 160);
        QTRY_COMPARE(w.pos(), QPoint(150, 160));
        auto* size = w.findChild<QComboBox*>(QStringLiteral("sizeBox"));
        const int at16 = size->findData(16);
        size->setCurrentIndex(at16);
        emit size->activated(at16);
        w.findChild<QSpinBox*>(QStringLiteral("groupSpin"))->setValue(4);
        w.findChild<QAction*>(QStringLiteral("talkItem"))->setChecked(true);
        w.close();
    }
    shell::ProfileFile saved;
    registry.exchangeOwners(saved, true, false);

    // The restart: new settings read from what was saved, a new window.
    ExplanationSettings read;
    shell::SettingsRegistry again;
    registerExplanationSettings(read, again);
    shell::ProfileFile reread(saved.bytes());
    again.exchangeOwners(reread, false, false);
    {
        ExplanationWindow w(session, hooks, nullptr, nullptr, &read);
        w.presentCase();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.pos(), QPoint(150, 160));
        EXPECT_EQ(w.size(), QSize(700, 260));
        EXPECT_EQ(w.state().fontSize, 16);
        EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("sizeBox"))->currentData().toInt(), 16);
        EXPECT_EQ(w.state().group, 4);
        EXPECT_EQ(w.findChild<QSpinBox*>(QStringLiteral("groupSpin"))->value(), 4);
        EXPECT_TRUE(w.state().talk);
        EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("talkItem"))->isChecked());
    }

    // A case's own FONT and TALK go before the user's last choice.
    writeBytes(dir.file("OWN.ATC"),
               cp("[TITLE]\r\n文字の事例\r\n[INIT]\r\nFONT=20\r\nTALK=OFF\r\n[IMAGE]\r\n1 IR\r\n"
                  "2026.12.12.06.00Z "
                  "IR00.IR\r\n[TEXT]\r\n概要\r\n<<2026.12.12.06.00Z>>\r\n六時\r\n<<TEXT_END>>\r\n"));
    CaseSession own;
    ASSERT_EQ(own.open(dir.file("OWN.ATC")), 1);
    {
        ExplanationWindow w(own, hooks, nullptr, nullptr, &read);
        w.presentCase();
        EXPECT_EQ(w.state().fontSize, 20);
        EXPECT_FALSE(w.state().talk);
        EXPECT_EQ(w.state().group, 4);
        w.close();
    }

    // A place on no screen now: the first placement, below the main window at its left edge.
    QWidget main;
    main.setGeometry(100, 100, 800, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    read.place.box = {9000, 9000, 700, 260};
    ExplanationWindow w(session, hooks, &main, nullptr, &read);
    w.presentCase();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.pos().y(), main.frameGeometry().bottom() + 1);
    EXPECT_EQ(w.pos().x(), main.frameGeometry().left());
    EXPECT_NE(w.size(), QSize(700, 260));
}

} // namespace
} // namespace nephow::cases::ui
