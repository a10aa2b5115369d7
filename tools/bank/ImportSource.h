#pragma once

// The file questions are imported from: bytes already in memory (the editor's,
// the fuzzers'), or a file on disk that is read as it is needed, so that a
// reader of a large format (an exported course of hundreds of megabytes, a
// zip container) holds only what it is reading.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ImportSource
{
public:
    // The bytes are not copied: they must outlive the source.
    explicit ImportSource(std::string_view bytes);
    // The file at `path` (UTF-8), or nothing with `error` "cannot open PATH: REASON".
    static std::optional<ImportSource> open(const std::string &path, std::string &error);

    ImportSource(ImportSource &&) noexcept;
    ImportSource &operator=(ImportSource &&) noexcept;
    ~ImportSource();

    std::int64_t size() const { return m_size; }
    // The first bytes, at most HeadSize: enough to tell what kind of file it is.
    static constexpr std::size_t HeadSize = 64 * 1024;
    std::string_view head() const;

    // Up to `size` bytes from `offset` into `buffer`: the count read, which is
    // less only at the end; -1 when the file cannot be read, with `error` set.
    std::int64_t readAt(std::int64_t offset, char *buffer, std::size_t size, std::string &error) const;
    // The whole file, when it is no longer than `limit` bytes.
    enum class Whole { Read, TooLarge, Failed };
    Whole readAll(std::string &data, std::int64_t limit, std::string &error) const;

private:
    ImportSource() = default;

    std::string_view m_bytes;  // in memory, when no file
    std::FILE *m_file = nullptr;
    std::string m_path;
    std::int64_t m_size = 0;
    std::string m_head;  // the file's first bytes
};
