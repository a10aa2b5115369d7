/*
 * Gives one way to read import bytes, whether they lie in memory or in a file on disk; a non-null
 * m_file is what tells the two apart. Opening a file measures it and keeps its first bytes, so a
 * later look at the head touches no disk. File reads, the one for the head included, go through
 * one routine that seeks before it reads, so callers may ask for offsets in any order. The object
 * owns the open file: moving hands it over and destruction closes it.
 */
#include "ImportSource.h"

#include "ToolFiles.h"
#include "ToolText.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

bool seekTo(std::FILE *file, std::int64_t offset)
{
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, off_t(offset), SEEK_SET) == 0;
#endif
}

std::int64_t endOf(std::FILE *file)
{
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    return _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    return std::int64_t(ftello(file));
#endif
}

}  // namespace

ImportSource::ImportSource(std::string_view bytes)
    : m_bytes(bytes)
    , m_size(std::int64_t(bytes.size()))
{
}

std::optional<ImportSource> ImportSource::open(const std::string &path, std::string &error)
{
    if (path.empty()) {
        error = ToolMessage::cannotOpen(path, "No file name specified");
        return std::nullopt;
    }
    // Cleared so that reason() cannot report an error left by some earlier call.
    errno = 0;
    std::FILE *file = ToolFiles::openFile(ToolFiles::nativePath(path), "rb");
    if (!file) {
        error = ToolMessage::cannotOpen(path, ToolFiles::reason(errno));
        return std::nullopt;
    }
    ImportSource source;
    // The source owns the file from here on, so each early return below closes it through the
    // destructor.
    source.m_file = file;
    source.m_path = path;
    if (ToolFiles::isDirectory(path)) {
        error = ToolMessage::cannotOpen(path, "file to open is a directory");
        return std::nullopt;
    }
    errno = 0;
    source.m_size = endOf(file);
    if (source.m_size < 0) {
        error = ToolMessage::cannotRead(path, ToolFiles::reason(errno));
        return std::nullopt;
    }
    source.m_head.resize(std::size_t(std::min<std::int64_t>(source.m_size, HeadSize)));
    const std::int64_t got = source.readAt(0, source.m_head.data(), source.m_head.size(), error);
    if (got < 0)
        return std::nullopt;
    // The file may have shrunk since it was measured; the head keeps only what was read.
    source.m_head.resize(std::size_t(got));
    return source;
}

ImportSource::ImportSource(ImportSource &&other) noexcept
    : m_bytes(other.m_bytes)
    , m_file(std::exchange(other.m_file, nullptr))
    , m_path(std::move(other.m_path))
    , m_size(other.m_size)
    , m_head(std::move(other.m_head))
{
}

ImportSource &ImportSource::operator=(ImportSource &&other) noexcept
{
    if (this != &other) {
        // A file already held is closed first, or its handle would be lost.
        if (m_file)
            std::fclose(m_file);
        m_bytes = other.m_bytes;
        m_file = std::exchange(other.m_file, nullptr);
        m_path = std::move(other.m_path);
        m_size = other.m_size;
        m_head = std::move(other.m_head);
    }
    return *this;
}

ImportSource::~ImportSource()
{
    if (m_file)
        std::fclose(m_file);
}

std::string_view ImportSource::head() const
{
    return m_file ? std::string_view(m_head) : m_bytes.substr(0, HeadSize);
}

std::int64_t ImportSource::readAt(std::int64_t offset, char *buffer, std::size_t size, std::string &error) const
{
    if (offset < 0)
        return 0;
    if (!m_file) {
        if (offset >= m_size)
            return 0;
        // Clipped at the end: 10 bytes asked at offset 95 of 100 give 5.
        const std::size_t count = std::min<std::size_t>(size, std::size_t(m_size - offset));
        std::copy_n(m_bytes.data() + offset, count, buffer);
        return std::int64_t(count);
    }
    errno = 0;
    if (!seekTo(m_file, offset)) {
        error = ToolMessage::cannotRead(m_path, ToolFiles::reason(errno));
        return -1;
    }
    const std::size_t got = std::fread(buffer, 1, size, m_file);
    // A short count alone is the end of the file; the stream's error flag is what makes it a
    // failure.
    if (got < size && std::ferror(m_file)) {
        error = ToolMessage::cannotRead(m_path, ToolFiles::reason(errno));
        std::clearerr(m_file);
        return -1;
    }
    return std::int64_t(got);
}

ImportSource::Whole ImportSource::readAll(std::string &data, std::int64_t limit, std::string &error) const
{
    // Checked before any memory is taken; `data` and `error` stay as they were.
    if (m_size > limit)
        return Whole::TooLarge;
    if (!m_file) {
        data.assign(m_bytes);
        return Whole::Read;
    }
    data.resize(std::size_t(m_size));
    const std::int64_t got = readAt(0, data.data(), data.size(), error);
    if (got < 0)
        return Whole::Failed;
    data.resize(std::size_t(got));
    return Whole::Read;
}
