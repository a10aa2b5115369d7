#pragma once

// Values kept per text, or per pair of texts, found by the texts' data rather
// than their characters. The reader shares a text among all the tests that
// have it, so that a long log of few students and groups costs a lookup of a
// pointer or two per test; texts equal but not shared simply get values of
// their own. Only for texts that stay alive and unchanged while the values
// are used: a freed text's data may come back as another's. Where a
// std::unordered_map of the texts' characters is about as quick (within a
// tenth on bench_results' logs), that is used instead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

template<typename Value> class ByTextData
{
public:
    // The value of `a` (and `b`), value-initialised the first time; `added`
    // tells which. The reference stays valid as long as the map.
    Value &of(std::string_view a, std::string_view b, bool *added = nullptr)
    {
        const Key key{a.data(), b.data(), a.size(), b.size()};
        Slot *recent = m_recent[recentIndexOf(key)];
        if (recent && recent->key == key) [[likely]] {
            if (added)
                *added = false;
            return *recent->value;
        }
        return find(key, added);
    }
    Value &of(std::string_view a, bool *added = nullptr) { return of(a, std::string_view(), added); }

    // In the order they were first asked for.
    std::deque<Value> &values() { return m_values; }

private:
    struct Key
    {
        const char *a;
        const char *b;
        std::size_t aSize;
        std::size_t bSize;
        bool operator==(const Key &) const = default;
    };
    struct Slot
    {
        Key key{};
        Value *value = nullptr;  // none: the slot is free
    };
    std::deque<Value> m_values;  // a deque keeps them in place
    std::size_t m_count = 0;     // of m_values
    std::vector<Slot> m_slots;   // a power of two, at most half used
    int m_shift = 64;            // 64 - log2 of the slots
    // The slots last found, by a few bits of their data: a class of a few
    // groups and a few dozen students is found here.
    std::array<Slot *, 256> m_recent{};

    static std::size_t recentIndexOf(const Key &key)
    {
        const std::uint64_t h = (std::uint64_t(std::uintptr_t(key.a)) ^ std::uint64_t(std::uintptr_t(key.b)) << 1
                                 ^ std::uint64_t(key.aSize))
            * 0x9e3779b97f4a7c15ull;
        return std::size_t(h >> 56);
    }

    [[gnu::noinline]] Value &find(const Key &key, bool *added)
    {
        if (added)
            *added = false;
        Slot *&recent = m_recent[recentIndexOf(key)];
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        Slot *slot = &m_slots[indexOf(key)];
        for (; slot->value; slot = next(slot)) {
            if (slot->key == key) {
                recent = slot;
                return *slot->value;
            }
        }
        slot->key = key;
        slot->value = &m_values.emplace_back();
        ++m_count;
        recent = slot;
        if (added)
            *added = true;
        return *slot->value;
    }

    // Multiplicative hashing: the high bits of the product.
    std::size_t indexOf(const Key &key) const
    {
        constexpr std::uint64_t K = 0x9e3779b97f4a7c15ull;
        const std::uint64_t h = (std::uint64_t(std::uintptr_t(key.a)) ^ std::uint64_t(key.aSize) << 48) * K
            ^ (std::uint64_t(std::uintptr_t(key.b)) ^ std::uint64_t(key.bSize) << 48);
        return std::size_t((h * K) >> m_shift);
    }

    Slot *next(Slot *slot) { return slot + 1 == m_slots.data() + m_slots.size() ? m_slots.data() : slot + 1; }

    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 64 : m_slots.size() * 2);
        old.swap(m_slots);
        m_shift = 64;
        for (std::size_t n = m_slots.size(); n > 1; n /= 2)
            --m_shift;
        m_recent.fill(nullptr);  // they were in the old slots
        for (const Slot &s : old) {
            if (!s.value)
                continue;
            Slot *slot = &m_slots[indexOf(s.key)];
            while (slot->value)
                slot = next(slot);
            *slot = s;
        }
    }
};
