// CP932 <-> UTF-8 conversion. Files are CP932 byte for byte; text becomes Unicode only where a widget
// shows it or a message from our own (UTF-8) sources goes into a file.
//
// Every mapped CP932 code survives cp932ToUtf8 followed by utf8ToCp932 unchanged, except the codes that
// CP932 holds twice for one character; those come back as the code listed on the right:
//   NEC row 13 duplicates of JIS symbols  8790 8791 8792 8795 8796 8797 879A 879B 879C
//                                      -> 81E0 81DF 81E7 81E3 81DB 81DA 81E6 81BF 81BE
//   NEC-selected IBM extensions          ED40-EEEC -> FA5C-FC4B (same order), EEEF-EEF8 -> FA40-FA49,
//                                        EEF9 -> 81CA, EEFA-EEFC -> FA55-FA57
//   IBM extensions duplicating NEC codes FA4A-FA53 -> 8754-875D, FA54 -> 81CA, FA58 -> 878A, FA59 -> 8782,
//                                        FA5A -> 8784, FA5B -> 81E6
// Text from files therefore never goes through a round trip: the core keeps the bytes and converts only
// for display. A text edited in a widget is written back with the canonical codes.
#pragma once

#include <string>
#include <string_view>

namespace nephow::platform {

// Converts CP932 bytes to UTF-8. A byte or code without a mapping becomes U+FFFD: a lead byte followed by
// a byte of the trail range counts as one character, a lead byte at the very end as one. `ok`, when
// given, reports whether the whole input was valid.
std::string cp932ToUtf8(std::string_view cp932, bool* ok = nullptr);

// Converts UTF-8 to CP932. Characters CP932 cannot hold and malformed UTF-8 sequences become '?'; `ok`
// reports whether none were lost.
std::string utf8ToCp932(std::string_view utf8, bool* ok = nullptr);

} // namespace nephow::platform
