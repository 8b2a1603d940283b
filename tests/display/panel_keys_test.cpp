// The keys the main window hands to the control panel: what each presses, and when a type key acts.
#include "support/ImageFileBytes.h"

#include "display/Animation.h"
#include "display/PanelKeys.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nephow::display {
namespace {

using namespace imagedata;

std::string describe(const PanelCommand& c) {
    return std::to_string(static_cast<int>(c.action)) + (c.mods.shift ? " shift" : "") +
           (c.mods.ctrl ? " ctrl" : "") + " type " + std::to_string(c.type);
}

TEST(PanelKeys, EachKeyPressesItsControl) {
    constexpr Modifiers none{}, shift{.shift = true}, ctrl{.ctrl = true}, both{true, true};
    struct Case {
        PanelKey key;
        Modifiers mods;
        bool autoRunning;
        PanelCommand expected;
    };
    const Case cases[] = {
        // "AUTO", with Ctrl from the start mark; running or not it is the same button.
        {PanelKey::Space, none, false, {PanelAction::Auto, {}}},
        {PanelKey::Space, none, true, {PanelAction::Auto, {}}},
        {PanelKey::Space, ctrl, false, {PanelAction::Auto, ctrl}},
        {PanelKey::Space, shift, false, {}},
        // The arrows step with their modifiers, or turn the direction while AUTO runs.
        {PanelKey::Left, none, false, {PanelAction::StepBack, {}}},
        {PanelKey::Left, shift, false, {PanelAction::StepBack, shift}},
        {PanelKey::Left, ctrl, false, {PanelAction::StepBack, ctrl}},
        {PanelKey::Right, none, false, {PanelAction::StepForward, {}}},
        {PanelKey::Right, shift, false, {PanelAction::StepForward, shift}},
        {PanelKey::Right, ctrl, false, {PanelAction::StepForward, ctrl}},
        {PanelKey::Left, none, true, {PanelAction::Backward, {}}},
        {PanelKey::Left, ctrl, true, {PanelAction::Backward, {}}},
        {PanelKey::Right, shift, true, {PanelAction::Forward, {}}},
        {PanelKey::Left, both, false, {}},
        // Page keys are the direction buttons: PgDn backward, PgUp forward.
        {PanelKey::PageDown, none, false, {PanelAction::Backward, {}}},
        {PanelKey::PageUp, none, true, {PanelAction::Forward, {}}},
        // Home and End are Shift + "＜" / "＞", also while AUTO runs (the step stops it).
        {PanelKey::Home, none, false, {PanelAction::StepBack, shift}},
        {PanelKey::End, none, true, {PanelAction::StepForward, shift}},
        // Up is towards "速", Down towards "遅".
        {PanelKey::Up, none, false, {PanelAction::Faster, {}}},
        {PanelKey::Down, none, true, {PanelAction::Slower, {}}},
        {PanelKey::Up, ctrl, false, {}},
        // The function keys and their types.
        {PanelKey::F3, none, false, {PanelAction::ShowType, {}, kVS}},
        {PanelKey::F4, none, false, {PanelAction::ShowType, {}, kV2}},
        {PanelKey::F5, none, true, {PanelAction::ShowType, {}, kIR}},
        {PanelKey::F6, none, false, {PanelAction::ShowType, {}, kI2}},
        {PanelKey::F7, none, false, {PanelAction::ShowType, {}, kWV}},
        {PanelKey::F8, none, false, {PanelAction::ShowType, {}, kI4}},
        {PanelKey::F9, none, false, {PanelAction::ShowType, {}, kSP}},
        {PanelKey::F10, none, false, {PanelAction::ShowType, {}, kS2}},
        {PanelKey::F11, none, false, {PanelAction::ShowType, {}, kEXT1}},
        {PanelKey::F12, none, false, {PanelAction::ShowType, {}, kEXT2}},
        {PanelKey::F11, shift, false, {PanelAction::ShowType, {}, kEXT3}},
        {PanelKey::F12, shift, false, {PanelAction::ShowType, {}, kEXT4}},
        {PanelKey::F5, shift, false, {}},
        {PanelKey::F11, ctrl, false, {}},
        {PanelKey::Other, none, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.key)) + (c.mods.shift ? " shift" : "") +
                     (c.mods.ctrl ? " ctrl" : "") + (c.autoRunning ? " running" : ""));
        const PanelCommand got = panelCommandForKey(c.key, c.mods, c.autoRunning);
        EXPECT_EQ(got, c.expected) << describe(got) << " instead of " << describe(c.expected);
    }
}

TEST(PanelKeys, ATypeKeyActsOnlyOnAnotherTypeWithImages) {
    testing::TempFolder dir;
    ImageData images;
    shell::files::FileTable files;
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    geo::SatellitePosition satellite;
    Animation anim{images, settings};

    // Two infrared images and one visible image.
    std::vector<std::string> list;
    const char* idents[] = {"MTS-IR1", "MTS-IR1", "MTS-VS1"};
    for (int i = 0; i < 3; ++i) {
        testing::ImageSpec spec;
        spec.identification = idents[i];
        spec.start[4] = spec.end[4] = 3 + i;
        list.push_back(dir.file("F" + std::to_string(i) + ".DAT"));
        testing::writeBytes(list.back(), testing::buildImageFile(spec));
    }
    RegistrationScope scope{images, files, settings, ui, satellite, {}, {}};
    RegistrationResult result;
    registerFiles(scope, RegistrationMode::FileList, list, result);
    ASSERT_EQ(result.registered.size(), 3u);
    anim.imagesChanged(ui);

    // Nothing shown: every type with images acts, the others do not.
    EXPECT_TRUE(typeKeyActs(anim, kIR));
    EXPECT_TRUE(typeKeyActs(anim, kVS));
    EXPECT_FALSE(typeKeyActs(anim, kWV));
    EXPECT_FALSE(typeKeyActs(anim, kEXT4));
    EXPECT_FALSE(typeKeyActs(anim, kNoType));
    EXPECT_FALSE(typeKeyActs(anim, kFrameTypes));

    // The shown type no longer acts; the other one does.
    ASSERT_EQ(anim.showType(kIR, false, ui), 1);
    EXPECT_FALSE(typeKeyActs(anim, kIR));
    EXPECT_TRUE(typeKeyActs(anim, kVS));
}

} // namespace
} // namespace nephow::display
