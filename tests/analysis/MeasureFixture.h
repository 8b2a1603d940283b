// Images for the measurement tests: fixture files built byte by byte (support/ImageFileBytes.h, nothing
// shared with the reader), registered as the program registers them, with the animation over them.
#pragma once

#include "support/ImageFileBytes.h"

#include "display/Animation.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nephow::testing {

// A 0.05 degree grid from 40N 125E (first pixel of the first line) to 30N 145E (last of the last).
inline constexpr int kGridWidth = 401, kGridHeight = 201;
inline constexpr double kNorth = 40, kSouth = 30, kWest = 125, kEast = 145, kStep = 0.05;

inline ImageSpec gridSpec() {
    ImageSpec s;
    s.identification = "MTS-IR1";
    s.width = kGridWidth;
    s.height = kGridHeight;
    s.recordsPerLine = 4; // 1024 bytes hold 401 2-byte pixels
    s.level1 = 0;
    s.level2 = 254;
    s.calibrationCount = 255;
    const float c[8] = {static_cast<float>(kNorth), static_cast<float>(kWest),  static_cast<float>(kNorth),
                        static_cast<float>(kEast),  static_cast<float>(kSouth), static_cast<float>(kWest),
                        static_cast<float>(kSouth), static_cast<float>(kEast)};
    for (int i = 0; i < 8; ++i)
        s.cutOut[i] = c[i];
    // Kelvin 180 + 0.5 k: an infrared table the IR slot shows in Celsius.
    s.table = [](int k) { return 180.0f + 0.5f * static_cast<float>(k); };
    return s;
}

// The grid cell nearest a latitude/longitude, by the grid's own arithmetic.
struct Cell {
    long x, y;
};
inline Cell nearestCell(double lat, double lon) {
    return {static_cast<long>(std::floor((lon - kWest) / kStep + 0.5)),
            static_cast<long>(std::floor((kNorth - lat) / kStep + 0.5))};
}

// A workbench's image side with the animation over it.
struct MeasureFixture {
    TempFolder dir;
    imagedata::ImageData images;
    shell::files::FileTable files;
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    geo::SatellitePosition satellite;
    display::Animation anim{images, settings};
    int written = 0;

    // Registers the files in order ("Cmpr" and "LZcm" as given) and rebuilds the frame lists.
    void add(const std::vector<Bytes>& files_, bool compressed = false, bool lzss = true) {
        std::vector<std::string> list;
        for (const Bytes& b : files_) {
            const std::string name = dir.file("F" + std::to_string(++written) + ".DAT");
            writeBytes(name, b);
            list.push_back(name);
        }
        images.types.switches().cmpr = compressed ? 1 : 0;
        images.types.switches().lzcm = lzss;
        imagedata::RegistrationScope scope{images, files, settings, ui, satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, list, result);
        ASSERT_EQ(result.registered.size(), files_.size());
        anim.imagesChanged(ui);
    }
};

} // namespace nephow::testing
