#pragma once

// What the teacher's Windows program decides without a window or a system
// call: the verdict on a working folder from what is known of its rights, the
// name of a results workbook, what of the bank tool's words a box shows, and
// a command line for CreateProcess. Texts are UTF-8; tester-teacher.cpp turns
// them into the system's UTF-16.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teacher {

// NTFS access rights as Windows numbers them (winnt.h), for files and folders.
namespace rights {
inline constexpr std::uint32_t ReadData = 0x0001;    // a file's data; a folder's list
inline constexpr std::uint32_t WriteData = 0x0002;   // a file written over; a file made in a folder
inline constexpr std::uint32_t AppendData = 0x0004;  // a file appended to; a folder made in a folder
inline constexpr std::uint32_t DeleteChild = 0x0040;
inline constexpr std::uint32_t Delete = 0x00010000;
inline constexpr std::uint32_t WriteDac = 0x00040000;
inline constexpr std::uint32_t WriteOwner = 0x00080000;
inline constexpr std::uint32_t GenericAll = 0x10000000;
inline constexpr std::uint32_t GenericExecute = 0x20000000;
inline constexpr std::uint32_t GenericWrite = 0x40000000;
inline constexpr std::uint32_t GenericRead = 0x80000000;
inline constexpr std::uint32_t All = 0x001F01FF;  // FILE_ALL_ACCESS
}  // namespace rights

// One entry of a file's access list, as far as the students are concerned.
struct AccessEntry
{
    bool allows = true;        // an allowing entry, else a denying one
    std::uint32_t mask = 0;    // generic rights are mapped as for files
    bool forStudents = false;  // names Users, Everyone, Authenticated Users or Interactive
    bool inheritOnly = false;  // only for what is made inside: no right here
};

// What a student may do with a file or folder whose access list is `entries`,
// in the list's order as Windows reads it (a right denied before it is
// allowed stays denied). No list at all (`hasList` false) allows everything.
std::uint32_t studentRights(const std::vector<AccessEntry> &entries, bool hasList = true);

// What the program found in a working folder, with the rights of the teacher
// who runs it.
struct FileFacts
{
    bool present = false;
    bool readable = false;                  // the teacher could open it for reading
    std::optional<std::uint32_t> students;  // studentRights() of it; nothing when they cannot be read
};

struct FolderFacts
{
    std::string path;
    bool present = false;
    bool teacherCanWrite = false;  // a new file could be made in it
    std::optional<std::uint32_t> students;
    FileFacts bank;  // rainbow.bmp
    FileFacts log;   // temp.txt
};

struct Verdict
{
    bool ok = false;     // a student can take a test and save the result
    bool notes = false;  // something to know even so
    std::string text;    // for the box: the verdict, then each point on a line
};

// The lab's rights (what the installer's "Права для класса" sets) are: the
// students read the folder and the bank and append to the log, and can
// change nothing else. The verdict says what keeps a test from being taken or
// saved, then where the rights are wider than that, then what the teacher
// cannot do.
Verdict checkFolder(const FolderFacts &facts);

// "Результаты 2026-12-15.xlsx"; from the second one on "Результаты 2026-12-15 (2).xlsx".
std::string resultsFileName(std::string_view date, int number);

// What a box shows of the bank tool's report: its warnings and its summary
// lines, without the tool's name in front and without the dry run's listing
// of the chosen questions; at most `maxLines` lines, then how many more.
std::string bankReport(std::string_view out, std::string_view err, int maxLines = 24);

// One argument as CreateProcess's command line takes it apart again
// (CommandLineToArgvW's rules): quoted when needed, backslashes doubled
// before a quote.
std::string quoteArgument(std::string_view argument);

}  // namespace teacher
