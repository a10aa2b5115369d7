#pragma once

// Zip containers for the readers' tests, written into memory by minizip
// (the same library, Debian's on Linux, compiled from Debian's sources for
// Windows): a document's or workbook's parts as the programs that make them
// store them.

#include <doctest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct ZipPart
{
    std::string name;
    std::string data;
    bool stored = false;             // not compressed, as an OpenDocument's mimetype is
    const char *password = nullptr;  // encrypted with it, as a sealed entry is
};

namespace zipwrite {

struct Memory
{
    std::string bytes;
    std::size_t at = 0;
};

inline voidpf ZCALLBACK open(voidpf opaque, const void *, int)
{
    return opaque;
}

inline uLong ZCALLBACK read(voidpf, voidpf stream, void *data, uLong size)
{
    auto *m = static_cast<Memory *>(stream);
    const std::size_t n = std::min<std::size_t>(size, m->bytes.size() - std::min(m->at, m->bytes.size()));
    std::memcpy(data, m->bytes.data() + m->at, n);
    m->at += n;
    return uLong(n);
}

inline uLong ZCALLBACK write(voidpf, voidpf stream, const void *data, uLong size)
{
    auto *m = static_cast<Memory *>(stream);
    if (m->bytes.size() < m->at + size)
        m->bytes.resize(m->at + size);
    std::memcpy(m->bytes.data() + m->at, data, size);
    m->at += size;
    return size;
}

inline ZPOS64_T ZCALLBACK tell(voidpf, voidpf stream)
{
    return static_cast<Memory *>(stream)->at;
}

inline long ZCALLBACK seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *m = static_cast<Memory *>(stream);
    const std::size_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? m->at
        : origin == ZLIB_FILEFUNC_SEEK_END                    ? m->bytes.size()
                                                              : 0;
    m->at = base + std::size_t(offset);
    return 0;
}

inline int ZCALLBACK close(voidpf, voidpf)
{
    return 0;
}

inline int ZCALLBACK error(voidpf, voidpf)
{
    return 0;
}

}  // namespace zipwrite

inline std::string zipOf(const std::vector<ZipPart> &parts)
{
    zipwrite::Memory memory;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = zipwrite::open;
    functions.zread_file = zipwrite::read;
    functions.zwrite_file = zipwrite::write;
    functions.ztell64_file = zipwrite::tell;
    functions.zseek64_file = zipwrite::seek;
    functions.zclose_file = zipwrite::close;
    functions.zerror_file = zipwrite::error;
    functions.opaque = &memory;
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    REQUIRE(zip);
    for (const ZipPart &part : parts) {
        // An encrypted entry's header is keyed to the data's CRC, which only
        // a reader with the password checks: the tool refuses the entry by
        // its flag, so any CRC does.
        const int method = part.stored ? 0 : Z_DEFLATED;
        const int level = part.stored ? 0 : Z_DEFAULT_COMPRESSION;
        REQUIRE(zipOpenNewFileInZip3_64(zip, part.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, method, level,
                                        0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, part.password, 0, 0)
                == ZIP_OK);
        REQUIRE(zipWriteInFileInZip(zip, part.data.data(), unsigned(part.data.size())) == ZIP_OK);
        REQUIRE(zipCloseFileInZip(zip) == ZIP_OK);
    }
    REQUIRE(zipClose(zip, nullptr) == ZIP_OK);
    return memory.bytes;
}
