// Runs an outside geodesy tool (PROJ, GeographicLib) over a batch of input lines and returns its output
// rows as numbers. A missing tool gives an empty result, which the callers treat as a failure.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace nephow::geo::testing {

inline std::vector<std::vector<double>> runTool(const std::string& command,
                                                const std::vector<std::string>& lines) {
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("nephow_geo_tool_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(input);
        for (const std::string& l : lines)
            out << l << '\n';
    }
    std::vector<std::vector<double>> rows;
    const std::string full = command + " < '" + input.string() + "' 2>/dev/null";
    if (FILE* pipe = ::popen(full.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe)) {
            std::istringstream in(buf);
            std::vector<double> row;
            double v = 0;
            while (in >> v)
                row.push_back(v);
            rows.push_back(row);
        }
        if (::pclose(pipe) != 0) rows.clear();
    }
    std::filesystem::remove(input);
    return rows;
}

} // namespace nephow::geo::testing
