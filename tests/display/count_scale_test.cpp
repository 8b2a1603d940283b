#include "display/CountScale.h"
#include "imagedata/Calibration.h"
#include "imagedata/ImageFile.h"
#include "imagedata/ImageHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace nephow::display {
namespace {

// An ImageFile holding only a header and a calibration part: values[i] is the value of count level1 + i.
imagedata::ImageFile imageWithTable(int level1, const std::vector<float>& values) {
    imagedata::ImageFile f;
    f.block.assign(256 + 4 * (values.size() + 1), 0);
    const auto n = static_cast<std::int32_t>(values.size());
    imagedata::storeInt(f.block.data() + 156, n);
    imagedata::storeInt(f.block.data() + 160, level1);
    imagedata::storeInt(f.block.data() + 164, level1 + n - 1);
    imagedata::storeInt(f.block.data() + 256, 4 * n);
    for (std::size_t i = 0; i < values.size(); ++i)
        imagedata::storeFloat(f.block.data() + 256 + 4 * (i + 1), values[i]);
    return f;
}

// The scale of an image and the imagedata conversions over the same table give the same answers: on
// repeated entries (ties), half way between entries, on entries and beyond both ends.
TEST(CountScaleTest, AgreesWithTheImageConversions) {
    struct Case {
        int level1;
        std::vector<float> values;
        bool celsius;
    } cases[] = {
        {0, {0.0f, 0.2f, 0.2f, 0.2f, 0.6f, 0.6f, 1.0f}, false},
        {5, {200.0f, 200.0f, 250.0f, 300.0f, 300.0f, 330.0f}, true},
        {12, {-3.0f}, false},
    };
    for (const Case& c : cases) {
        const imagedata::ImageFile image = imageWithTable(c.level1, c.values);
        const imagedata::CalibrationTable table = imagedata::calibrationTable(image, c.celsius);
        const CountScale fromImage = scaleOf(image, c.celsius);
        const CountScale own = tableScale(c.level1, c.values, c.celsius);
        ASSERT_TRUE(fromImage.valid());
        ASSERT_TRUE(own.valid());
        EXPECT_EQ(fromImage.level1, c.level1);
        EXPECT_EQ(fromImage.level2, c.level1 + static_cast<int>(c.values.size()) - 1);
        // A view: it reads the image's own bytes.
        EXPECT_EQ(fromImage.table.part, image.data() + 256);

        for (std::int64_t k = c.level1 - 3; k <= fromImage.level2 + 3; ++k) {
            EXPECT_DOUBLE_EQ(fromImage.countToValue(k), imagedata::countToValue(table, k)) << k;
            EXPECT_DOUBLE_EQ(own.countToValue(k), imagedata::countToValue(table, k)) << k;
        }
        std::vector<double> values = {-1e6, 1e6, NAN, INFINITY, -INFINITY};
        for (std::int64_t k = c.level1; k <= fromImage.level2; ++k) {
            const double v = imagedata::countToValue(table, k);
            values.push_back(v);
            values.push_back(v - 0.1);
            values.push_back(v + 0.1);
            if (k < fromImage.level2) values.push_back((v + imagedata::countToValue(table, k + 1)) / 2);
        }
        for (const double v : values) {
            EXPECT_EQ(fromImage.valueToCount(v), imagedata::valueToCount(table, v)) << v;
            EXPECT_EQ(own.valueToCount(v), imagedata::valueToCount(table, v)) << v;
        }
    }
    // Ties pick the lowest of equal entries and the lower count half way.
    const CountScale s = tableScale(0, {0.0f, 0.2f, 0.2f, 0.2f, 0.6f, 0.6f, 1.0f});
    EXPECT_EQ(s.valueToCount(0.2), 1);
    EXPECT_EQ(s.valueToCount(0.4), 3);
    EXPECT_EQ(s.valueToCount(0.6), 4);
    EXPECT_EQ(s.valueToCount(-5), 0);
    EXPECT_EQ(s.valueToCount(5), 6);
}

// A scale without a table answers without reading anything: 0 for every count, level1 for every value.
TEST(CountScaleTest, EmptyScalesAreInvalid) {
    for (const CountScale& s : {CountScale{}, linearScale(10, 9, 0, 1), tableScale(3, {})}) {
        EXPECT_FALSE(s.valid());
        EXPECT_EQ(s.countToValue(4), 0);
        EXPECT_EQ(s.valueToCount(4), s.level1);
    }
    imagedata::ImageFile upsideDown = imageWithTable(0, {1.0f, 2.0f});
    imagedata::storeInt(upsideDown.block.data() + 164, -1); // level2 below level1
    EXPECT_FALSE(scaleOf(upsideDown, false).valid());
}

// A copy of a scale with its own table stays valid after the original is gone.
TEST(CountScaleTest, OwnTableOutlivesTheOriginal) {
    CountScale kept;
    {
        const CountScale s = linearScale(0, 255, 173.15, 0.625, true);
        kept = s;
    }
    EXPECT_NEAR(kept.countToValue(64), -60, 1e-4);
    EXPECT_EQ(kept.valueToCount(-80), 32);
}

} // namespace
} // namespace nephow::display
