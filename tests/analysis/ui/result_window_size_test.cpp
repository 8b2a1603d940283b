// "サイズ調整" of the result window: fixed to each document's size until it is on, then sized by the user,
// telling the new size, and back to the document's size when it goes off.
#include "analysis/ui/ResultWindow.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nephow::analysis;

TEST(ResultWindow, SizeAdjustmentLetsTheUserSizeTheWindow) {
    ResultDocument doc;
    doc.columns = 10;
    doc.rows = 3;
    doc.widthPixels = 420;
    doc.heightPixels = 310;
    nephow::analysis::ui::ResultWindow w;
    w.setDocument(doc);
    w.show();
    EXPECT_EQ(w.size(), QSize(420, 310));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed";

    QSignalSpy spy(&w, &nephow::analysis::ui::ResultWindow::resized);
    w.setResizable(true);
    EXPECT_TRUE(w.resizable());
    w.resize(640, 480);
    if (spy.count() == 0) spy.wait(2000);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toSize(), QSize(640, 480));
    // A document laid out for another size leaves the user's size as it is.
    doc.widthPixels = 300;
    doc.heightPixels = 200;
    w.setDocument(doc);
    EXPECT_EQ(w.size(), QSize(640, 480));
    EXPECT_EQ(w.picture().size(), QSize(640, 480));

    w.setResizable(false);
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    const int told = static_cast<int>(spy.count());
    w.resize(500, 500); // held by the fixed size, and not told
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(spy.count(), told);
}
