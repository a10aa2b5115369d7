// Writes the starting corpus of the question-file fuzzer into the folder given:
// a full bank of 170 lines in a 9678-byte file, the same file one byte short,
// a file shorter than the unread header, and a few lines padded to a whole
// window over tables that already hold something.

#include "FuzzInput.h"

#include <cstdio>
#include <string>

using namespace fuzzinput;

namespace {

// Russian words in Windows-1251: А..я are 0xC0..0xFF in alphabet order.
std::string cyrillicWord(unsigned seed, int letters)
{
    std::string w;
    for (int k = 0; k < letters; ++k) {
        seed = seed * 1103515245u + 12345u;
        const unsigned letter = (seed >> 16) % 32;
        w += char(k == 0 ? 0xC0 + letter : 0xE0 + letter);
    }
    return w;
}

std::string bankFile()
{
    std::string file(WindowOffset, '\0');
    file[0] = 'B';
    file[1] = 'M';
    for (int i = 1; i <= 170; ++i) {
        std::string line = std::to_string(i) + ". ";
        for (unsigned k = 0; line.size() < 40; ++k)
            line += cyrillicWord(i * 7 + k, 3 + (i + k) % 6) + " ";
        file += line + "\r\n";
    }
    file.resize(WindowOffset + WindowSize, '\0');
    return file;
}

bool write(const std::string &folder, const char *name, const std::string &bytes)
{
    const std::string path = folder + "/" + name;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string bank = bankFile();
    const std::string fewLines = std::string("\xCA\xE0\xEA\r\n\xC4\xE0\r\r\nLF only\n\xCD\xE5\xF2\r", 23);
    const bool ok = write(folder, "full-bank", encodeVerbatim(0, bank))
        && write(folder, "one-byte-short", encodeVerbatim(0x3f, bank.substr(0, bank.size() - 1)))
        && write(folder, "shorter-than-header", encodeVerbatim(0x01, bank.substr(0, 600)))
        && write(folder, "few-lines-padded", encodePadded(0x3f, '\r', '\0', fewLines));
    if (!ok) {
        std::perror(folder.c_str());
        return 1;
    }
    return 0;
}
