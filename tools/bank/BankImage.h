#pragma once

// The bank file: an 8-bit, 100 x 86 bitmap of 9678 bytes whose 8600 pixel
// bytes are the program's text window. The entries come first, each followed
// by CR LF; the rest of the pixels are a colour gradient that holds no CR and
// no LF, so the program sees exactly the entries' lines.

#include <string>
#include <string_view>
#include <vector>

inline constexpr int BankWidth = 100;
inline constexpr int BankHeight = 86;
inline constexpr int BankFileSize = 9678;

// The whole bank file for the given Windows-1251 entries, which must fit the
// window with their CR LF. Deterministic: the same entries give the same bytes.
std::string makeBankFile(const std::vector<std::string> &entries);

struct BankReading
{
    std::vector<std::string>
        lines;  // the 170 lines the program deals, Windows-1251 (fewer, with an error, when the window holds fewer)
    int windowLines = 0;  // lines the text window completes in all
    std::string error;    // empty when the file is a bank
};

// Reads a bank the way the program does. `fileName` only labels the messages.
BankReading readBankFile(std::string_view file, std::string_view fileName);
