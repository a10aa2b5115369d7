/*
 * Picks the working folder by looking for the question file or the results log in a fixed order of
 * candidates. workFolder() drives it: the other functions fetch the candidates from Win32 and the
 * registry, and holdsLabFiles() tests each. Nothing is cached, so every call looks again.
 */
#include "LabFolders.h"

#include "WorkingFolder.h"

#include <windows.h>

#include <vector>

namespace {

std::wstring withoutSlash(std::wstring path)
{
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The working folder's file names are ASCII.
std::wstring in(const std::wstring &folder, const char *name)
{
    return folder + L"\\" + std::wstring(name, name + std::char_traits<char>::length(name));
}

bool holdsLabFiles(const std::wstring &folder)
{
    // With an empty folder in() would give a path at the root of the current drive, so that is
    // turned down first.
    return !folder.empty() && (exists(in(folder, QuestionFileName)) || exists(in(folder, ResultsLogName)));
}

}  // namespace

namespace labfolders {

std::wstring programFolder()
{
    std::vector<wchar_t> path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    const std::wstring program(path.data(), length);
    return program.substr(0, program.find_last_of(L'\\'));
}

std::wstring currentFolder()
{
    std::wstring path(GetCurrentDirectoryW(0, nullptr), L'\0');
    // The first call's size counts the terminating null and the second's result does not, so this
    // resize drops it.
    path.resize(GetCurrentDirectoryW(DWORD(path.size()), path.data()));
    return withoutSlash(path);
}

std::wstring installedFolder()
{
    wchar_t value[4096];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Tester", L"WorkDir", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY,
                     nullptr, value, &size)
        != ERROR_SUCCESS)
        return {};
    return withoutSlash(value);
}

std::wstring workFolder(const std::wstring &fallback)
{
    const std::wstring installed = installedFolder();
    for (const std::wstring &folder : {currentFolder(), installed, programFolder()}) {
        if (holdsLabFiles(folder))
            return folder;
    }
    return installed.empty() ? fallback : installed;
}

}  // namespace labfolders
