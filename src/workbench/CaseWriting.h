// What a new case is written from: the workbench's registered images over their animation ranges, the
// model runs valid at each hour, and the display's start state.
#pragma once

#include "cases/NewCase.h"

namespace nephow::workbench {

struct Workbench;

cases::NewCaseInput newCaseInput(const Workbench& wb);

} // namespace nephow::workbench
