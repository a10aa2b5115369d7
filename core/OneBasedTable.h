#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>

// A fixed table indexed from 1 to N. Every access is checked, so no index can
// reach memory outside the table: a bad index stops the program at once.
template<typename T, int N> class OneBasedTable
{
public:
    static constexpr int Size = N;

    T &operator[](int index) { return m_items[slot(index)]; }
    const T &operator[](int index) const { return m_items[slot(index)]; }

    void fill(const T &value) { m_items.fill(value); }
    bool operator==(const OneBasedTable &) const = default;

private:
    static std::size_t slot(int index)
    {
        if (index < 1 || index > N) {
            std::fprintf(stderr, "table index %d outside 1..%d\n", index, N);
            std::abort();
        }
        return std::size_t(index - 1);
    }

    std::array<T, N> m_items{};
};
