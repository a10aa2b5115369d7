#include "BankCommands.h"
#include "BankText.h"
#include "CommandLine.h"
#include "QuestionFile.h"
#include "ToolOutput.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace BankCommands {

namespace {

// Russian first, then English: the teacher's language, then the one the
// messages below are written in.
const char Usage[] =
    "Использование:\n"
    "  tester-bank build ИСХОДНИК.txt БАНК.bmp [--force]\n"
    "  tester-bank print БАНК.bmp\n"
    "  tester-bank import ФАЙЛ БАНК.bmp [--format ФОРМАТ] [--encoding КОДИРОВКА]\n"
    "                     [--first 34 | --random 34 --seed ЧИСЛО] [--strict] [--force]\n"
    "                     [--substitute] [--category КАТЕГОРИЯ] [--sheet ЛИСТ]\n"
    "  tester-bank import ФАЙЛ [БАНК.bmp] --dry-run [параметры import]\n"
    "  tester-bank export БАНК.bmp --format aiken|gift|moodle-xml\n"
    "  tester-bank --help\n"
    "\n"
    "Собирает банк вопросов программы Tester (файл rainbow.bmp) из текстового\n"
    "файла, печатает банк обратно текстом, переносит вопросы из Moodle и других\n"
    "систем тестирования (Moodle XML, GIFT, Aiken) и обратно, а также из тестов,\n"
    "набранных в Word, LibreOffice, Блокноте или в таблице (Excel, Calc, CSV).\n"
    "\n"
    "  build   Читает ИСХОДНИК.txt и записывает банк БАНК.bmp.\n"
    "  print   Выводит 170 строк банка на стандартный вывод в том виде, в котором\n"
    "          их читает build.\n"
    "  import  Читает вопросы из ФАЙЛА и записывает банк БАНК.bmp. Без --format\n"
    "          формат определяется по содержимому (сообщение об этом и о том, как\n"
    "          понят файл, выводится в поток ошибок).\n"
    "  export  Выводит вопросы банка в формате Aiken, GIFT или Moodle XML (UTF-8)\n"
    "          на стандартный вывод; верный ответ в каждом вопросе идёт первым.\n"
    "\n"
    "ИСХОДНИК.txt для build - текст UTF-8 ровно из 170 строк: 34 вопроса по 5\n"
    "строк (вопрос, верный ответ, три других ответа). Концы строк LF или CR LF.\n"
    "У каждого символа должен быть байт в кодировке Windows-1251 (русские и\n"
    "латинские буквы, цифры, обычные знаки), ни одна запись не может быть пустой,\n"
    "а весь текст, с CR LF после каждой строки, должен поместиться в текстовое\n"
    "окно банка размером 8600 байт.\n"
    "\n"
    "Форматы import (ФОРМАТ для --format):\n"
    "  moodle-xml  выгрузка банка вопросов Moodle; с --category берутся только\n"
    "              вопросы этой категории и вложенных в неё;\n"
    "  gift, aiken текстовые форматы Moodle и других систем;\n"
    "  docx, odt   документ Word или LibreOffice Writer;\n"
    "  text        размеченный текст (UTF-8 или Windows-1251);\n"
    "  xlsx, ods   таблица Excel или LibreOffice Calc: первый лист или --sheet ЛИСТ;\n"
    "  csv         таблица CSV с полями через «;» или «,».\n"
    "В документе и в тексте вопрос - абзац с номером («1.», «1)», «Вопрос 1») или\n"
    "кончающийся на «?» или «:», за ним четыре абзаца вариантов («А)», «а.»,\n"
    "«A)», «1)», маркер списка или без обозначения). Верный вариант отмечается\n"
    "одним способом на весь файл: «+» в начале (и «-» перед остальными), «*» в\n"
    "начале, строка «Ответ: Б» под вопросом, ключ в конце («1-Б, 2-А, ...» или\n"
    "таблица) или, если других отметок нет, полужирным шрифтом. Вопрос без\n"
    "отметки, с двумя отметками или отмеченный иначе, чем остальные, пропускается\n"
    "с номером абзаца. В таблице вопрос - строка: вопрос, верный ответ, три других\n"
    "(заголовок узнаётся по словам «Вопрос», «Верный ответ», «Неверный 1»...), или\n"
    "столбцы ответов, за каждым столбец отметки (X, + или 1 у верного). Ячейки с\n"
    "формулой и объединённые ячейки называются и пропускаются.\n"
    "\n"
    "Для import вопрос подходит банку, если у него ровно четыре варианта ответа и\n"
    "ровно один верный. Вопросы других видов (верно/неверно, числовые, на\n"
    "соответствие, с несколькими верными ответами, с весами вроде ~%50%, с\n"
    "картинкой) пропускаются: по строке предупреждения на вопрос с номером строки\n"
    "и причиной, и итоговая строка с числом найденных, подходящих, взятых и\n"
    "пропущенных вопросов. С --strict такой вопрос отвергает весь файл. Отметки\n"
    "[html], [plain], [moodle], [markdown] снимаются, текст [html] становится\n"
    "простым; вес %100% - верный ответ, %0% - неверный. В Aiken варианты\n"
    "обозначаются A B C D, А Б В Г или А В С D (русская раскладка). Названия\n"
    "вопросов (::название::), отзывы (#...) и строки $CATEGORY отбрасываются с\n"
    "предупреждением. Файл читается как UTF-8 (с BOM или без), UTF-16 с BOM или,\n"
    "если это не UTF-8, как Windows-1251 (с примечанием).\n"
    "В банке ровно 34 вопроса: если подходящих меньше, банк не записывается; из\n"
    "большего числа подходящих выбирают --first 34 (первые 34) или --random 34\n"
    "--seed ЧИСЛО (34 случайных, одни и те же при одном и том же ЧИСЛЕ, в порядке\n"
    "файла). Все правила build действуют и здесь, с номерами строк файла.\n"
    "\n"
    "Файл, нарушающий правила, отвергается: названа каждая ошибка, банк не\n"
    "записывается. Существующий БАНК.bmp заменяется только с --force.\n"
    "\n"
    "Параметры:\n"
    "  -f, --force          build, import: заменить существующий БАНК.bmp\n"
    "  --format ФОРМАТ      import: moodle-xml, gift, aiken, docx, odt, text, xlsx,\n"
    "                       ods или csv; export: aiken, gift или moodle-xml\n"
    "  --first 34           import: взять первые 34 вопроса файла\n"
    "  --random 34          import: взять 34 случайных вопроса файла\n"
    "  --seed ЧИСЛО         import: начальное число для --random, от 0 до 4294967295\n"
    "  --strict             import: отвергнуть файл из-за любого неподходящего вопроса\n"
    "  --encoding КОДИРОВКА import: utf-8, windows-1251 или utf-16 вместо догадки\n"
    "  --dry-run            import: показать выбранные вопросы, ничего не записывая\n"
    "  --substitute         import: заменить знаки, которых нет в Windows-1251, их\n"
    "                       простым написанием (− на -, ≤ на <=, x² на x^2, ½ на 1/2)\n"
    "                       с примечанием о каждой замене; без этого ключа такой\n"
    "                       вопрос пропускается, а итог говорит, сколько вопросов\n"
    "                       подошло бы с ним; буквы других алфавитов (α, π) не\n"
    "                       заменяются\n"
    "  --category КАТЕГОРИЯ import: Moodle XML: только вопросы категории («Алгебра»,\n"
    "                       «Алгебра/Дроби») и вложенных в неё\n"
    "  --sheet ЛИСТ         import: таблица: читать лист ЛИСТ, а не первый\n"
    "  -h, --help           показать эту справку\n"
    "\n"
    "build, import и print измеряют вопросы и ответы так, как их покажет окно\n"
    "тестирования (шрифт Liberation Serif; в Windows - Times New Roman): о\n"
    "вопросе длиннее шести строк поля вопроса и об ответе шире своего поля\n"
    "выводится предупреждение с номером строки. Предупреждения не меняют ни банк,\n"
    "ни код возврата.\n"
    "\n"
    "Код возврата: 0 - успех, 1 - файл отвергнут или его не удалось прочитать или\n"
    "записать, 2 - ошибка в командной строке.\n"
    "\n"
    "Usage: tester-bank build SOURCE.txt BANK.bmp [--force]\n"
    "       tester-bank print BANK.bmp\n"
    "       tester-bank import FILE BANK.bmp [--format FORMAT] [--encoding ENCODING]\n"
    "                          [--first 34 | --random 34 --seed NUMBER] [--strict] [--force]\n"
    "                          [--substitute] [--category CATEGORY] [--sheet SHEET]\n"
    "       tester-bank import FILE [BANK.bmp] --dry-run [import options]\n"
    "       tester-bank export BANK.bmp --format aiken|gift|moodle-xml\n"
    "       tester-bank --help\n"
    "\n"
    "Builds the Tester question bank (the file rainbow.bmp) from a text file,\n"
    "prints a bank back as that text, and moves questions from and to Moodle and\n"
    "other quiz systems (Moodle XML, GIFT, Aiken), and in from tests typed in Word,\n"
    "LibreOffice, Notepad or a spreadsheet (Excel, Calc, CSV).\n"
    "\n"
    "  build   Reads SOURCE.txt and writes the bank BANK.bmp.\n"
    "  print   Writes the 170 lines of BANK.bmp to standard output, in the form\n"
    "          that build reads.\n"
    "  import  Reads questions from FILE and writes the bank BANK.bmp. Without\n"
    "          --format the format is guessed from the content (the guess, and how\n"
    "          the file was understood, are reported on standard error).\n"
    "  export  Writes the bank's questions in the Aiken, GIFT or Moodle XML format\n"
    "          (UTF-8) to standard output, the right answer first in each question.\n"
    "\n"
    "SOURCE.txt for build is UTF-8 text of exactly 170 lines, 34 questions of 5\n"
    "lines each: the question, the right answer, then the three other answers. Line\n"
    "ends may be LF or CR LF. Every character must have a Windows-1251 byte\n"
    "(Russian and Latin letters, digits, common punctuation), no entry may be\n"
    "empty, and the text, with CR LF after each line, must fit the bank's\n"
    "8600-byte text window.\n"
    "\n"
    "Formats of import (FORMAT for --format):\n"
    "  moodle-xml  a Moodle question bank export; with --category only the questions\n"
    "              of that category and those under it;\n"
    "  gift, aiken the text formats of Moodle and other quiz systems;\n"
    "  docx, odt   a Word or LibreOffice Writer document;\n"
    "  text        marked plain text (UTF-8 or Windows-1251);\n"
    "  xlsx, ods   an Excel or LibreOffice Calc workbook: the first sheet or --sheet;\n"
    "  csv         a CSV table with fields separated by ';' or ','.\n"
    "In a document or text a question is a numbered paragraph ('1.', '1)',\n"
    "'Вопрос 1') or one ending in '?' or ':', followed by four option paragraphs\n"
    "('А)', 'а.', 'A)', '1)', a list bullet, or none). The right option is marked\n"
    "one way in the whole file: a leading '+' (with '-' before the others), a\n"
    "leading '*', an answer line 'Ответ: Б' under the question, a key at the end\n"
    "('1-Б, 2-А, ...' or a table), or, when nothing else marks it, bold type. A\n"
    "question with no mark, two marks, or marked otherwise than the rest is skipped,\n"
    "named by its paragraph. In a table a question is a row: the question, the\n"
    "right answer, three others (a header is told by its words 'Вопрос', 'Верный\n"
    "ответ', 'Неверный 1'...), or answer columns each followed by a mark column\n"
    "(X, + or 1 at the right one). Formula cells and merged cells are named and\n"
    "skipped.\n"
    "\n"
    "For import, a question suits the bank when it has exactly four options and\n"
    "exactly one right answer. Other kinds of question (true/false, numerical,\n"
    "matching, several right answers, weights such as ~%50%, a picture) are\n"
    "skipped: one warning line each with its line and the reason, and a summary\n"
    "line with how many were found, suitable, taken and skipped. With --strict\n"
    "such a question refuses the whole file. The markers [html], [plain],\n"
    "[moodle], [markdown] are taken off and [html] text becomes plain text; the\n"
    "weight %100% marks the right answer and %0% a wrong one. Aiken options may be\n"
    "lettered A B C D, А Б В Г, or А В С D (the Russian layout). Question titles\n"
    "(::title::), feedback (#...) and $CATEGORY lines are dropped with a warning.\n"
    "The file is read as UTF-8 (with or without a BOM), UTF-16 with a BOM, or, if\n"
    "it is no UTF-8, as Windows-1251 (with a note).\n"
    "The bank holds exactly 34 questions: with fewer suitable, no bank is written;\n"
    "from more, --first 34 takes the first 34 and --random 34 --seed NUMBER takes\n"
    "34 at random (the same ones for the same NUMBER, kept in the file's order).\n"
    "Every rule of build holds here too, reported with the file's line numbers.\n"
    "\n"
    "A file that breaks a rule is refused with every problem named, and no bank is\n"
    "written. An existing BANK.bmp is replaced only with --force.\n"
    "\n"
    "Options:\n"
    "  -f, --force          build, import: replace BANK.bmp if it already exists\n"
    "  --format FORMAT      import: moodle-xml, gift, aiken, docx, odt, text, xlsx, ods\n"
    "                       or csv; export: aiken, gift or moodle-xml\n"
    "  --first 34           import: take the file's first 34 questions\n"
    "  --random 34          import: take 34 of the file's questions at random\n"
    "  --seed NUMBER        import: the seed for --random, 0 to 4294967295\n"
    "  --strict             import: refuse the file for any unsuitable question\n"
    "  --encoding ENCODING  import: utf-8, windows-1251 or utf-16 instead of a guess\n"
    "  --dry-run            import: show the chosen questions and write nothing\n"
    "  --substitute         import: write symbols Windows-1251 lacks plainly (− as -,\n"
    "                       ≤ as <=, x² as x^2, ½ as 1/2), each replacement noted;\n"
    "                       without it such a question is skipped, and the summary\n"
    "                       says how many more would suit with it; letters of other\n"
    "                       alphabets (α, π) are not replaced\n"
    "  --category CATEGORY  import: Moodle XML: only the questions of the category\n"
    "                       ('Алгебра', 'Алгебра/Дроби') and those under it\n"
    "  --sheet SHEET        import: a workbook: read the sheet SHEET, not the first\n"
    "  -h, --help           show this help\n"
    "\n"
    "build, import and print measure questions and answers as the test window\n"
    "will show them (the font Liberation Serif; on Windows, Times New Roman): a\n"
    "question longer than the question box's six lines and an answer wider than\n"
    "its box get a warning naming the line. Warnings change neither the bank nor\n"
    "the exit status.\n"
    "\n"
    "Exit status: 0 on success, 1 if a file is refused or cannot be read or\n"
    "written, 2 if the command line is wrong.\n";

int usageError(const std::string &message)
{
    writeErr(BankText::tr("tester-bank: %1\nTry 'tester-bank --help'.\n").arg(message));
    return 2;
}

}  // namespace

int run(const std::vector<std::string> &arguments)
{
    CommandLine parser({
        {{"f", "force"}, false},
        {{"format"}, true},
        {{"first"}, true},
        {{"random"}, true},
        {{"seed"}, true},
        {{"strict"}, false},
        {{"encoding"}, true},
        {{"dry-run"}, false},
        {{"category"}, true},
        {{"sheet"}, true},
        {{"substitute"}, false},
        {{"h", "help"}, false},
    });
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet("help")) {
        writeText(stdout, Usage);
        return 0;
    }

    const std::vector<std::string> &args = parser.positionalArguments();
    if (args.empty())
        return usageError(BankText::tr("no command given"));
    const std::string &command = args.front();
    const bool isImport = command == "import";
    const bool isExport = command == "export";
    const bool isBuild = command == "build";
    const bool isPrint = command == "print";
    if (!isImport && !isExport && !isBuild && !isPrint)
        return usageError(BankText::tr("unknown command '%1'").arg(command));

    if (parser.isSet("force") && !isBuild && !isImport)
        return usageError(BankText::tr("--force goes with build and import only"));
    if (parser.isSet("format") && !isImport && !isExport)
        return usageError(BankText::tr("--format goes with import and export only"));
    if ((parser.isSet("first") || parser.isSet("random") || parser.isSet("seed") || parser.isSet("strict")
         || parser.isSet("encoding") || parser.isSet("dry-run") || parser.isSet("category") || parser.isSet("sheet")
         || parser.isSet("substitute"))
        && !isImport)
        return usageError(
            BankText::tr("--first, --random, --seed, --strict, --encoding, --dry-run, --category, --sheet and "
                         "--substitute go with import only"));
    std::optional<QuizFormat> quizFormat;
    if (parser.isSet("format")) {
        quizFormat = parseFormat(parser.value("format"));
        if (!quizFormat)
            return usageError(BankText::tr("unknown format '%1'; give aiken, gift, moodle-xml, docx, odt, text, xlsx, "
                                           "ods or csv")
                                  .arg(parser.value("format")));
    }

    if (isBuild) {
        if (args.size() != 3)
            return usageError(BankText::tr("build needs a source file and a bank file"));
        return build(args[1], args[2], parser.isSet("force"));
    }
    if (isPrint) {
        if (args.size() != 2)
            return usageError(BankText::tr("print needs one bank file"));
        return print(args[1]);
    }
    if (isExport) {
        if (args.size() != 2)
            return usageError(BankText::tr("export needs one bank file"));
        if (!quizFormat || !isExportFormat(*quizFormat))
            return usageError(BankText::tr("export needs --format aiken, --format gift or --format moodle-xml"));
        return exportBank(args[1], *quizFormat);
    }

    const bool dry = parser.isSet("dry-run");
    if (args.size() != 3 && !(dry && args.size() == 2))
        return usageError(dry ? BankText::tr("import --dry-run needs a file of questions")
                              : BankText::tr("import needs a file of questions and a bank file"));
    if (dry && parser.isSet("force"))
        return usageError(
            BankText::tr("--force and --dry-run do not go together: a dry run "
                         "writes nothing"));
    ImportOptions options;
    options.format = quizFormat;
    options.strict = parser.isSet("strict");
    options.substitute = parser.isSet("substitute");
    if (parser.isSet("category"))
        options.category = parser.value("category");
    if (parser.isSet("sheet"))
        options.sheet = parser.value("sheet");
    if (parser.isSet("encoding")) {
        options.encoding = parseEncoding(parser.value("encoding"));
        if (!options.encoding)
            return usageError(BankText::tr("unknown encoding '%1'; give utf-8, windows-1251 or "
                                           "utf-16")
                                  .arg(parser.value("encoding")));
    }
    if (parser.isSet("first") && parser.isSet("random"))
        return usageError(BankText::tr("give --first or --random, not both"));
    const std::string count = std::to_string(QuestionCount);
    if (parser.isSet("first")) {
        if (parser.value("first") != count)
            return usageError(BankText::tr("the bank holds exactly %1 questions: give --first %1").arg(count));
        options.pick = ImportOptions::Pick::First;
    }
    if (parser.isSet("random")) {
        if (parser.value("random") != count)
            return usageError(BankText::tr("the bank holds exactly %1 questions: give --random %1").arg(count));
        if (!parser.isSet("seed"))
            return usageError(
                BankText::tr("--random needs --seed NUMBER, so that the same pick "
                             "can be made again"));
        const std::optional<std::uint32_t> value = parseSeed(parser.value("seed"));
        if (!value)
            return usageError(BankText::tr("--seed takes a whole number from 0 to 4294967295, "
                                           "not '%1'")
                                  .arg(parser.value("seed")));
        options.pick = ImportOptions::Pick::Random;
        options.seed = *value;
    } else if (parser.isSet("seed")) {
        return usageError(BankText::tr("--seed goes with --random"));
    }
    return import(args[1], args.size() > 2 ? args[2] : std::string(), parser.isSet("force"), dry, options);
}

}  // namespace BankCommands
