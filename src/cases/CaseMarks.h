// The case marks drawn on an image: the drawing commands of a case's text for the image's time.
#pragma once

#include "cases/CaseFile.h"

#include <string>

namespace nephow::cases {

// The case marks of an image of nominal time `t`: the drawing commands (LINE to TRAJ) of the summary and
// of the time's block, one per line, those of mark group `group` only when it is not 0 (the lines before
// any "//#n" belong to group 0 and are always drawn). The other commands (BMP, WAIT, ...) are not marks.
std::string caseMarkText(const CaseFile& c, const CaseTime& t, int group = 0);

} // namespace nephow::cases
