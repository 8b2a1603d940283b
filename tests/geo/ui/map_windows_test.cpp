// The map windows driven through their widgets: the map elements dialog with its load items, the map line
// styles and the line style dialog, and the panel's map and grid switches.
#include "support/MapFixtures.h"
#include "support/TempFolder.h"

#include "geo/MapData.h"
#include "geo/MapOverlay.h"
#include "geo/ui/MapElementsDialog.h"
#include "geo/ui/MapGridSwitches.h"
#include "geo/ui/MapLineStyleDialog.h"
#include "geo/ui/ModifierCheckBox.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace geo = nephow::geo;
namespace shell = nephow::shell;
namespace platform = nephow::platform;
namespace workbench = nephow::workbench;
using geo::LineStyle;
using geo::StyledElement;
using geo::ui::MapElementsDialog;
using geo::ui::MapGridSwitches;
using geo::ui::MapLineStyleDialog;

namespace {

std::shared_ptr<const geo::MapData> mapOf(bool elementCoded) {
    auto m = std::make_shared<geo::MapData>();
    m->elementCoded = elementCoded;
    return m;
}

std::shared_ptr<const geo::PlaceNames> somePlaces() {
    return std::make_shared<const geo::PlaceNames>(geo::PlaceNames{{1, 10, 35.7, 139.7, "Tokyo"}});
}

// A mask cache that holds a mask, to see whether a window drops it.
void fillCache(geo::MapMaskCache& cache) {
    cache.key = geo::MapMaskCache::Key{};
    cache.key->width = 4;
    cache.mask.assign(16, 1);
}

// Clicks a check box on its indicator (the box may be laid out wider than its text).
void clickBox(QCheckBox* box, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(box, Qt::LeftButton, mods, QPoint(6, box->height() / 2));
}

class MapElements : public ::testing::Test {
protected:
    void SetUp() override { useMaps(true, true); }
    // All three levels share one map; places loaded or not.
    void useMaps(bool elementCoded, bool places) {
        const auto m = mapOf(elementCoded);
        wb.maps.files.levels = {m, m, m};
        wb.maps.files.places = places ? somePlaces() : nullptr;
    }
    std::string write(const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        maptest::writeFile(path, bytes);
        return path;
    }
    // A chooser that hands out `path` and records the kinds asked for.
    MapElementsDialog::FileChooser chooser(std::optional<std::string> path) {
        return [this, path](int kind) {
            askedKinds.push_back(kind);
            return path;
        };
    }
    int boxesChecked(const MapElementsDialog& d) {
        int bits = 0;
        for (int i = 0; i < geo::ui::kElementBoxes; ++i)
            if (d.elementBox(i)->isChecked()) bits |= geo::ui::kElementBoxBits[static_cast<std::size_t>(i)];
        return bits;
    }

    nephow::testing::TempFolder temp;
    QDir dir{QString::fromStdString(temp.path())};
    workbench::Workbench wb;
    nephow::platform::BatchUserInterface ui;
    std::vector<int> askedKinds;
};

TEST_F(MapElements, TextsAndStartingState) {
    wb.settings.orb.elem = 0x19;
    wb.settings.cst.mapDat = 1;
    MapElementsDialog d(wb, wb.maps, ui, false);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("地図要素"));
    const char* names[] = {"海岸線", "湖岸線", "河川", "国境線", "区画線", "地名"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d.elementBox(i)->text(), QString::fromUtf8(names[i]));
    EXPECT_EQ(boxesChecked(d), 0x19);
    EXPECT_FALSE(d.levelButton(0)->isChecked());
    EXPECT_TRUE(d.levelButton(1)->isChecked());
    EXPECT_FALSE(d.levelButton(2)->isChecked());
    EXPECT_EQ(d.colourButton()->text(), QString::fromUtf8("色設定"));
    EXPECT_EQ(d.applyButton()->text(), QString::fromUtf8("適用"));
    EXPECT_EQ(d.initialButton()->text(), QString::fromUtf8("初期"));
    EXPECT_EQ(d.colourSwatch()->palette().color(QPalette::Window), QColor(0, 192, 192));
    const char* items[] = {"高解像地図データ読み込み(&H)", "中解像地図データ読み込み(&M)",
                           "低解像地図データ読み込み(&L)", "地名データ読み込み(&N)"};
    const char* keys[] = {"Ctrl+H", "Ctrl+M", "Ctrl+L", "Ctrl+N"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(d.loadAction(i), nullptr);
        EXPECT_EQ(d.loadAction(i)->text(), QString::fromUtf8(items[i]));
        EXPECT_EQ(d.loadAction(i)->shortcut(), QKeySequence(QString::fromLatin1(keys[i])));
        EXPECT_TRUE(d.actions().contains(d.loadAction(i)));
    }
}

// A negative "Elem" shows as coastline and lake shore.
TEST_F(MapElements, NegativeElementsShowTheDefault) {
    wb.settings.orb.elem = -3;
    MapElementsDialog d(wb, wb.maps, ui, false);
    EXPECT_EQ(boxesChecked(d), 0x05);
    d.okButton()->click();
    EXPECT_EQ(wb.settings.orb.elem, 0x05);
}

// Each box, clicked alone, turns exactly its bit on (from none) and off (from all); OK stores, emits
// applied() and drops the cached mask.
TEST_F(MapElements, EachBoxIntoItsBit) {
    const int bits[] = {0x01, 0x04, 0x08, 0x10, 0x20, 0x40};
    for (int i = 0; i < 6; ++i) {
        for (int start : {0x00, 0x7D}) {
            wb.settings.orb.elem = start;
            fillCache(wb.maps.maskCache);
            MapElementsDialog d(wb, wb.maps, ui, false);
            d.show();
            QSignalSpy applied(&d, &MapElementsDialog::applied);
            clickBox(d.elementBox(i));
            d.okButton()->click();
            EXPECT_EQ(wb.settings.orb.elem, start ^ bits[i]) << "box " << i << " from " << start;
            EXPECT_EQ(applied.count(), 1);
            EXPECT_FALSE(wb.maps.maskCache.key.has_value());
            EXPECT_TRUE(wb.maps.maskCache.mask.empty());
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
    }
}

// Apply stores and keeps the dialog; cancel after it keeps what was applied and nothing since.
TEST_F(MapElements, ApplyThenCancel) {
    wb.settings.orb.elem = 0x05;
    MapElementsDialog d(wb, wb.maps, ui, false);
    d.show();
    clickBox(d.elementBox(2));
    d.applyButton()->click();
    EXPECT_EQ(wb.settings.orb.elem, 0x0D);
    EXPECT_FALSE(d.isHidden());
    fillCache(wb.maps.maskCache);
    clickBox(d.elementBox(0));
    d.levelButton(2)->click();
    d.cancelButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(wb.settings.orb.elem, 0x0D);
    EXPECT_EQ(wb.settings.cst.mapDat, -1);
    EXPECT_TRUE(wb.maps.maskCache.key.has_value());
}

// Cancel keeps elements, level and colour, and the cached mask.
TEST_F(MapElements, CancelKeepsEverything) {
    wb.settings.orb.elem = 0x25;
    wb.settings.cst.mapDat = 2;
    wb.settings.cst.strCol = {10, 20, 30};
    fillCache(wb.maps.maskCache);
    MapElementsDialog d(wb, wb.maps, ui, false);
    d.setColourChooser([](const shell::Rgb&) { return std::optional<shell::Rgb>(shell::Rgb{1, 2, 3}); });
    d.show();
    for (int i = 0; i < 6; ++i)
        clickBox(d.elementBox(i));
    d.levelButton(0)->click();
    d.colourButton()->click();
    d.cancelButton()->click();
    EXPECT_EQ(wb.settings.orb.elem, 0x25);
    EXPECT_EQ(wb.settings.cst.mapDat, 2);
    EXPECT_EQ(wb.settings.cst.strCol, (shell::Rgb{10, 20, 30}));
    EXPECT_TRUE(wb.maps.maskCache.key.has_value());
}

// Shift+click sets every box like the clicked one; a plain click changes only itself.
TEST_F(MapElements, ShiftClickSetsAllAlike) {
    struct Case {
        int start, box;
        Qt::KeyboardModifiers mods;
        int want;
    };
    const Case cases[] = {
        {0x05, 3, Qt::ShiftModifier, 0x7D}, // river box turned on: all on
        {0x05, 0, Qt::ShiftModifier, 0x00}, // coastline turned off: all off
        {0x41, 5, Qt::ShiftModifier, 0x00}, // from the names box too
        {0x00, 5, Qt::ShiftModifier, 0x7D},   {0x05, 3, Qt::NoModifier, 0x15},
        {0x05, 3, Qt::ControlModifier, 0x15},
    };
    for (const Case& c : cases) {
        wb.settings.orb.elem = c.start;
        MapElementsDialog d(wb, wb.maps, ui, false);
        d.show();
        clickBox(d.elementBox(c.box), c.mods);
        EXPECT_EQ(boxesChecked(d), c.want) << c.start << " box " << c.box;
        d.okButton()->click();
        EXPECT_EQ(wb.settings.orb.elem, c.want);
    }
}

// Space with Shift on a focused box acts as a Shift+click.
TEST_F(MapElements, ShiftSpaceSetsAllAlike) {
    wb.settings.orb.elem = 0x00;
    MapElementsDialog d(wb, wb.maps, ui, false);
    d.show();
    d.elementBox(1)->setFocus();
    QTest::keyClick(d.elementBox(1), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(boxesChecked(d), 0x7D);
}

// Without element-coded maps the five element boxes are disabled, Shift+click on the names box changes
// nothing else, and OK keeps the element bits as they were.
TEST_F(MapElements, PlainMapsDisableTheElementBoxes) {
    useMaps(false, true);
    wb.settings.orb.elem = 0x4B; // 0x02 belongs to no box and stays too
    MapElementsDialog d(wb, wb.maps, ui, false);
    d.show();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(d.elementBox(i)->isEnabled()) << i;
    EXPECT_TRUE(d.elementBox(5)->isEnabled());
    clickBox(d.elementBox(5), Qt::ShiftModifier);
    EXPECT_EQ(boxesChecked(d), 0x09);
    // "初期" leaves the disabled boxes alone.
    d.initialButton()->click();
    EXPECT_EQ(boxesChecked(d), 0x09);
    d.okButton()->click();
    EXPECT_EQ(wb.settings.orb.elem, 0x0B);
}

// Without place names, or while a case is presented, the names box and the colour are disabled; a case
// also removes the place-name load item.
TEST_F(MapElements, PlaceNameControls) {
    for (bool places : {false, true}) {
        for (bool presenting : {false, true}) {
            useMaps(true, places);
            MapElementsDialog d(wb, wb.maps, ui, presenting);
            const bool on = places && !presenting;
            EXPECT_EQ(d.elementBox(5)->isEnabled(), on) << places << presenting;
            EXPECT_EQ(d.colourButton()->isEnabled(), on);
            EXPECT_EQ(d.elementBox(0)->isEnabled(), true);
            EXPECT_EQ(d.loadAction(3) != nullptr, !presenting);
            EXPECT_EQ(d.actions().size(), presenting ? 3 : 4);
        }
    }
}

// The level buttons: one chosen at a time; the chosen one clicked again returns to automatic.
TEST_F(MapElements, LevelButtons) {
    struct Case {
        int start;
        std::vector<int> clicks;
        int want;
    };
    const Case cases[] = {
        {-1, {0}, 0}, {-1, {1}, 1},   {-1, {2}, 2}, {-1, {0, 0}, -1}, {0, {2}, 2},
        {2, {2}, -1}, {1, {0, 1}, 1}, {7, {1}, 1},  {-1, {}, -1},
    };
    for (const Case& c : cases) {
        wb.settings.cst.mapDat = c.start;
        MapElementsDialog d(wb, wb.maps, ui, false);
        for (int level : c.clicks)
            d.levelButton(level)->click();
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(d.levelButton(level)->isChecked(), level == c.want) << c.start;
        d.okButton()->click();
        EXPECT_EQ(wb.settings.cst.mapDat, c.start == 7 && c.clicks.empty() ? 7 : c.want) << c.start;
    }
}

// The colour button shows the chosen colour in the swatch; OK stores it; a cancelled choice keeps it.
TEST_F(MapElements, PlaceNameColour) {
    MapElementsDialog d(wb, wb.maps, ui, false);
    std::optional<shell::Rgb> answer = shell::Rgb{200, 100, 50};
    std::vector<shell::Rgb> offered;
    d.setColourChooser([&](const shell::Rgb& current) {
        offered.push_back(current);
        return answer;
    });
    d.colourButton()->click();
    EXPECT_EQ(d.colourSwatch()->palette().color(QPalette::Window), QColor(200, 100, 50));
    answer.reset();
    d.colourButton()->click();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], (shell::Rgb{0, 192, 192}));
    EXPECT_EQ(offered[1], (shell::Rgb{200, 100, 50}));
    EXPECT_EQ(wb.settings.cst.strCol, (shell::Rgb{0, 192, 192}));
    d.okButton()->click();
    EXPECT_EQ(wb.settings.cst.strCol, (shell::Rgb{200, 100, 50}));
}

// "初期" checks coastline and lake shore only and sets the colour back, without storing before OK.
TEST_F(MapElements, InitialFillsWithoutStoring) {
    wb.settings.orb.elem = 0x7A;
    wb.settings.cst.strCol = {1, 2, 3};
    MapElementsDialog d(wb, wb.maps, ui, false);
    d.initialButton()->click();
    EXPECT_EQ(boxesChecked(d), 0x05);
    EXPECT_EQ(d.colourSwatch()->palette().color(QPalette::Window), QColor(0, 192, 192));
    EXPECT_EQ(wb.settings.orb.elem, 0x7A);
    EXPECT_EQ(wb.settings.cst.strCol, (shell::Rgb{1, 2, 3}));
    d.okButton()->click();
    EXPECT_EQ(wb.settings.orb.elem, 0x07); // the unused bit 0x02 stays
    EXPECT_EQ(wb.settings.cst.strCol, (shell::Rgb{0, 192, 192}));
}

// A map file that does not load keeps the previous map and reports -6; one that loads replaces only its
// level, enables the element boxes, drops the cached mask and says so.
TEST_F(MapElements, LoadingAMapLevel) {
    useMaps(false, true);
    const auto before = wb.maps.files.levels;
    const unsigned generation = wb.maps.files.generation;
    // A sound map cut before its terminator.
    std::vector<std::uint8_t> cut = maptest::karto({{1, {{130, 30}, {131, 31}}}}, false, false);
    cut.resize(cut.size() - 2);
    const std::string bad = write("bad.dat", cut);
    const std::string good = write("good.dat", maptest::karto({{4, {{130, 30}, {131, 31}}}}, true, true));
    const std::string missing = dir.filePath("none.dat").toStdString();

    MapElementsDialog d(wb, wb.maps, ui, false);
    QSignalSpy replaced(&d, &MapElementsDialog::mapsReplaced);
    for (const std::string& path : {bad, missing}) {
        fillCache(wb.maps.maskCache);
        d.setFileChooser(chooser(path));
        EXPECT_FALSE(d.loadMapLevel(1));
        EXPECT_EQ(wb.maps.files.levels, before);
        EXPECT_EQ(wb.maps.files.generation, generation);
        EXPECT_TRUE(wb.maps.maskCache.key.has_value());
        EXPECT_FALSE(d.elementBox(0)->isEnabled());
    }
    EXPECT_EQ(ui.reportedCodes(), (std::vector<int>{platform::kErrMapData, platform::kErrMapData}));
    EXPECT_EQ(replaced.count(), 0);

    // Cancelled: nothing reported.
    d.setFileChooser(chooser(std::nullopt));
    EXPECT_FALSE(d.loadMapLevel(1));
    EXPECT_EQ(ui.reportedCodes().size(), 2u);

    d.setFileChooser(chooser(good));
    d.loadAction(1)->trigger();
    EXPECT_EQ(askedKinds, (std::vector<int>{7, 7, 7, 7}));
    ASSERT_TRUE(wb.maps.files.levels[1]);
    EXPECT_NE(wb.maps.files.levels[1], before[1]);
    EXPECT_TRUE(wb.maps.files.levels[1]->elementCoded);
    ASSERT_EQ(wb.maps.files.levels[1]->records.size(), 1u);
    EXPECT_EQ(wb.maps.files.levels[1]->records[0].kind, 4);
    EXPECT_EQ(wb.maps.files.levels[0], before[0]);
    EXPECT_EQ(wb.maps.files.levels[2], before[2]);
    EXPECT_NE(wb.maps.files.generation, generation);
    EXPECT_FALSE(wb.maps.maskCache.key.has_value());
    EXPECT_EQ(replaced.count(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(d.elementBox(i)->isEnabled()) << i;
    EXPECT_EQ(ui.reportedCodes().size(), 2u);
}

// The three map items load into their own levels.
TEST_F(MapElements, EachItemItsLevel) {
    const std::string good = write("good.dat", maptest::karto({{1, {{130, 30}, {131, 31}}}}, false, false));
    for (int level = 0; level < 3; ++level) {
        useMaps(true, true);
        const auto before = wb.maps.files.levels;
        MapElementsDialog d(wb, wb.maps, ui, false);
        d.setFileChooser(chooser(good));
        d.loadAction(level)->trigger();
        for (int l = 0; l < 3; ++l)
            EXPECT_EQ(wb.maps.files.levels[static_cast<std::size_t>(l)] ==
                          before[static_cast<std::size_t>(l)],
                      l != level)
                << level;
    }
    EXPECT_TRUE(ui.reportedCodes().empty());
}

// Place names: a bad file keeps the previous names and reports -23; a good one replaces them and enables
// the names box.
TEST_F(MapElements, LoadingPlaceNames) {
    useMaps(true, false);
    using maptest::PlaceIn;
    const std::vector<PlaceIn> places = {{1, 11, 34.7, 135.5, "Osaka"}, {2, 4, 24.3, 124.2, "Ishigaki"}};
    const std::string bad = write("bad_names.dat", maptest::mapString(places, false, false, 9));
    const std::string good = write("names.dat", maptest::mapString(places, true, true));
    MapElementsDialog d(wb, wb.maps, ui, false);
    EXPECT_FALSE(d.elementBox(5)->isEnabled());
    d.setFileChooser(chooser(bad));
    EXPECT_FALSE(d.loadPlaceNames());
    EXPECT_EQ(wb.maps.files.places, nullptr);
    EXPECT_EQ(ui.reportedCodes(), (std::vector<int>{platform::kErrFileInvalid}));

    wb.maps.files.places = somePlaces();
    const auto previous = wb.maps.files.places;
    EXPECT_FALSE(d.loadPlaceNames());
    EXPECT_EQ(wb.maps.files.places, previous);

    d.setFileChooser(chooser(good));
    d.loadAction(3)->trigger();
    ASSERT_TRUE(wb.maps.files.places);
    ASSERT_EQ(wb.maps.files.places->size(), 2u);
    EXPECT_EQ((*wb.maps.files.places)[1].name, "Ishigaki");
    EXPECT_TRUE(d.elementBox(5)->isEnabled());
    EXPECT_EQ(askedKinds, (std::vector<int>{8, 8, 8}));
}

// While a case is presented the place names cannot be loaded, not even by calling the load directly.
TEST_F(MapElements, NoPlaceNamesDuringACase) {
    const auto previous = wb.maps.files.places;
    MapElementsDialog d(wb, wb.maps, ui, true);
    d.setFileChooser(chooser(write("n.dat", maptest::mapString({{1, 1, 1, 1, "A"}}, false, false))));
    EXPECT_FALSE(d.loadPlaceNames());
    EXPECT_EQ(wb.maps.files.places, previous);
    EXPECT_TRUE(askedKinds.empty());
}

// The keys reach the items while the dialog is active.
TEST_F(MapElements, KeysTriggerTheItems) {
    const std::string good = write("good.dat", maptest::karto({{1, {{130, 30}, {131, 31}}}}, false, false));
    MapElementsDialog d(wb, wb.maps, ui, false);
    d.setFileChooser(chooser(good));
    d.show();
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d)) GTEST_SKIP() << "the platform does not activate windows";
    const auto before = wb.maps.files.levels;
    QTest::keyClick(&d, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(askedKinds, (std::vector<int>{7}));
    EXPECT_EQ(wb.maps.files.levels[0], before[0]);
    EXPECT_NE(wb.maps.files.levels[2], before[2]);
    QTest::keyClick(&d, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(askedKinds, (std::vector<int>{7, 8}));
}

// ---------------------------------------------------------------------------------------------------

class MapLineStyles : public ::testing::Test {
protected:
    // Opens the style dialog of element `e`, sets style and width and answers OK or cancel.
    void editRow(MapLineStyleDialog& d, StyledElement e, LineStyle s, int width, bool ok) {
        d.elementButton(e)->click();
        geo::ui::LineStyleDialog* sd = d.openStyleDialog();
        ASSERT_NE(sd, nullptr);
        EXPECT_EQ(sd->windowTitle(), QString::fromUtf8("線スタイル設定"));
        sd->styleButton(s)->click();
        sd->widthField()->setValue(width);
        (ok ? sd->okButton() : sd->cancelButton())->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(d.openStyleDialog(), nullptr);
    }
    workbench::Workbench wb;
};

TEST_F(MapLineStyles, TextsAndPreviews) {
    wb.settings.col.mapCol = {10, 20, 30};
    wb.settings.col.grdCol = {40, 50, 60};
    wb.settings.col.mapWid = 2;
    wb.settings.col.grdWid = 3;
    MapLineStyleDialog d(wb.settings, wb.maps);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("地図線スタイル"));
    const char* names[] = {"海岸線", "湖岸線", "河川", "国境線", "区画線", "緯経線"};
    for (int i = 0; i < 6; ++i) {
        const auto e = static_cast<StyledElement>(i);
        EXPECT_EQ(d.elementButton(e)->text(), QString::fromUtf8(names[i]));
        const geo::ui::LinePreview* p = d.preview(e);
        EXPECT_EQ(p->colour(), i == 5 ? QColor(40, 50, 60) : QColor(10, 20, 30)) << i;
        EXPECT_EQ(p->style(), geo::kDefaultLineStyles[static_cast<std::size_t>(i)]) << i;
        // The coastline's width is "MapWid", the grid's "GrdWid"; the other rows show their own.
        EXPECT_EQ(p->lineWidth(), i == 5 ? 3 : (i == 0 ? 2 : 1)) << i;
    }
    d.elementButton(StyledElement::River)->click();
    geo::ui::LineStyleDialog* sd = d.openStyleDialog();
    ASSERT_NE(sd, nullptr);
    const char* styles[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線"};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(sd->styleButton(static_cast<LineStyle>(s))->text(), QString::fromUtf8(styles[s]));
    EXPECT_TRUE(sd->styleButton(LineStyle::Solid)->isChecked());
    EXPECT_EQ(sd->widthField()->value(), 1);
    sd->cancelButton()->click();
}

// Each row's choice reaches its own style; MapWid comes from the coastline row only, GrdWid from the
// grid row; OK drops the cached mask.
TEST_F(MapLineStyles, EachRowIntoItsStyle) {
    for (int i = 0; i < 6; ++i) {
        const auto e = static_cast<StyledElement>(i);
        workbench::Workbench w;
        fillCache(w.maps.maskCache);
        MapLineStyleDialog d(w.settings, w.maps);
        QSignalSpy applied(&d, &MapLineStyleDialog::applied);
        d.show();
        editRow(d, e, LineStyle::DashDotDot, 4, true);
        EXPECT_EQ(d.preview(e)->style(), LineStyle::DashDotDot);
        EXPECT_EQ(d.preview(e)->lineWidth(), 4);
        EXPECT_EQ(w.maps.lineStyles, geo::kDefaultLineStyles) << "stored before OK";
        d.okButton()->click();
        geo::LineStyles want = geo::kDefaultLineStyles;
        want[static_cast<std::size_t>(i)] = LineStyle::DashDotDot;
        EXPECT_EQ(w.maps.lineStyles, want) << i;
        EXPECT_EQ(w.settings.col.mapWid, e == StyledElement::Coast ? 4 : 1) << i;
        EXPECT_EQ(w.settings.col.grdWid, e == StyledElement::Grid ? 4 : 1) << i;
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(geo::lineWidthOf(geo::mapStyleOf(w.settings, w.maps), static_cast<StyledElement>(j)),
                      j == i ? 4 : 1)
                << i << " " << j;
        EXPECT_FALSE(w.maps.maskCache.key.has_value());
        EXPECT_EQ(applied.count(), 1);
    }
}

// Every style round-trips through the style dialog.
TEST_F(MapLineStyles, EveryStyle) {
    for (int s = 0; s < 5; ++s) {
        workbench::Workbench w;
        MapLineStyleDialog d(w.settings, w.maps);
        d.show();
        editRow(d, StyledElement::Lake, static_cast<LineStyle>(s), 1, true);
        d.okButton()->click();
        EXPECT_EQ(w.maps.lineStyles[1], static_cast<LineStyle>(s));
    }
}

// Cancel in the style dialog keeps the row; cancel in the dialog keeps styles, widths and the mask.
TEST_F(MapLineStyles, CancelKeeps) {
    fillCache(wb.maps.maskCache);
    MapLineStyleDialog d(wb.settings, wb.maps);
    d.show();
    editRow(d, StyledElement::Border, LineStyle::Solid, 5, false);
    EXPECT_EQ(d.preview(StyledElement::Border)->style(), LineStyle::Dot);
    EXPECT_EQ(d.preview(StyledElement::Border)->lineWidth(), 1);
    editRow(d, StyledElement::Coast, LineStyle::Dash, 6, true);
    editRow(d, StyledElement::Grid, LineStyle::Dot, 7, true);
    d.cancelButton()->click();
    EXPECT_EQ(wb.maps.lineStyles, geo::kDefaultLineStyles);
    EXPECT_EQ(wb.settings.col.mapWid, 1);
    EXPECT_EQ(wb.settings.col.grdWid, 1);
    EXPECT_TRUE(wb.maps.maskCache.key.has_value());
}

// The width field stays within 1..kMaxLineWidth, also for a typed value.
TEST_F(MapLineStyles, WidthLimits) {
    wb.settings.col.mapWid = 40;
    MapLineStyleDialog d(wb.settings, wb.maps);
    d.show();
    d.elementButton(StyledElement::Coast)->click();
    geo::ui::LineStyleDialog* sd = d.openStyleDialog();
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd->widthField()->value(), geo::ui::kMaxLineWidth);
    sd->widthField()->setValue(0);
    EXPECT_EQ(sd->lineWidth(), 1);
    sd->okButton()->click();
    d.okButton()->click();
    EXPECT_EQ(wb.settings.col.mapWid, 1);
}

// The preview draws its line in its colour: solid without gaps, dotted with gaps, and wider lines
// cover more rows.
TEST(LinePreview, DrawsTheStyle) {
    const auto render = [](LineStyle s, int width) {
        geo::ui::LinePreview p;
        p.resize(120, 21);
        p.setLine(QColor(0, 192, 0), s, width);
        return p.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto rowCount = [](const QImage& img, int y) {
        int n = 0;
        for (int x = 10; x < 110; ++x)
            n += img.pixel(x, y) == qRgb(0, 192, 0);
        return n;
    };
    const auto rows = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += img.pixel(60, y) == qRgb(0, 192, 0) || img.pixel(61, y) == qRgb(0, 192, 0);
        return n;
    };
    const QImage solid = render(LineStyle::Solid, 1);
    const QImage dot = render(LineStyle::Dot, 1);
    const QImage dash = render(LineStyle::Dash, 1);
    EXPECT_EQ(rowCount(solid, 10), 100);
    EXPECT_GT(rowCount(dot, 10), 20);
    EXPECT_LT(rowCount(dot, 10), 80);
    EXPECT_GT(rowCount(dash, 10), rowCount(dot, 10));
    EXPECT_LT(rowCount(dash, 10), 100);
    EXPECT_EQ(rowCount(solid, 3), 0);
    EXPECT_EQ(rows(solid), 1);
    EXPECT_GE(rows(render(LineStyle::Solid, 5)), 4);
}

// ---------------------------------------------------------------------------------------------------

TEST(MapGridSwitches, ShowsTheSettings) {
    workbench::Workbench wb;
    wb.settings.orb.map = 0;
    wb.settings.orb.grid = 1;
    wb.settings.orb.intv = 7;
    MapGridSwitches w(wb.settings, wb.maps);
    EXPECT_EQ(w.mapBox()->text(), QString::fromUtf8("海岸線"));
    EXPECT_EQ(w.gridBox()->text(), QString::fromUtf8("緯経線"));
    EXPECT_FALSE(w.mapBox()->isChecked());
    EXPECT_TRUE(w.gridBox()->isChecked());
    QStringList items;
    for (int i = 0; i < w.spacingList()->count(); ++i)
        items << w.spacingList()->itemText(i);
    EXPECT_EQ(items, QStringList({" 1", " 2", " 5", "10", "15", "20", "30", "45", "60", "90"}));
    EXPECT_EQ(w.spacingList()->currentIndex(), 7);
    // Changed elsewhere, shown again on reload without a redraw request.
    QSignalSpy redraw(&w, &MapGridSwitches::redrawNeeded);
    wb.settings.orb.map = 1;
    wb.settings.orb.grid = 0;
    wb.settings.orb.intv = 0;
    w.reload();
    EXPECT_TRUE(w.mapBox()->isChecked());
    EXPECT_FALSE(w.gridBox()->isChecked());
    EXPECT_EQ(w.spacingList()->currentIndex(), 0);
    EXPECT_EQ(redraw.count(), 0);
}

TEST(MapGridSwitches, MapBox) {
    workbench::Workbench wb;
    wb.settings.orb.map = 1;
    MapGridSwitches w(wb.settings, wb.maps);
    w.show();
    QSignalSpy redraw(&w, &MapGridSwitches::redrawNeeded);
    clickBox(w.mapBox());
    EXPECT_EQ(wb.settings.orb.map, 0);
    clickBox(w.mapBox(), Qt::ShiftModifier);
    EXPECT_EQ(wb.settings.orb.map, 1);
    EXPECT_EQ(redraw.count(), 2);
    // The grid label flags are the grid box's alone.
    EXPECT_FALSE(wb.maps.smallLabelFont);
    EXPECT_FALSE(wb.maps.opaqueLabels);
}

// Each grid click switches the grid and sets the label flags from Ctrl and Shift, clearing the other.
TEST(MapGridSwitches, GridBoxWithModifiers) {
    struct Case {
        Qt::KeyboardModifiers mods;
        bool small, opaque;
    };
    const Case cases[] = {
        {Qt::ControlModifier, true, false},
        {Qt::ShiftModifier, false, true},
        {Qt::ControlModifier | Qt::ShiftModifier, true, true},
        {Qt::NoModifier, false, false},
        {Qt::AltModifier, false, false},
    };
    for (bool startSmall : {false, true}) {
        for (const Case& c : cases) {
            workbench::Workbench wb;
            wb.settings.orb.grid = 0;
            wb.maps.smallLabelFont = wb.maps.opaqueLabels = startSmall;
            MapGridSwitches w(wb.settings, wb.maps);
            w.show();
            QSignalSpy redraw(&w, &MapGridSwitches::redrawNeeded);
            clickBox(w.gridBox(), c.mods);
            EXPECT_EQ(wb.settings.orb.grid, 1);
            EXPECT_EQ(wb.maps.smallLabelFont, c.small) << c.mods.toInt();
            EXPECT_EQ(wb.maps.opaqueLabels, c.opaque) << c.mods.toInt();
            EXPECT_EQ(redraw.count(), 1);
            clickBox(w.gridBox());
            EXPECT_EQ(wb.settings.orb.grid, 0);
            EXPECT_FALSE(wb.maps.smallLabelFont);
            EXPECT_FALSE(wb.maps.opaqueLabels);
        }
    }
}

// Choosing a spacing stores its index and redraws; choosing the same one again does not.
TEST(MapGridSwitches, SpacingList) {
    workbench::Workbench wb;
    wb.settings.orb.intv = 3;
    MapGridSwitches w(wb.settings, wb.maps);
    w.show();
    QSignalSpy redraw(&w, &MapGridSwitches::redrawNeeded);
    for (int index : {6, 0, 9}) {
        w.spacingList()->setCurrentIndex(index);
        emit w.spacingList()->activated(index);
        EXPECT_EQ(wb.settings.orb.intv, index);
        EXPECT_EQ(geo::gridSpacingOfIndex(wb.settings.orb.intv),
                  geo::kGridSpacings[static_cast<std::size_t>(index)]);
    }
    EXPECT_EQ(redraw.count(), 3);
    emit w.spacingList()->activated(9);
    EXPECT_EQ(redraw.count(), 3);
    // Through the keyboard as well.
    w.spacingList()->setFocus();
    QTest::keyClick(w.spacingList(), Qt::Key_Up);
    EXPECT_EQ(wb.settings.orb.intv, 8);
    EXPECT_EQ(redraw.count(), 4);
}

} // namespace
