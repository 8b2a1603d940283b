// What the workbench adds to registration for the images the program makes itself: the placeholder images
// for the forecast hours of the registered model runs.
#pragma once

#include <functional>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::workbench {

struct Workbench;

// The registration's placeholder step ("Dmy"): the placeholders of every slot for the valid hours of every
// run of the model-grid slots, with the settings "Dmit", "Drgh", "Cmpr", "LZcm", "Amin", "E30m" and the
// display zone ("Jst") in force when it runs. `wb` and `ui` must outlive the function.
std::function<void()> placeholderMaker(Workbench& wb, platform::UserInterface& ui);

} // namespace nephow::workbench
