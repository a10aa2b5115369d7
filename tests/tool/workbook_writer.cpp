// Writes a small workbook with the workbook library as the Windows build
// compiles it: a sheet named by digits and one in Cyrillic, text, numbers, a
// formula and a filter. A check on the other side reads it back.
//   workbook_writer OUT.xlsx
#include <xlsxwriter.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: workbook_writer OUT.xlsx\n", stderr);
        return 2;
    }
    lxw_workbook *book = workbook_new(argv[1]);
    if (!book)
        return 1;
    lxw_worksheet *digits = workbook_add_worksheet(book, "0412");
    worksheet_write_string(digits, 0, 0, "Студент", nullptr);
    worksheet_write_string(digits, 0, 1, "Процент", nullptr);
    worksheet_write_string(digits, 1, 0, "Ёлкина Е.Е.", nullptr);
    worksheet_write_number(digits, 1, 1, 88, nullptr);
    worksheet_write_string(digits, 2, 0, "Тестов Т.Т.", nullptr);
    worksheet_write_number(digits, 2, 1, 41, nullptr);
    worksheet_write_formula(digits, 3, 1, "=AVERAGE(B2:B3)", nullptr);
    worksheet_autofilter(digits, 0, 0, 2, 1);
    lxw_worksheet *cyrillic = workbook_add_worksheet(book, "ИСТ-22");
    worksheet_write_string(cyrillic, 0, 0, "Итоги", nullptr);
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        std::fprintf(stderr, "workbook_writer: %s\n", lxw_strerror(error));
        return 1;
    }
    return 0;
}
