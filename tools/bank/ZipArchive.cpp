#include "ZipArchive.h"

#include "BankText.h"

#include <algorithm>
#include <minizip/unzip.h>

// The container is read through ImportSource, not through minizip's own file
// functions, so that the same code serves bytes in memory and files with
// UTF-8 names on Windows.
struct ZipArchive::Stream
{
    const ImportSource *source = nullptr;
    std::int64_t at = 0;
    bool failed = false;
    std::string error;
};

namespace {

using Stream = ZipArchive::Stream;

voidpf ZCALLBACK openStream(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong ZCALLBACK readStream(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *s = static_cast<Stream *>(stream);
    const std::int64_t got = s->source->readAt(s->at, static_cast<char *>(buffer), size, s->error);
    if (got < 0) {
        s->failed = true;
        return 0;
    }
    s->at += got;
    return uLong(got);
}

uLong ZCALLBACK writeStream(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<Stream *>(stream)->at);
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *s = static_cast<Stream *>(stream);
    std::int64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->at;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->source->size();
    const std::int64_t to = base + std::int64_t(offset);
    if (to < 0 || to > s->source->size())
        return -1;
    s->at = to;
    return 0;
}

int ZCALLBACK closeStream(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK errorStream(voidpf, voidpf stream)
{
    return static_cast<Stream *>(stream)->failed ? 1 : 0;
}

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::open(const ImportSource &source, std::string &error)
{
    std::unique_ptr<ZipArchive> archive(new ZipArchive);
    archive->m_stream = std::make_unique<Stream>();
    archive->m_stream->source = &source;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openStream;
    functions.zread_file = readStream;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = errorStream;
    functions.opaque = archive->m_stream.get();
    archive->m_zip = unzOpen2_64("", &functions);
    auto refuse = [&] {
        error = archive->m_stream->failed ? archive->m_stream->error
                                          : BankText::tr(
                                              "the file is a zip container (as .docx, .xlsx, .odt and "
                                              ".ods are) that cannot be read: it is damaged or cut short");
        return nullptr;
    };
    if (!archive->m_zip)
        return refuse();
    for (int status = unzGoToFirstFile(archive->m_zip); status == UNZ_OK; status = unzGoToNextFile(archive->m_zip)) {
        char name[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive->m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return refuse();
        archive->m_names.emplace_back(name);
        // A container of a few files; one of thousands is no document.
        if (archive->m_names.size() > 100000)
            return refuse();
    }
    if (archive->m_stream->failed)
        return refuse();
    return archive;
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        unzClose(m_zip);
}

bool ZipArchive::has(const std::string &name) const
{
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

ZipArchive::Read ZipArchive::read(const std::string &name, std::string &data, std::size_t limit)
{
    data.clear();
    if (!has(name) || unzLocateFile(m_zip, name.c_str(), 1) != UNZ_OK)
        return Read::Missing;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Read::Damaged;
    if (info.flag & 1)
        return Read::Encrypted;
    if (info.uncompressed_size > limit)
        return Read::TooLarge;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return Read::Damaged;
    char buffer[65536];
    Read result = Read::Done;
    for (;;) {
        const int got = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
        if (got < 0) {
            result = Read::Damaged;
            break;
        }
        if (got == 0)
            break;
        // The size the entry claims is not trusted.
        if (data.size() + std::size_t(got) > limit) {
            result = Read::TooLarge;
            break;
        }
        data.append(buffer, std::size_t(got));
    }
    // A CRC that does not match is damage too.
    if (unzCloseCurrentFile(m_zip) != UNZ_OK && result == Read::Done)
        result = Read::Damaged;
    if (result != Read::Done)
        data.clear();
    return result;
}

std::string ZipArchive::describe(Read what, const std::string &name, std::size_t limit)
{
    switch (what) {
    case Read::Missing:
        return BankText::tr("the container has no %1: the document is damaged or of another kind").arg(name);
    case Read::Encrypted:
        return BankText::tr("%1 in the container is encrypted: save the document without a password").arg(name);
    case Read::TooLarge:
        return BankText::tr(
                   "%1 in the container unpacks to more than %2 MiB; a document of questions is never so "
                   "large")
            .arg(name)
            .arg(limit / (1024 * 1024));
    case Read::Damaged:
        return BankText::tr("%1 in the container is damaged: its data does not unpack").arg(name);
    case Read::Done:
        break;
    }
    return {};
}
