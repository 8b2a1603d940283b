// Starting another program detached from this one (the receiving-station program of "ﾈｯﾄﾜｰｸ").
#pragma once

#include <string>
#include <vector>

namespace nephow::shell::ui {

// Starts `program` with `arguments` as separate words (no shell between), detached: it goes on running
// when this program ends. False when it could not be started.
bool startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace nephow::shell::ui
