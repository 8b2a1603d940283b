// "線色設定" and "日時表示": what the dialogs show from the settings and what "適用", "初期", OK and
// Cancel store.
#include "shell/ui/LineSettingsDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace nephow::shell;
using namespace nephow::shell::ui;

TEST(LineColourDialog, ApplyInitialOkAndCancel) {
    ShellSettings s;
    s.col.mapCol = Rgb{1, 2, 3};
    s.col.rngWid = 4;
    s.col.extWid = 12; // beyond the list, kept as it is
    {
        LineColourDialog d(s);
        // List 3 shows rngWid and list 5 shows extWid.
        EXPECT_EQ(d.widthList(3)->currentText(), "4");
        EXPECT_EQ(d.widthList(5)->currentText(), "12");
        QSignalSpy applied(&d, &LineColourDialog::applied);
        // Colour 0 edits grdCol and list 1 edits mapWid, as the checks after "適用" show.
        d.setColour(0, Rgb{9, 8, 7});
        d.widthList(1)->setCurrentIndex(d.widthList(1)->findText("3"));
        EXPECT_EQ(s.col.grdCol, (Rgb{0, 0, 192})) << "nothing is stored before 適用";
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        EXPECT_EQ(applied.count(), 1);
        EXPECT_EQ(s.col.grdCol, (Rgb{9, 8, 7}));
        EXPECT_EQ(s.col.mapWid, 3);
        EXPECT_EQ(s.col.mapCol, (Rgb{1, 2, 3}));
        // The unlisted width 12 survives "適用".
        EXPECT_EQ(s.col.extWid, 12);
        // "初期" shows the defaults; Cancel then keeps what "適用" stored.
        QTest::mouseClick(d.initialButton(), Qt::LeftButton);
        // "初期" changes only the edited copy, not s.
        EXPECT_EQ(d.edited().mapCol, ColSetup{}.mapCol);
        EXPECT_EQ(d.widthList(3)->currentText(), "1");
        // Cancel after "適用" keeps what "適用" already stored.
        d.reject();
        EXPECT_EQ(s.col.grdCol, (Rgb{9, 8, 7}));
    }
    {
        LineColourDialog d(s);
        QTest::mouseClick(d.initialButton(), Qt::LeftButton);
        d.accept();
        // OK after "初期" stores the full defaults.
        EXPECT_EQ(s.col, ColSetup{});
    }
}

TEST(DateStampDialog, CornerSizeColourAndContents) {
    struct Case {
        int dtm;
        int chosen; // -1: leave the buttons alone
        int stored;
    };
    // dtm -1 with no choice stays -1. Choosing 2 stores 2. dtm 3 is kept. Choosing 1 replaces 0.
    const Case cases[] = {{-1, -1, -1}, {-1, 2, 2}, {3, -1, 3}, {0, 1, 1}};
    for (const Case& c : cases) {
        ShellSettings s;
        s.orb.dtm = c.dtm;
        s.cst.dtmSiz = 14;
        DateStampDialog d(s);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(d.cornerButton(k)->isChecked(), k == c.dtm) << c.dtm << " " << k;
        EXPECT_EQ(d.sizeList()->currentText(), "14");
        if (c.chosen >= 0) d.cornerButton(c.chosen)->click();
        d.sizeList()->setCurrentIndex(d.sizeList()->findText("24"));
        d.satelliteBox()->setChecked(true);
        d.setColour(Rgb{5, 6, 7});
        // The spy is connected just before OK, so the count is that of OK alone.
        QSignalSpy applied(&d, &DateStampDialog::applied);
        d.accept();
        EXPECT_EQ(applied.count(), 1);
        EXPECT_EQ(s.orb.dtm, c.stored);
        EXPECT_EQ(s.cst.dtmSiz, 24);
        EXPECT_TRUE(s.cst.dtmSat);
        // dtmObs was never touched and stays off.
        EXPECT_FALSE(s.cst.dtmObs);
        EXPECT_EQ(s.cst.dtmCol, (Rgb{5, 6, 7}));
    }
    ShellSettings s;
    DateStampDialog d(s);
    d.satelliteBox()->setChecked(true);
    d.reject();
    EXPECT_FALSE(s.cst.dtmSat) << "Cancel stores nothing";
}
