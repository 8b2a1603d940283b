// Derived fields kept once computed: the GPV display asks for the same field of the same run and forecast
// time on every frame it paints, and a thermodynamic field over a fine grid costs milliseconds. Entries
// are keyed by the run's identity (not its address, which another run can take after this one is
// removed), the forecast time, the level, the kind and the options that change the result. The least
// recently used entries go first when the cache holds more than its byte limit.
#pragma once

#include "gpv/DerivedFields.h"
#include "gpv/GpvFile.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace nephow::gpv {

class DerivedFieldCache {
public:
    static constexpr std::size_t kDefaultBytes = std::size_t{64} << 20;
    explicit DerivedFieldCache(std::size_t mostBytes = kDefaultBytes) : mostBytes_(mostBytes) {}
    // A store copied or moved takes the fields along (they are shared, never changed); each cache has its
    // own lock.
    DerivedFieldCache(const DerivedFieldCache& other);
    DerivedFieldCache(DerivedFieldCache&& other) noexcept;
    DerivedFieldCache& operator=(const DerivedFieldCache& other);
    DerivedFieldCache& operator=(DerivedFieldCache&& other) noexcept;
    ~DerivedFieldCache() = default;

    // deriveField(file, forecastHours, level, kind, options), computed on the first request and handed out
    // again after; nullptr when the run cannot give the field (that answer is kept too). The field stays
    // valid for as long as the caller holds it, whatever the cache drops meanwhile.
    std::shared_ptr<const DerivedField> get(const GpvFile& file, int forecastHours, int level, int kind,
                                            const DerivedOptions& options = {});
    // Drops every field of the run (when it is removed from its slot), or everything.
    void forget(const GpvFile& file);
    void clear();

    // Fields held, and the bytes of their values and masks.
    std::size_t size() const;
    std::size_t bytes() const;
    // How many requests were answered without computing: for the checks that the cache is used.
    std::uint64_t hits() const;

private:
    struct Key {
        std::uint64_t identity;
        int forecastHours, level, kind;
        DerivedOptions options;
        bool operator==(const Key& o) const;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const DerivedField> field;
        std::size_t bytes;
    };
    void trim();

    mutable std::mutex lock_;
    std::list<Entry> entries_; // most recently used first
    std::size_t mostBytes_;
    std::size_t bytes_ = 0;
    std::uint64_t hits_ = 0;
};

} // namespace nephow::gpv
