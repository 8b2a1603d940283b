// File-name wildcards as the data layouts write them: '*' any run of characters, '?' one character.
#pragma once

#include <string_view>

namespace nephow::platform {

// True when `name` matches `pattern`. ASCII letters match without regard to case; CP932 double-byte
// characters are one character each and match exactly. A pattern ending in ".*" also matches a name
// without a dot ("*.*" matches every name).
bool wildcardMatch(std::string_view pattern, std::string_view name);

} // namespace nephow::platform
