#include "GpvFixture.h"

#include "gpv/DerivedFields.h"
#include "gpv/FieldCache.h"
#include "gpv/GpvStore.h"

#include <gtest/gtest.h>

namespace nephow::gpv {
namespace {

using testing::Fixture;
using testing::FixtureRecord;

// A run of 4 x 3 points at 850 and 500 hPa with temperature, dew-point depression and winds at 0 and 6 h;
// `warm` shifts every temperature so that two runs give different fields.
GpvFile windRun(int warm = 0) {
    Fixture f;
    f.nx = 4;
    f.ny = 3;
    f.steps = 2;
    f.elements.clear();
    for (const std::int16_t level : {850, 500})
        for (const std::int16_t kind : {4, 11, 23, 24})
            f.elements.push_back({level, kind, 0, 10});
    for (int k = 0; k < f.steps; ++k)
        for (std::size_t e = 0; e < f.elements.size(); ++e) {
            FixtureRecord r;
            r.ft = static_cast<std::uint16_t>(6 * k);
            r.serial = static_cast<std::uint16_t>(e + 1);
            for (int p = 0; p < f.nx * f.ny; ++p) {
                const int kind = f.elements[e][1];
                const int v = kind == 4    ? 150 + 10 * warm - 7 * p + 20 * k
                              : kind == 11 ? 30 + 5 * p
                                           : 13 * p * (kind - 22);
                r.values.push_back(static_cast<std::int16_t>(v));
            }
            f.records.push_back(r);
        }
    const std::vector<std::uint8_t> bytes = testing::writeVersion10(f);
    GpvFile out;
    EXPECT_EQ(readGpvBytes(bytes.data(), bytes.size(), "UP2026121200", out), kGpvRead);
    return out;
}

void expectSameField(const DerivedField& a, const DerivedField& b) {
    EXPECT_EQ(a.raw, b.raw);
    EXPECT_EQ(a.valid, b.valid);
    EXPECT_EQ(a.element.kind, b.element.kind);
    EXPECT_EQ(a.element.scale, b.element.scale);
}

TEST(DerivedFieldCache, SecondRequestIsTheFirstFieldAndEveryKeyPartCounts) {
    const GpvFile run = windRun();
    DerivedFieldCache cache;
    const auto first = cache.get(run, 6, 850, kEquivalentPotentialTemperature);
    ASSERT_TRUE(first);
    expectSameField(*first, *deriveField(run, 6, 850, kEquivalentPotentialTemperature));
    EXPECT_EQ(cache.get(run, 6, 850, kEquivalentPotentialTemperature), first);
    EXPECT_EQ(cache.hits(), 1u);

    // Another time, level, kind or option is another field, each the one deriveField gives.
    DerivedOptions ssi;
    ssi.ssiLower = 500;
    ssi.ssiUpper = 850;
    struct Case {
        const char* what;
        int ft, level, kind;
        DerivedOptions options;
    };
    const Case cases[] = {
        {"time", 0, 850, kEquivalentPotentialTemperature, {}},
        {"level", 6, 500, kEquivalentPotentialTemperature, {}},
        {"kind", 6, 850, kVorticity, {}},
        {"option", 6, 850, kShowalterIndex, {}},
        {"changed option", 6, 850, kShowalterIndex, ssi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = cache.get(run, c.ft, c.level, c.kind, c.options);
        const std::optional<DerivedField> direct = deriveField(run, c.ft, c.level, c.kind, c.options);
        ASSERT_EQ(static_cast<bool>(f), direct.has_value());
        if (f) expectSameField(*f, *direct);
        EXPECT_NE(f, first);
    }
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(cache.size(), 1u + std::size(cases));

    // A field the run cannot give is answered from the cache too.
    EXPECT_FALSE(cache.get(run, 6, 700, kVorticity));
    EXPECT_FALSE(cache.get(run, 6, 700, kVorticity));
    EXPECT_EQ(cache.hits(), 2u);
}

TEST(DerivedFieldCache, RunsAreToldApartByIdentityAndRemovedRunsTakeTheirFields) {
    GpvStore store;
    ASSERT_EQ(store.addFile(0, windRun(0), false, false), kGpvAdded);
    ASSERT_EQ(store.addFile(0, windRun(3), false, false), kGpvAdded);
    const GpvFile& cold = store.runs[0][0];
    const auto coldField = store.derivedFields.get(cold, 0, 850, kPotentialTemperature);
    const auto warmField = store.derivedFields.get(store.runs[0][1], 0, 850, kPotentialTemperature);
    ASSERT_TRUE(coldField && warmField);
    EXPECT_NE(coldField->raw, warmField->raw);

    // The first run removed: the second now sits where the first was, and still gets its own field.
    ASSERT_TRUE(store.removeRun(0, 0));
    EXPECT_EQ(store.derivedFields.size(), 1u);
    EXPECT_EQ(store.derivedFields.get(store.runs[0][0], 0, 850, kPotentialTemperature), warmField);
    // A field handed out stays whole after its run and the cache let it go.
    EXPECT_EQ(coldField->raw, deriveField(windRun(0), 0, 850, kPotentialTemperature)->raw);

    // The same bytes read again are another run: nothing of the one before is taken for it.
    ASSERT_EQ(store.addFile(0, windRun(3), false, false), kGpvAdded);
    EXPECT_NE(store.derivedFields.get(store.runs[0][1], 0, 850, kPotentialTemperature), warmField);

    // A copy of the store answers from the fields it took along; what the original drops stays in the copy.
    GpvStore copy = store;
    const std::uint64_t hits = copy.derivedFields.hits();
    EXPECT_EQ(copy.derivedFields.get(copy.runs[0][0], 0, 850, kPotentialTemperature), warmField);
    EXPECT_EQ(copy.derivedFields.hits(), hits + 1);

    EXPECT_EQ(store.eraseAll(), 2);
    EXPECT_EQ(copy.derivedFields.get(copy.runs[0][0], 0, 850, kPotentialTemperature), warmField);
    EXPECT_EQ(store.derivedFields.size(), 0u);
    EXPECT_EQ(store.derivedFields.bytes(), 0u);
}

TEST(DerivedFieldCache, LeastRecentlyUsedFieldsGoOverTheLimit) {
    const GpvFile run = windRun();
    // Room for two fields of 12 points and their entries, not three.
    DerivedFieldCache cache(2 * (64 + 12 * 3) + 10);
    const auto a = cache.get(run, 0, 850, kPotentialTemperature);
    const auto b = cache.get(run, 0, 500, kPotentialTemperature);
    EXPECT_EQ(cache.get(run, 0, 850, kPotentialTemperature), a); // a is now the more recent
    cache.get(run, 6, 850, kPotentialTemperature);               // b goes
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.get(run, 0, 850, kPotentialTemperature), a);
    const std::uint64_t hits = cache.hits();
    EXPECT_NE(cache.get(run, 0, 500, kPotentialTemperature), b); // computed again
    EXPECT_EQ(cache.hits(), hits);
    EXPECT_LE(cache.bytes(), 2 * (64 + 12 * 3) + 10u);

    // One field larger than the whole limit is still kept while it is the newest.
    DerivedFieldCache tiny(1);
    const auto only = tiny.get(run, 0, 850, kPotentialTemperature);
    EXPECT_EQ(tiny.get(run, 0, 850, kPotentialTemperature), only);
    EXPECT_EQ(tiny.size(), 1u);
}

} // namespace
} // namespace nephow::gpv
