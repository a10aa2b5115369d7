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
        std::u32string points;
        for (std::size_t i = 0; i < text.size();) {
            // The tool writes only whole, valid UTF-8.
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
            char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
            for (int k = 1; k <= extra && i + k < text.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            points += c;
            i += std::size_t(extra) + 1;
        }
        const std::u16string wide = utf::toUtf16(points);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr) != 0;
    }
    // No "\r\n" for "\n": the text is written as it is, as on Linux.
    _setmode(_fileno(stream), _O_BINARY);
#endif
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}
