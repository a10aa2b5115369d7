#pragma once

// A zip container (.docx, .xlsx, .odt, .ods) read with minizip, from memory
// or from the file as it is needed. Every entry is unpacked up to a limit, so
// that a container whose entries claim or unpack to gigabytes is refused
// before it takes the memory.

#include "ImportSource.h"

#include <memory>
#include <string>
#include <vector>

class ZipArchive
{
public:
    // Nothing, with `error`, when the source is no zip container or a damaged one.
    static std::unique_ptr<ZipArchive> open(const ImportSource &source, std::string &error);
    ~ZipArchive();

    const std::vector<std::string> &names() const { return m_names; }
    bool has(const std::string &name) const;

    enum class Read { Done, Missing, Encrypted, TooLarge, Damaged };
    // The entry unpacked, when it is no larger than `limit` bytes.
    Read read(const std::string &name, std::string &data, std::size_t limit);
    // What went wrong with `name`, for a teacher: the document is damaged,
    // has a password or is too large.
    static std::string describe(Read what, const std::string &name, std::size_t limit);

    struct Stream;

private:
    ZipArchive() = default;

    std::unique_ptr<Stream> m_stream;
    void *m_zip = nullptr;
    std::vector<std::string> m_names;
};
