// Switches the C library's numeric locale for one test and restores it afterwards. The window toolkit
// takes the user's locale, so readers and writers of the settings file must not depend on it.
#pragma once

#include <clocale>
#include <string>

namespace nephow::testing {

class NumericLocale {
public:
    explicit NumericLocale(const char* name) : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
        ok_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

// A locale with a decimal comma; test.sh installs it (Debian locales-all).
inline constexpr const char* kDecimalCommaLocale = "de_DE.UTF-8";

} // namespace nephow::testing
