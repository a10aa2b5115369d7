#include "ToolOutput.h"

#ifdef _WIN32
#include "Utf.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#endif

bool writeText(std::FILE *stream, std::string_view text)
{
#ifdef _WIN32
    if (std::fflush(stream) != 0)
        return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        // The tool writes only whole, valid UTF-8.
        const std::u32string points = utf::toUtf32(text);
        const std::u16string wide = utf::toUtf16(points);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr) != 0;
    }
    // No "\r\n" for "\n": the text is written as it is, as on Linux.
    _setmode(_fileno(stream), _O_BINARY);
#endif
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}
