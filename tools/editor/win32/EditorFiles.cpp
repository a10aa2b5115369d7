/*
 * Answers where the lab's folder is, whether this user may replace a bank, and does the replacing.
 * Both the rights check and the write work beside the target: freshBeside picks an unused name
 * there, because a file can be swapped in only within its own volume and needs the right to make
 * files in that folder. Windows error codes pass through denied, which chooses between the long
 * message about the teachers' group and the system's own words. Callers ask labRightsRefusal first
 * and then replaceKeepingRights, which checks the outcome again, as rights may change in between.
 */
#include "EditorFiles.h"

#include "EditorWindow.h"
#include "LabAccess.h"
#include "LabFolders.h"
#include "Utf.h"
#include "WorkingFolder.h"

#include <windows.h>

#include <random>
#include <vector>

namespace {

std::wstring wide(std::string_view utf8)
{
    const std::u16string text = utf::toUtf16(utf::toUtf32(utf8));
    return std::wstring(text.begin(), text.end());
}

std::string utf8(std::wstring_view text)
{
    // On Windows wchar_t is 16 bits wide, so the text can be viewed as UTF-16 units without
    // copying.
    return utf::toUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(text.data()), text.size()));
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The system's words for an error code, in the user's language.
std::string systemReason(DWORD code)
{
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to memory of its own in `text`, hence the
    // cast; that memory goes back through LocalFree.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring reason = length && text ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    if (text)
        LocalFree(text);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied", fit to stand inside another sentence.
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.'))
        reason.pop_back();
    return utf8(reason);
}

// A file that another program holds open counts as denied too, so it brings the group message.
bool denied(DWORD code)
{
    return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT || code == ERROR_SHARING_VIOLATION;
}

std::string groupMessage(const std::string &path)
{
    return EditorWindow::tr(
               "You may not change %1. In the lab, the question bank is changed by the members of the "
               "group «%2». An administrator adds a teacher to it with the command\n\n"
               "net localgroup \"%2\" NAME /add\n\n"
               "and the teacher signs in again. You may also save the questions to a file of your own "
               "with Save as.")
        .arg(path, LabAccess::WindowsTeachersGroup);
}

// A new file's name beside `path` that no file has.
std::wstring freshBeside(const std::wstring &path)
{
    // The name is free only at the moment of the check; callers open it with CREATE_NEW, which
    // fails rather than overwrite a file made since.
    std::random_device random;
    for (;;) {
        const std::wstring name = path + L"." + std::to_wstring(random() % 1000000) + L".new";
        if (!exists(name))
            return name;
    }
}

}  // namespace

std::wstring labFolder()
{
    return labfolders::workFolder(labfolders::currentFolder());
}

std::optional<std::string> labRightsRefusal(const std::string &path)
{
    const std::wstring file = wide(path);
    // A read-only bank, or one opened for writing and closed again,
    // unchanged: Windows answers for its access list.
    if (exists(file)) {
        if (GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY)
            return groupMessage(path);
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (denied(GetLastError()))
                return groupMessage(path);
        } else {
            CloseHandle(handle);
        }
    }
    // The new bank is made beside the old one: the folder must take a file.
    const std::wstring probe = freshBeside(file);
    // DELETE_ON_CLOSE removes the probe at CloseHandle, so the folder is left as it was.
    HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // Other errors, such as a missing folder, are not a matter of rights; they are left for the
    // write itself to report.
    if (handle == INVALID_HANDLE_VALUE)
        return denied(GetLastError()) ? std::optional(groupMessage(path)) : std::nullopt;
    CloseHandle(handle);
    return std::nullopt;
}

bool replaceKeepingRights(const std::string &path, const std::string &bytes, std::string &error)
{
    const std::wstring target = wide(path);
    const std::wstring fresh = freshBeside(target);
    HANDLE handle = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error = denied(code) ? groupMessage(path) : ToolMessage::cannotWrite(path, systemReason(code));
        return false;
    }
    DWORD written = 0;
    // The bytes are flushed to disk before the swap, so the bank's name never points at a file
    // whose contents are still on their way.
    const bool whole = WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr)
        && written == bytes.size() && FlushFileBuffers(handle);
    // Taken before CloseHandle, which may set an error code of its own.
    DWORD code = whole ? 0 : GetLastError();
    CloseHandle(handle);
    if (whole) {
        // ReplaceFileW needs an existing target, so a first save is a plain move.
        const bool placed = exists(target)
            ? ReplaceFileW(target.c_str(), fresh.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
            : MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        if (placed)
            return true;
        code = GetLastError();
    }
    DeleteFileW(fresh.c_str());
    error = denied(code) ? groupMessage(path) : ToolMessage::cannotWrite(path, systemReason(code));
    return false;
}
