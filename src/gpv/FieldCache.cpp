/*
 * Keeps derived fields in a least-recently-used list under one mutex. get searches the list, moves
 * a hit to the front and counts it. On a miss it computes the field without the lock, searches
 * again under the lock, inserts at the front, adds the entry's bytes and trims the oldest entries
 * past the limit. forget, clear and the counters take the same lock.
 */
#include "gpv/FieldCache.h"

namespace nephow::gpv {

namespace {

std::size_t bytesOf(const std::shared_ptr<const DerivedField>& f) {
    // An entry that holds no field still takes its place in the list.
    constexpr std::size_t kEntryBytes = 64;
    // Each entry is estimated at 64 bytes, plus two per raw value, plus one per element of valid.
    // 1000 raw values and 1000 valid elements come to 3064.
    if (!f) return kEntryBytes;
    return kEntryBytes + f->raw.size() * sizeof(std::int16_t) + f->valid.size();
}

} // namespace

// Delegates to assignment, which sets every member, mostBytes_ included.
DerivedFieldCache::DerivedFieldCache(const DerivedFieldCache& other) {
    *this = other;
}

DerivedFieldCache::DerivedFieldCache(DerivedFieldCache&& other) noexcept {
    *this = std::move(other);
}

DerivedFieldCache& DerivedFieldCache::operator=(const DerivedFieldCache& other) {
    if (this == &other) return *this;
    // std::scoped_lock takes both mutexes together, so two caches assigned to each other from two
    // threads cannot deadlock.
    std::scoped_lock guard(lock_, other.lock_);
    entries_ = other.entries_;
    mostBytes_ = other.mostBytes_;
    bytes_ = other.bytes_;
    hits_ = other.hits_;
    return *this;
}

DerivedFieldCache& DerivedFieldCache::operator=(DerivedFieldCache&& other) noexcept {
    if (this == &other) return *this;
    std::scoped_lock guard(lock_, other.lock_);
    entries_ = std::move(other.entries_);
    mostBytes_ = other.mostBytes_;
    bytes_ = other.bytes_;
    hits_ = other.hits_;
    // The source is left with no entries and zero bytes but keeps its limit and its hit count.
    other.entries_.clear();
    other.bytes_ = 0;
    return *this;
}

bool DerivedFieldCache::Key::operator==(const Key& o) const {
    return identity == o.identity && forecastHours == o.forecastHours && level == o.level && kind == o.kind &&
           options.absoluteVorticityAdvection == o.options.absoluteVorticityAdvection &&
           options.ssiLower == o.options.ssiLower && options.ssiUpper == o.options.ssiUpper &&
           options.differenceKind == o.options.differenceKind &&
           options.differenceLevel1 == o.options.differenceLevel1 &&
           options.differenceLevel2 == o.options.differenceLevel2;
}

std::shared_ptr<const DerivedField> DerivedFieldCache::get(const GpvFile& file, int forecastHours, int level,
                                                           int kind, const DerivedOptions& options) {
    const Key key{file.identity, forecastHours, level, kind, options};
    {
        std::lock_guard guard(lock_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->key == key) {
                // splice moves the hit to the front without invalidating the iterator, so
                // it->field still reads the same entry.
                entries_.splice(entries_.begin(), entries_, it);
                ++hits_;
                return it->field;
            }
    }
    // Computed outside the lock: a second painter asking for another field need not wait for this one.
    std::shared_ptr<const DerivedField> field;
    if (std::optional<DerivedField> d = deriveField(file, forecastHours, level, kind, options))
        field = std::make_shared<const DerivedField>(std::move(*d));
    std::lock_guard guard(lock_);
    // Another caller may have stored the key while this one computed. Its copy is returned, the
    // field just computed is dropped, and no hit is counted.
    for (const Entry& e : entries_)
        if (e.key == key) return e.field; // computed meanwhile by another caller
    const std::size_t b = bytesOf(field);
    // A null result is stored too, so a run that cannot give the field is not asked again.
    entries_.push_front(Entry{key, field, b});
    bytes_ += b;
    trim();
    return field;
}

void DerivedFieldCache::trim() {
    // The newest entry stays even when it alone is over the limit: it is the one being shown.
    while (bytes_ > mostBytes_ && entries_.size() > 1) {
        // The back of the list is the least recently used entry, so it goes first.
        bytes_ -= entries_.back().bytes;
        entries_.pop_back();
    }
}

void DerivedFieldCache::forget(const GpvFile& file) {
    std::lock_guard guard(lock_);
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->key.identity == file.identity) {
            bytes_ -= it->bytes;
            // erase returns the next entry, so the loop advances without touching the erased one.
            it = entries_.erase(it);
        } else {
            ++it;
        }
}

void DerivedFieldCache::clear() {
    std::lock_guard guard(lock_);
    // hits_ is left unchanged.
    entries_.clear();
    bytes_ = 0;
}

std::size_t DerivedFieldCache::size() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

std::size_t DerivedFieldCache::bytes() const {
    std::lock_guard guard(lock_);
    return bytes_;
}

std::uint64_t DerivedFieldCache::hits() const {
    std::lock_guard guard(lock_);
    return hits_;
}

} // namespace nephow::gpv
