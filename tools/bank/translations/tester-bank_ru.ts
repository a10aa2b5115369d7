<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>BankText</name>
    <message>
        <source>the question on line %1 ends without an ANSWER line</source>
        <translation>вопрос в строке %1 кончается без строки ANSWER</translation>
    </message>
    <message>
        <source>multiple-choice question</source>
        <translation>вопрос с выбором ответа</translation>
    </message>
    <message>
        <source>an option line with no question text before it (a question text may not itself begin with a letter and &apos;)&apos; or &apos;.&apos;)</source>
        <translation>строка варианта ответа без текста вопроса перед ней (текст вопроса не может сам начинаться с буквы и «)» или «.»)</translation>
    </message>
    <message>
        <source>option %1 where %2 was expected; the options go A, B, C, D (or А, Б, В, Г) in order</source>
        <translation>вариант %1 там, где ожидался %2; варианты идут по порядку: A, B, C, D (или А, Б, В, Г)</translation>
    </message>
    <message>
        <source>option %1</source>
        <translation>вариант %1</translation>
    </message>
    <message>
        <source>the question text goes on to this line; an Aiken question takes one line, and so does each entry of the bank</source>
        <translation>текст вопроса продолжается на этой строке; вопрос Aiken занимает одну строку, как и каждая запись банка</translation>
    </message>
    <message>
        <source>the question on line %1 has no ANSWER line before line %2 (or an option goes on to a second line)</source>
        <translation>у вопроса в строке %1 нет строки ANSWER до строки %2 (или вариант ответа продолжается на второй строке)</translation>
    </message>
    <message>
        <source>question text</source>
        <translation>текст вопроса</translation>
    </message>
    <message>
        <source>an ANSWER line with no question before it</source>
        <translation>строка ANSWER без вопроса перед ней</translation>
    </message>
    <message>
        <source>ANSWER: names no option; write the letter of the right one, A to D</source>
        <translation>в ANSWER: не указан вариант; напишите букву верного, от A до D</translation>
    </message>
    <message>
        <source>ANSWER: &apos;%1&apos; is no option letter; the options are lettered %2</source>
        <translation>ANSWER: «%1» — не буква варианта; варианты обозначены буквами %2</translation>
    </message>
    <message>
        <source>several right answers (ANSWER: %1); the bank has exactly one right answer per question</source>
        <translation>несколько верных ответов (ANSWER: %1); в банке у каждого вопроса ровно один верный ответ</translation>
    </message>
    <message>
        <source>ANSWER: &apos;%1&apos; is no option letter; write one letter, A to D (or А to Г)</source>
        <translation>ANSWER: «%1» — не буква варианта; напишите одну букву, от A до D (или от А до Г)</translation>
    </message>
    <message>
        <source>true/false question</source>
        <translation>вопрос «верно/неверно»</translation>
    </message>
    <message numerus="yes">
        <source>the question has %n option(s); the bank needs exactly four, A to D</source>
        <translation>
            <numerusform>у вопроса %n вариант ответа; в банке нужно ровно четыре, от A до D</numerusform>
            <numerusform>у вопроса %n варианта ответа; в банке нужно ровно четыре, от A до D</numerusform>
            <numerusform>у вопроса %n вариантов ответа; в банке нужно ровно четыре, от A до D</numerusform>
        </translation>
    </message>
    <message>
        <source> (a true/false question cannot be imported)</source>
        <translation> (вопрос «верно/неверно» не переносится)</translation>
    </message>
    <message>
        <source>ANSWER: %1 names no option; the options are %2</source>
        <translation>ANSWER: %1 — нет такого варианта; варианты: %2</translation>
    </message>
    <message>
        <source>the options are lettered %1 here, but %2 in the question on line %3; letter them one way in the whole file</source>
        <translation>здесь варианты обозначены буквами %1, а в вопросе в строке %3 — буквами %2; обозначьте их одинаково во всём файле</translation>
    </message>
    <message>
        <source>: line %1</source>
        <translation>: строка %1</translation>
    </message>
    <message>
        <source>, column %1</source>
        <translation>, столбец %1</translation>
    </message>
    <message>
        <source>question titles (::title::) dropped; the bank has no titles</source>
        <translation>названия вопросов (::название::) отброшены: в банке нет названий</translation>
    </message>
    <message>
        <source>answer feedback (#…) dropped; the program shows no feedback</source>
        <translation>отзывы к ответам (#…) отброшены: программа не показывает отзывов</translation>
    </message>
    <message>
        <source>general feedback (####…) dropped; the program shows no feedback</source>
        <translation>общие отзывы (####…) отброшены: программа не показывает отзывов</translation>
    </message>
    <message>
        <source>$CATEGORY lines ignored; the bank has no categories</source>
        <translation>строки $CATEGORY пропущены: в банке нет категорий</translation>
    </message>
    <message>
        <source>of another kind</source>
        <translation>другого вида</translation>
    </message>
    <message>
        <source>not four options with one right</source>
        <translation>не четыре варианта с одним верным</translation>
    </message>
    <message>
        <source>with text the program cannot show</source>
        <translation>с текстом, который программа не покажет</translation>
    </message>
    <message>
        <source>not readable as a question</source>
        <translation>не читаются как вопрос</translation>
    </message>
    <message>
        <source>: note: </source>
        <translation>: примечание: </translation>
    </message>
    <message>
        <source>%1: warning: %2 (%3 %4)</source>
        <translation>%1: предупреждение: %2 (%3 %4)</translation>
    </message>
    <message>
        <source>line</source>
        <translation>строка</translation>
    </message>
    <message>
        <source>lines</source>
        <translation>строки</translation>
    </message>
    <message>
        <source>%1: skipped (%2): %3</source>
        <translation>%1: пропущен (%2): %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>questions found: %1; suitable: %2; taken: %3; skipped: %4</source>
        <translation>найдено вопросов: %1; подходят: %2; взято: %3; пропущено: %4</translation>
    </message>
    <message>
        <source>only %1 of the file&apos;s %2 questions suit the bank; it needs exactly %3</source>
        <translation>подходят только %1 из %2 вопросов файла; в банке должно быть ровно %3</translation>
    </message>
    <message>
        <source>the file holds %1 questions</source>
        <translation>вопросов в файле: %1</translation>
    </message>
    <message>
        <source>the file holds %1 suitable questions</source>
        <translation>подходящих вопросов в файле: %1</translation>
    </message>
    <message>
        <source>; the bank holds exactly %1: pick them with --first %1 or --random %1 --seed NUMBER</source>
        <translation>; в банке ровно %1: выберите их с --first %1 или --random %1 --seed ЧИСЛО</translation>
    </message>
    <message numerus="yes">
        <source>the %1 questions take %2 bytes in Windows-1251 with CR LF after each entry, %n byte(s) more than the %3-byte text window holds; the question on this line is the first that does not fit</source>
        <translation>
            <numerusform>%1 вопросов занимают %2 байт в Windows-1251 с CR LF после каждой записи, на %n байт больше, чем вмещает текстовое окно в %3 байт; вопрос в этой строке — первый, который не помещается</numerusform>
            <numerusform>%1 вопросов занимают %2 байт в Windows-1251 с CR LF после каждой записи, на %n байта больше, чем вмещает текстовое окно в %3 байт; вопрос в этой строке — первый, который не помещается</numerusform>
            <numerusform>%1 вопросов занимают %2 байт в Windows-1251 с CR LF после каждой записи, на %n байт больше, чем вмещает текстовое окно в %3 байт; вопрос в этой строке — первый, который не помещается</numerusform>
        </translation>
    </message>
    <message>
        <source>the %1 goes on to this line; each entry of the bank must stay on one line: join the lines</source>
        <translation>%1 продолжается на этой строке; каждая запись банка должна умещаться в одной строке: соедините строки</translation>
    </message>
    <message>
        <source>the %1 shows a picture (&lt;img&gt;); the bank holds text only</source>
        <translation>%1 показывает картинку (&lt;img&gt;); в банке только текст</translation>
    </message>
    <message>
        <source>the title opened with :: is not closed with ::</source>
        <translation>название, открытое ::, не закрыто ::</translation>
    </message>
    <message>
        <source>description</source>
        <translation>описание</translation>
    </message>
    <message>
        <source>no answers in braces { }: this is a description, not a question</source>
        <translation>нет ответов в фигурных скобках { }: это описание, а не вопрос</translation>
    </message>
    <message>
        <source>the answers opened with { are not closed with }</source>
        <translation>ответы, открытые {, не закрыты }</translation>
    </message>
    <message>
        <source>missing-word question</source>
        <translation>вопрос с пропущенным словом</translation>
    </message>
    <message>
        <source>text after the answers&apos; closing brace: a missing-word question (or the next question without a blank line before it); the bank needs the question text before { }</source>
        <translation>текст после закрывающей скобки ответов: вопрос с пропущенным словом (или следующий вопрос без пустой строки перед ним); в банке текст вопроса должен стоять перед { }</translation>
    </message>
    <message>
        <source>no question text before {</source>
        <translation>нет текста вопроса перед {</translation>
    </message>
    <message>
        <source>essay question</source>
        <translation>вопрос-эссе</translation>
    </message>
    <message>
        <source>no answers between { and }: an essay question; the bank needs four options, one of them right</source>
        <translation>нет ответов между { и }: вопрос-эссе; в банке нужны четыре варианта, один из них верный</translation>
    </message>
    <message>
        <source>numerical question</source>
        <translation>числовой вопрос</translation>
    </message>
    <message>
        <source>a numerical question ({#…}); the bank needs four options, one of them right</source>
        <translation>числовой вопрос ({#…}); в банке нужны четыре варианта, один из них верный</translation>
    </message>
    <message>
        <source>a true/false question ({%1}); the bank needs four options, one of them right</source>
        <translation>вопрос «верно/неверно» ({%1}); в банке нужны четыре варианта, один из них верный</translation>
    </message>
    <message>
        <source>matching question</source>
        <translation>вопрос на соответствие</translation>
    </message>
    <message>
        <source>a matching question (= … -&gt; …); the bank needs four options, one of them right</source>
        <translation>вопрос на соответствие (= … -&gt; …); в банке нужны четыре варианта, один из них верный</translation>
    </message>
    <message>
        <source>short-answer question</source>
        <translation>вопрос с коротким ответом</translation>
    </message>
    <message>
        <source>a short-answer question: every answer is marked = and none ~; the bank needs one right answer (=) and three others (~)</source>
        <translation>вопрос с коротким ответом: все ответы отмечены =, ни один ~; в банке нужны один верный ответ (=) и три других (~)</translation>
    </message>
    <message>
        <source>no answer is marked: write = before the right one and ~ before each other</source>
        <translation>ни один ответ не отмечен: поставьте = перед верным и ~ перед каждым другим</translation>
    </message>
    <message>
        <source>text before the first answer; each answer begins with = (the right one) or ~ (another)</source>
        <translation>текст перед первым ответом; каждый ответ начинается с = (верный) или ~ (другой)</translation>
    </message>
    <message>
        <source>right answer</source>
        <translation>верный ответ</translation>
    </message>
    <message>
        <source>other answer</source>
        <translation>другой ответ</translation>
    </message>
    <message>
        <source>no right answer: write = before the right one</source>
        <translation>нет верного ответа: поставьте = перед верным</translation>
    </message>
    <message>
        <source>several right answers: %1 answers are marked =; the bank has exactly one right answer per question</source>
        <translation>несколько верных ответов: отмечено = ответов: %1; в банке у каждого вопроса ровно один верный ответ</translation>
    </message>
    <message>
        <source>%1 options; the bank needs exactly four: one right (=) and three others (~)</source>
        <translation>вариантов: %1; в банке нужно ровно четыре: один верный (=) и три других (~)</translation>
    </message>
    <message>
        <source>invalid UTF-16 (a lone surrogate); save the file again as UTF-8 or UTF-16</source>
        <translation>ошибка в UTF-16 (одиночный суррогат); сохраните файл заново в UTF-8 или UTF-16</translation>
    </message>
    <message>
        <source>the file ends in the middle of a UTF-16 character</source>
        <translation>файл обрывается посреди символа UTF-16</translation>
    </message>
    <message>
        <source>the file has no byte order mark, but its zero bytes show UTF-16; reading it as UTF-16 (give --encoding to choose)</source>
        <translation>у файла нет метки порядка байтов, но нулевые байты выдают UTF-16; файл читается как UTF-16 (кодировку можно указать в --encoding)</translation>
    </message>
    <message>
        <source>byte %1 is no UTF-8; reading the file as Windows-1251 (give --encoding to choose)</source>
        <translation>байт %1 — не UTF-8; файл читается как Windows-1251 (кодировку можно указать в --encoding)</translation>
    </message>
    <message>
        <source>carriage return U+000D that ends no line; save the file with LF or CR LF line ends</source>
        <translation>возврат каретки U+000D не в конце строки; сохраните файл с концами строк LF или CR LF</translation>
    </message>
    <message>
        <source>it has ANSWER: lines and no answers in braces</source>
        <translation>в нём есть строки ANSWER: и нет ответов в фигурных скобках</translation>
    </message>
    <message>
        <source>it has answers in braces { } and no ANSWER: lines</source>
        <translation>в нём есть ответы в фигурных скобках { } и нет строк ANSWER:</translation>
    </message>
    <message>
        <source>it has both ANSWER: lines (Aiken) and answers in braces { } (GIFT)</source>
        <translation>в нём есть и строки ANSWER: (Aiken), и ответы в фигурных скобках { } (GIFT)</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n problem(s) in %2</source>
        <translation>
            <numerusform>%1: %n ошибка в %2</numerusform>
            <numerusform>%1: %n ошибки в %2</numerusform>
            <numerusform>%1: %n ошибок в %2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 not written</source>
        <translation>%1 не записан</translation>
    </message>
    <message>
        <source>tester-bank: reading %1 as %2, since %3 (give --format to choose)
</source>
        <translation>tester-bank: %1 читается как %2, так как %3 (формат можно указать в --format)
</translation>
    </message>
    <message>
        <source>nothing to preview</source>
        <translation>показать нечего</translation>
    </message>
    <message>
        <source>tester-bank: wrote %1: %2 questions from %3 (%4), %5 of %6 text window bytes used
</source>
        <translation>tester-bank: записан %1: %2 вопроса из %3 (%4), занято %5 из %6 байт текстового окна
</translation>
    </message>
    <message>
        <source>tester-bank: picked at random with seed %1, of the file&apos;s %2 questions: %3
</source>
        <translation>tester-bank: выбраны случайно с начальным числом %1 из %2 вопросов файла: %3
</translation>
    </message>
    <message>
        <source>tester-bank: picked at random with seed %1, of the file&apos;s %2 suitable questions: %3
</source>
        <translation>tester-bank: выбраны случайно с начальным числом %1 из %2 подходящих вопросов файла: %3
</translation>
    </message>
    <message>
        <source>tester-bank: took the first %1 of the file&apos;s %2 questions
</source>
        <translation>tester-bank: взяты первые %1 из %2 вопросов файла
</translation>
    </message>
    <message>
        <source>tester-bank: took the first %1 of the file&apos;s %2 suitable questions
</source>
        <translation>tester-bank: взяты первые %1 из %2 подходящих вопросов файла
</translation>
    </message>
    <message>
        <source>tester-bank: a dry run: no bank written
</source>
        <translation>tester-bank: пробный прогон: банк не записан
</translation>
    </message>
    <message>
        <source>import --dry-run needs a file of questions</source>
        <translation>import --dry-run нужен файл вопросов</translation>
    </message>
    <message>
        <source>import needs a file of questions and a bank file</source>
        <translation>import нужны файл вопросов и файл банка</translation>
    </message>
    <message>
        <source>--force and --dry-run do not go together: a dry run writes nothing</source>
        <translation>--force и --dry-run несовместимы: пробный прогон ничего не записывает</translation>
    </message>
    <message>
        <source>unknown encoding &apos;%1&apos;; give utf-8, windows-1251 or utf-16</source>
        <translation>неизвестная кодировка «%1»; укажите utf-8, windows-1251 или utf-16</translation>
    </message>
    <message numerus="yes">
        <source>the file holds %n question(s); the bank needs exactly %1</source>
        <translation>
            <numerusform>в файле %n вопрос; в банке должно быть ровно %1</numerusform>
            <numerusform>в файле %n вопроса; в банке должно быть ровно %1</numerusform>
            <numerusform>в файле %n вопросов; в банке должно быть ровно %1</numerusform>
        </translation>
    </message>
    <message>
        <source>answer weight %1: the bank has no partial credit; write = or %2 before the right answer and ~ or %3 before each other</source>
        <translation>вес ответа %1: в банке нет частичных баллов; поставьте = или %2 перед верным ответом и ~ или %3 перед каждым другим</translation>
    </message>
    <message>
        <source>%1 is %2 bytes long, too short for a question bank (at least %3 bytes: the text window runs from byte %4 to %5)</source>
        <translation>длина %1 — %2 байт, слишком мало для банка вопросов (нужно не меньше %3 байт: текстовое окно занимает байты с %4 по %5)</translation>
    </message>
    <message>
        <source>%1 is not a question bank: its text window (bytes %2 to %3) holds %4 complete lines, and the program needs %5</source>
        <translation>%1 — не банк вопросов: в его текстовом окне (байты с %2 по %3) %4 полных строк, а программе нужно %5</translation>
    </message>
    <message>
        <source>question %1, %2</source>
        <translation>вопрос %1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n line(s)</source>
        <translation>
            <numerusform>%n строка</numerusform>
            <numerusform>%n строки</numerusform>
            <numerusform>%n строк</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n байт</numerusform>
            <numerusform>%n байта</numerusform>
            <numerusform>%n байт</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n whole question(s)</source>
        <translation>
            <numerusform>%n полный вопрос</numerusform>
            <numerusform>%n полных вопроса</numerusform>
            <numerusform>%n полных вопросов</numerusform>
        </translation>
    </message>
    <message>
        <source>a bank needs exactly 170 lines: 34 questions of 5 lines each (question, right answer, three other answers)</source>
        <translation>в банке должно быть ровно 170 строк: 34 вопроса по 5 строк (вопрос, верный ответ, три других ответа)</translation>
    </message>
    <message>
        <source>the file holds no lines; </source>
        <translation>в файле нет строк; </translation>
    </message>
    <message>
        <source>found %1 (%2</source>
        <translation>найдено: %1 (%2</translation>
    </message>
    <message>
        <source> and %1 over</source>
        <translation> и ещё %1</translation>
    </message>
    <message>
        <source>, the file ends after line %1; </source>
        <translation>, файл кончается после строки %1; </translation>
    </message>
    <message>
        <source>, line %1 is the first too many; </source>
        <translation>, строка %1 — первая лишняя; </translation>
    </message>
    <message>
        <source>other answer 1</source>
        <translation>другой ответ 1</translation>
    </message>
    <message>
        <source>other answer 2</source>
        <translation>другой ответ 2</translation>
    </message>
    <message>
        <source>other answer 3</source>
        <translation>другой ответ 3</translation>
    </message>
    <message>
        <source>invalid UTF-8 (byte 0x%1); save the file as UTF-8</source>
        <translation>ошибка в UTF-8 (байт 0x%1); сохраните файл в UTF-8</translation>
    </message>
    <message>
        <source>line break %1 (%2) inside the entry; each entry must stay on one line</source>
        <translation>перевод строки %1 (%2) внутри записи; каждая запись должна умещаться в одной строке</translation>
    </message>
    <message>
        <source>control character %1; the program would not show it as written</source>
        <translation>управляющий символ %1; программа не покажет его так, как он написан</translation>
    </message>
    <message>
        <source>character %1 &apos;%2&apos; has no Windows-1251 byte</source>
        <translation>у символа %1 «%2» нет байта в Windows-1251</translation>
    </message>
    <message>
        <source>empty entry</source>
        <translation>пустая запись</translation>
    </message>
    <message>
        <source>the entry holds only blanks</source>
        <translation>запись состоит из одних пробелов</translation>
    </message>
    <message>
        <source>the text takes %1 bytes in Windows-1251 with CR LF after each line, %2 more than the %3-byte text window holds; %4 is the first line that does not fit</source>
        <translation>текст занимает %1 байт в Windows-1251 с CR LF после каждой строки, на %2 больше, чем вмещает текстовое окно в %3 байт; %4 — первая строка, которая не помещается</translation>
    </message>
    <message>
        <source>tester-bank: %1
Try &apos;tester-bank --help&apos;.
</source>
        <translation>tester-bank: %1
Справка: tester-bank --help
</translation>
    </message>
    <message>
        <source>%1 is a folder; give the bank&apos;s file name</source>
        <translation>%1 — папка; укажите имя файла банка</translation>
    </message>
    <message>
        <source>%1 is the source itself; write the bank to another file</source>
        <translation>%1 — это сам исходный файл; запишите банк в другой файл</translation>
    </message>
    <message>
        <source>%1 already exists; give --force to replace it</source>
        <translation>%1 уже существует; чтобы заменить его, укажите --force</translation>
    </message>
    <message>
        <source>cannot replace %1: its folder %2 is not writable for you, and the new bank is written beside the old one and then put in its place. In a computer lab, ask the administrator to add you to the group tester (sudo adduser NAME tester) and log in again; or write the bank to a file of your own and copy it over the old one: cp NEW.bmp %1</source>
        <translation>не удаётся заменить %1: в его папку %2 у вас нет права записи, а новый файл вопросов сначала записывается рядом со старым и только потом встаёт на его место. В компьютерном классе попросите администратора добавить вас в группу tester (sudo adduser ИМЯ tester) и войдите в систему заново; или запишите файл вопросов в свой файл и скопируйте его поверх старого: cp НОВЫЙ.bmp %1</translation>
    </message>
    <message>
        <source>tester-bank: note: %1 holds %2 lines; the program reads only the first %3
</source>
        <translation>tester-bank: примечание: в %1 строк: %2; программа читает только первые %3
</translation>
    </message>
    <message>
        <source>cannot write the text to standard output</source>
        <translation>не удаётся вывести текст на стандартный вывод</translation>
    </message>
    <message>
        <source>the exported text</source>
        <translation>выведенный текст</translation>
    </message>
    <message>
        <source>tester-bank: warning: the exported text will not import back as it is:
</source>
        <translation>tester-bank: предупреждение: выведенный текст не перенесётся обратно как есть:
</translation>
    </message>
    <message>
        <source>tester-bank: warning: question %1, %2 will import back as &quot;%3&quot;, not &quot;%4&quot;
</source>
        <translation>tester-bank: предупреждение: вопрос %1, %2 перенесётся обратно как «%3», а не «%4»
</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>не указана команда</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>неизвестная команда «%1»</translation>
    </message>
    <message>
        <source>--force goes with build and import only</source>
        <translation>--force бывает только у build и import</translation>
    </message>
    <message>
        <source>--format goes with import and export only</source>
        <translation>--format бывает только у import и export</translation>
    </message>
    <message>
        <source>build needs a source file and a bank file</source>
        <translation>build нужны исходный файл и файл банка</translation>
    </message>
    <message>
        <source>print needs one bank file</source>
        <translation>print нужен один файл банка</translation>
    </message>
    <message>
        <source>export needs one bank file</source>
        <translation>export нужен один файл банка</translation>
    </message>
    <message>
        <source>give --first or --random, not both</source>
        <translation>укажите --first или --random, но не оба</translation>
    </message>
    <message>
        <source>the bank holds exactly %1 questions: give --first %1</source>
        <translation>в банке ровно %1 вопроса: укажите --first %1</translation>
    </message>
    <message>
        <source>the bank holds exactly %1 questions: give --random %1</source>
        <translation>в банке ровно %1 вопроса: укажите --random %1</translation>
    </message>
    <message>
        <source>--random needs --seed NUMBER, so that the same pick can be made again</source>
        <translation>--random нужен --seed ЧИСЛО, чтобы тот же выбор можно было повторить</translation>
    </message>
    <message>
        <source>--seed takes a whole number from 0 to 4294967295, not &apos;%1&apos;</source>
        <translation>--seed принимает целое число от 0 до 4294967295, а не «%1»</translation>
    </message>
    <message>
        <source>--seed goes with --random</source>
        <translation>--seed бывает только с --random</translation>
    </message>
    <message>
        <source>%1: warning: %2</source>
        <translation>%1: предупреждение: %2</translation>
    </message>
    <message numerus="yes">
        <source>the question takes %n line(s) of the question box, which shows %1 without scrolling</source>
        <translation>
            <numerusform>вопрос занимает %n строку поля вопроса, а без прокрутки в нём видно %1</numerusform>
            <numerusform>вопрос занимает %n строки поля вопроса, а без прокрутки в нём видно %1</numerusform>
            <numerusform>вопрос занимает %n строк поля вопроса, а без прокрутки в нём видно %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the answer is %1 px wide, %n pixel(s) more than its box shows: the box hides its end</source>
        <translation>
            <numerusform>ответ шириной %1 пикс., на %n пиксель больше, чем видно в поле: конец ответа скрыт</numerusform>
            <numerusform>ответ шириной %1 пикс., на %n пикселя больше, чем видно в поле: конец ответа скрыт</numerusform>
            <numerusform>ответ шириной %1 пикс., на %n пикселей больше, чем видно в поле: конец ответа скрыт</numerusform>
        </translation>
    </message>
    <message>
        <source>tester-bank: note: cannot measure the questions and answers as the test window shows them (%1 is missing)
</source>
        <translation>tester-bank: примечание: нельзя измерить вопросы и ответы так, как их покажет окно тестирования (нет %1)
</translation>
    </message>
    <message>
        <source>a window to lay them out in</source>
        <translation>окна, в котором их разместить</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
    </message>
    <message>
        <source>%1: its lines end in LF alone, not CR LF, so the program finds %2 of its %3 lines; they are shown as written, and saving ends them in CR LF</source>
        <translation>%1: строки оканчиваются одним LF, а не CR LF, и программа находит %2 из %3 строк; они показаны так, как записаны, а при сохранении получат CR LF</translation>
    </message>
    <message>
        <source>line %1 ends in LF alone, not CR LF: the program shows it joined with the next line, as here</source>
        <translation>строка %1 оканчивается одним LF, а не CR LF: программа показывает её слитой со следующей строкой, как здесь</translation>
    </message>
    <message>
        <source>; read as Windows-1251</source>
        <translation>; прочитано как Windows-1251</translation>
    </message>
    <message>
        <source>; the lines after line %1 are not taken</source>
        <translation>; строки после строки %1 не взяты</translation>
    </message>
    <message numerus="yes">
        <source>the questions take %1 bytes in Windows-1251 with CR LF after each entry, %n byte(s) more than the %2-byte text window holds</source>
        <translation>
            <numerusform>вопросы занимают %1 байт в Windows-1251 с CR LF после каждой записи, на %n байт больше, чем вмещает текстовое окно в %2 байт</numerusform>
            <numerusform>вопросы занимают %1 байт в Windows-1251 с CR LF после каждой записи, на %n байта больше, чем вмещает текстовое окно в %2 байт</numerusform>
            <numerusform>вопросы занимают %1 байт в Windows-1251 с CR LF после каждой записи, на %n байт больше, чем вмещает текстовое окно в %2 байт</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot replace %1 in the folder %2: you may not write to it. In a computer lab, ask the administrator to add you to the group tester (sudo adduser NAME tester) and log in again; or save the bank to a file of your own</source>
        <translation>не удаётся заменить %1 в папке %2: у вас нет права записи в него. В компьютерном классе попросите администратора добавить вас в группу tester (sudo adduser ИМЯ tester) и войдите в систему заново; или сохраните банк в свой файл</translation>
    </message>
    <message>
        <source>--first, --random, --seed, --strict, --encoding, --dry-run, --category, --sheet and --substitute go with import only</source>
        <translation>--first, --random, --seed, --strict, --encoding, --dry-run, --category, --sheet и --substitute даются только с import</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos;; give aiken, gift, moodle-xml, docx, odt, text, xlsx, ods or csv</source>
        <translation>неизвестный формат «%1»; укажите aiken, gift, moodle-xml, docx, odt, text, xlsx, ods или csv</translation>
    </message>
    <message>
        <source>export needs --format aiken, --format gift or --format moodle-xml</source>
        <translation>для export нужен --format aiken, --format gift или --format moodle-xml</translation>
    </message>
    <message>
        <source>tester-bank: %1: %2
</source>
        <translation>tester-bank: %1: %2
</translation>
    </message>
    <message>
        <source>: paragraph %1</source>
        <translation>: абзац %1</translation>
    </message>
    <message>
        <source>, character %1</source>
        <translation>, знак %1</translation>
    </message>
    <message>
        <source>: sheet %1, row %2</source>
        <translation>: лист %1, строка %2</translation>
    </message>
    <message>
        <source>cannot read the file: %1</source>
        <translation>файл не читается: %1</translation>
    </message>
    <message>
        <source>the file is larger than %1 MiB, and no text file of questions is so large</source>
        <translation>файл больше %1 МиБ, а текстовый файл вопросов не бывает таким большим</translation>
    </message>
    <message>
        <source>cannot tell the format: %1; give --format aiken, gift, moodle-xml, docx, odt, text, xlsx, ods or csv</source>
        <translation>не удаётся определить формат: %1; укажите --format aiken, gift, moodle-xml, docx, odt, text, xlsx, ods или csv</translation>
    </message>
    <message>
        <source>; categories, which are no questions: %1</source>
        <translation>; категорий (это не вопросы): %1</translation>
    </message>
    <message>
        <source>it is an OpenDocument text (%1)</source>
        <translation>это текстовый документ OpenDocument (%1)</translation>
    </message>
    <message>
        <source>it is an OpenDocument spreadsheet (%1)</source>
        <translation>это электронная таблица OpenDocument (%1)</translation>
    </message>
    <message>
        <source>it is an OpenDocument file of another kind (%1); questions are read from text documents (.odt) and spreadsheets (.ods)</source>
        <translation>это файл OpenDocument другого вида (%1); вопросы читаются из текстовых документов (.odt) и таблиц (.ods)</translation>
    </message>
    <message>
        <source>it is a zip container with word/document.xml, a Word document</source>
        <translation>это zip-контейнер с word/document.xml, документ Word</translation>
    </message>
    <message>
        <source>it is a zip container with xl/workbook.xml, an Excel workbook</source>
        <translation>это zip-контейнер с xl/workbook.xml, книга Excel</translation>
    </message>
    <message>
        <source>it is a zip container, but no Word or LibreOffice document and no spreadsheet</source>
        <translation>это zip-контейнер, но не документ Word или LibreOffice и не таблица</translation>
    </message>
    <message>
        <source>it is an Office document protected by a password; open it, remove the password and save it again</source>
        <translation>это документ Office, защищённый паролем; откройте его, снимите пароль и сохраните снова</translation>
    </message>
    <message>
        <source>it is an old Word or Excel file (.doc, .xls); save it as .docx or .xlsx</source>
        <translation>это файл старого формата Word или Excel (.doc, .xls); сохраните его как .docx или .xlsx</translation>
    </message>
    <message>
        <source>it is a PDF file, whose text cannot be told into questions and answers; save the test from Word or LibreOffice as .docx or .odt</source>
        <translation>это файл PDF, в его тексте не различить вопросы и ответы; сохраните тест из Word или LibreOffice как .docx или .odt</translation>
    </message>
    <message>
        <source>it is an RTF document; save it as .docx or .odt</source>
        <translation>это документ RTF; сохраните его как .docx или .odt</translation>
    </message>
    <message>
        <source>it is XML with a &lt;quiz&gt; element</source>
        <translation>это XML с элементом &lt;quiz&gt;</translation>
    </message>
    <message>
        <source>it is XML, but not Moodle XML: no &lt;quiz&gt; element</source>
        <translation>это XML, но не Moodle XML: нет элемента &lt;quiz&gt;</translation>
    </message>
    <message>
        <source>marked text</source>
        <translation>размеченный текст</translation>
    </message>
    <message>
        <source>the XML is larger than 2 GiB</source>
        <translation>XML больше 2 ГиБ</translation>
    </message>
    <message>
        <source>the XML cannot be read</source>
        <translation>XML не читается</translation>
    </message>
    <message>
        <source>the XML is not well-formed</source>
        <translation>XML составлен с ошибкой</translation>
    </message>
    <message>
        <source>the XML nests deeper than %1 elements</source>
        <translation>вложенность XML глубже %1 элементов</translation>
    </message>
    <message>
        <source>the XML declares a document type (&lt;!DOCTYPE&gt;); files of questions have none, and its entities are not read</source>
        <translation>XML объявляет тип документа (&lt;!DOCTYPE&gt;); в файлах вопросов его не бывает, и его сущности не читаются</translation>
    </message>
    <message>
        <source>the file is a zip container (as .docx, .xlsx, .odt and .ods are) that cannot be read: it is damaged or cut short</source>
        <translation>файл — zip-контейнер (как .docx, .xlsx, .odt и .ods), который не читается: он повреждён или обрезан</translation>
    </message>
    <message>
        <source>the container has no %1: the document is damaged or of another kind</source>
        <translation>в контейнере нет %1: документ повреждён или другого вида</translation>
    </message>
    <message>
        <source>%1 in the container is encrypted: save the document without a password</source>
        <translation>%1 в контейнере зашифрован: сохраните документ без пароля</translation>
    </message>
    <message>
        <source>%1 in the container unpacks to more than %2 MiB; a document of questions is never so large</source>
        <translation>%1 в контейнере распаковывается больше чем в %2 МиБ; документ с вопросами не бывает таким большим</translation>
    </message>
    <message>
        <source>%1 in the container is damaged: its data does not unpack</source>
        <translation>%1 в контейнере повреждён: его данные не распаковываются</translation>
    </message>
    <message>
        <source>%1: read as %2</source>
        <translation>%1: прочитан как %2</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; written as &apos;%3&apos;</source>
        <translation>%1: вместо «%2» записано «%3»</translation>
    </message>
    <message numerus="yes">
        <source>; with --substitute %n more question(s) would suit</source>
        <translation>
            <numerusform>; с --substitute подошёл бы ещё %n вопрос</numerusform>
            <numerusform>; с --substitute подошли бы ещё %n вопроса</numerusform>
            <numerusform>; с --substitute подошли бы ещё %n вопросов</numerusform>
        </translation>
    </message>
    <message>
        <source>; symbols written plainly: %1</source>
        <translation>; заменено символов: %1</translation>
    </message>
    <message>
        <source>; with --substitute %1 would suit, enough for the bank</source>
        <translation>; с --substitute подошли бы %1, банку этого хватит</translation>
    </message>
    <message>
        <source>embedded answers (Cloze) question</source>
        <translation>вопрос с вложенными ответами (Cloze)</translation>
    </message>
    <message>
        <source>calculated question</source>
        <translation>вычисляемый вопрос</translation>
    </message>
    <message>
        <source>random question</source>
        <translation>случайный вопрос</translation>
    </message>
    <message>
        <source>question of type %1</source>
        <translation>вопрос типа %1</translation>
    </message>
    <message numerus="yes">
        <source>feedback (&lt;feedback&gt;, &lt;correctfeedback&gt; …) dropped from %n question(s), the first on this line; the program shows no feedback</source>
        <translation>
            <numerusform>отзывы (&lt;feedback&gt;, &lt;correctfeedback&gt; …) отброшены у %n вопроса, первый из них — в этой строке; программа не показывает отзывы</numerusform>
            <numerusform>отзывы (&lt;feedback&gt;, &lt;correctfeedback&gt; …) отброшены у %n вопросов, первый из них — в этой строке; программа не показывает отзывы</numerusform>
            <numerusform>отзывы (&lt;feedback&gt;, &lt;correctfeedback&gt; …) отброшены у %n вопросов, первый из них — в этой строке; программа не показывает отзывы</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>general feedback (&lt;generalfeedback&gt;) dropped from %n question(s), the first on this line; the program shows no feedback</source>
        <translation>
            <numerusform>общий отзыв (&lt;generalfeedback&gt;) отброшен у %n вопроса, первый из них — в этой строке; программа не показывает отзывы</numerusform>
            <numerusform>общий отзыв (&lt;generalfeedback&gt;) отброшен у %n вопросов, первый из них — в этой строке; программа не показывает отзывы</numerusform>
            <numerusform>общий отзыв (&lt;generalfeedback&gt;) отброшен у %n вопросов, первый из них — в этой строке; программа не показывает отзывы</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>hints (&lt;hint&gt;) dropped from %n question(s), the first on this line; the program gives no hints</source>
        <translation>
            <numerusform>подсказки (&lt;hint&gt;) отброшены у %n вопроса, первый из них — в этой строке; программа не даёт подсказок</numerusform>
            <numerusform>подсказки (&lt;hint&gt;) отброшены у %n вопросов, первый из них — в этой строке; программа не даёт подсказок</numerusform>
            <numerusform>подсказки (&lt;hint&gt;) отброшены у %n вопросов, первый из них — в этой строке; программа не даёт подсказок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>tags (&lt;tags&gt;) dropped from %n question(s), the first on this line; the bank has no tags</source>
        <translation>
            <numerusform>теги (&lt;tags&gt;) отброшены у %n вопроса, первый из них — в этой строке; в банке нет тегов</numerusform>
            <numerusform>теги (&lt;tags&gt;) отброшены у %n вопросов, первый из них — в этой строке; в банке нет тегов</numerusform>
            <numerusform>теги (&lt;tags&gt;) отброшены у %n вопросов, первый из них — в этой строке; в банке нет тегов</numerusform>
        </translation>
    </message>
    <message>
        <source>the XML&apos;s root element is &lt;%1&gt;, not &lt;quiz&gt;: this is no Moodle XML</source>
        <translation>корневой элемент XML — &lt;%1&gt;, а не &lt;quiz&gt;: это не Moodle XML</translation>
    </message>
    <message>
        <source>a &lt;question&gt; with no type</source>
        <translation>&lt;question&gt; без типа (type)</translation>
    </message>
    <message>
        <source>a question of type &quot;%1&quot;; the bank needs four options, one of them right</source>
        <translation>вопрос типа &quot;%1&quot;; в банке нужны четыре варианта, один из них верный</translation>
    </message>
    <message>
        <source>several answers may be chosen (&lt;single&gt;%1&lt;/single&gt;); the bank needs one right answer of four</source>
        <translation>можно выбрать несколько ответов (&lt;single&gt;%1&lt;/single&gt;); в банке нужен один верный ответ из четырёх</translation>
    </message>
    <message>
        <source>the answer&apos;s fraction &quot;%1&quot; is no number</source>
        <translation>оценка ответа (fraction) &quot;%1&quot; — не число</translation>
    </message>
    <message>
        <source>an answer of fraction %1: the bank has no partial credit; it needs one answer of fraction 100 and three of 0</source>
        <translation>ответ с оценкой %1: в банке нет частичных баллов; нужен один ответ с оценкой 100 и три с оценкой 0</translation>
    </message>
    <message>
        <source>no answer has fraction 100; the bank needs one right answer</source>
        <translation>ни у одного ответа нет оценки 100; в банке нужен один верный ответ</translation>
    </message>
    <message>
        <source>the %1 uses a file stored with the question (@@PLUGINFILE@@); the bank holds text only</source>
        <translation>%1 ссылается на файл, сохранённый вместе с вопросом (@@PLUGINFILE@@); в банке только текст</translation>
    </message>
    <message>
        <source>the %1 has a file attached (&lt;file name=&quot;%2&quot;&gt;); the bank holds text only</source>
        <translation>%1: приложен файл (&lt;file name=&quot;%2&quot;&gt;); в банке только текст</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> и ещё %1</translation>
    </message>
    <message>
        <source>no category «%1»: the file has no categories (&lt;question type=&quot;category&quot;&gt;)</source>
        <translation>нет категории «%1»: в файле нет категорий (&lt;question type=&quot;category&quot;&gt;)</translation>
    </message>
    <message>
        <source>no category «%1»; the file&apos;s categories: %2</source>
        <translation>нет категории «%1»; категории файла: %2</translation>
    </message>
    <message>
        <source>the questions of the category «%1» and those under it: %2 of the file&apos;s %3</source>
        <translation>вопросы категории «%1» и вложенных в неё: %2 из %3 вопросов файла</translation>
    </message>
    <message numerus="yes">
        <source>%n answer(s); the bank needs exactly four</source>
        <translation>
            <numerusform>%n ответ; в банке нужно ровно четыре</numerusform>
            <numerusform>%n ответа; в банке нужно ровно четыре</numerusform>
            <numerusform>%n ответов; в банке нужно ровно четыре</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>several right answers: %n answers have fraction 100; the bank has exactly one right answer per question</source>
        <translation>
            <numerusform>несколько верных ответов: оценку 100 имеет %n ответ; в банке у каждого вопроса ровно один верный ответ</numerusform>
            <numerusform>несколько верных ответов: оценку 100 имеют %n ответа; в банке у каждого вопроса ровно один верный ответ</numerusform>
            <numerusform>несколько верных ответов: оценку 100 имеют %n ответов; в банке у каждого вопроса ровно один верный ответ</numerusform>
        </translation>
    </message>
    <message>
        <source>: row %1</source>
        <translation>: строка %1</translation>
    </message>
    <message>
        <source>TRUE</source>
        <translation>ИСТИНА</translation>
    </message>
    <message>
        <source>FALSE</source>
        <translation>ЛОЖЬ</translation>
    </message>
    <message>
        <source>%1 in the container cannot be read: %2 (line %3)</source>
        <translation>не удаётся прочитать %1 в контейнере: %2 (строка %3)</translation>
    </message>
    <message>
        <source>the workbook has no sheets</source>
        <translation>в книге нет ни одного листа</translation>
    </message>
    <message>
        <source>the workbook has no sheet «%1»; its sheets: %2</source>
        <translation>в книге нет листа «%1»; её листы: %2</translation>
    </message>
    <message>
        <source>%1 does not say where sheet «%2» is kept: the workbook is damaged</source>
        <translation>в %1 не сказано, где хранится лист «%2»: книга повреждена</translation>
    </message>
    <message>
        <source>sheet «%1» is a chart or another kind of sheet, not one of cells</source>
        <translation>лист «%1» — диаграмма или лист другого вида, а не лист с ячейками</translation>
    </message>
    <message>
        <source>the cell refers to text %1 that the workbook does not hold: the workbook is damaged</source>
        <translation>ячейка ссылается на текст %1, которого в книге нет: книга повреждена</translation>
    </message>
    <message>
        <source>the sheet is empty</source>
        <translation>лист пуст</translation>
    </message>
    <message>
        <source>the row above the header row %1 is not read as a question</source>
        <translation>строка над строкой заголовка %1 не читается как вопрос</translation>
    </message>
    <message>
        <source>columns: question — %1, answers — %2, the right one marked X, + or 1 in the column after it (%3)</source>
        <translation>столбцы: вопрос — %1, ответы — %2, верный отмечен X, + или 1 в столбце справа от него (%3)</translation>
    </message>
    <message>
        <source>columns: question — %1, right answer — %2, others — %3</source>
        <translation>столбцы: вопрос — %1, верный ответ — %2, другие — %3</translation>
    </message>
    <message>
        <source>; row %1 is the header</source>
        <translation>; строка %1 — заголовок</translation>
    </message>
    <message>
        <source>; no header row</source>
        <translation>; строки заголовка нет</translation>
    </message>
    <message>
        <source>cells %1:%2 are merged; give the question and each answer a cell of its own in the question&apos;s row</source>
        <translation>ячейки %1:%2 объединены; вопросу и каждому ответу нужна своя ячейка в строке вопроса</translation>
    </message>
    <message>
        <source>cell %1 holds a formula, whose value as last saved may be out of date; copy the cells and paste them as values only</source>
        <translation>в ячейке %1 формула, и её значение, сохранённое в файле, может быть устаревшим; скопируйте ячейки и вставьте их только как значения</translation>
    </message>
    <message>
        <source>the row has %1 of the five cells filled (the question, the right answer and three others); empty: %2</source>
        <translation>в строке заполнено %1 из пяти ячеек (вопрос, верный ответ и три других); пустые: %2</translation>
    </message>
    <message>
        <source>the row has no question text</source>
        <translation>в строке нет текста вопроса</translation>
    </message>
    <message>
        <source>cell %1 holds «%2», which is no mark; mark the right answer with X, + or 1</source>
        <translation>в ячейке %1 стоит «%2», а это не отметка; отметьте верный ответ знаком X, + или 1</translation>
    </message>
    <message>
        <source>cell %1 marks an empty answer</source>
        <translation>ячейка %1 отмечает пустой ответ</translation>
    </message>
    <message numerus="yes">
        <source>the row has %n answer(s); the bank needs exactly four</source>
        <translation>
            <numerusform>в строке %n ответ; в банке нужно ровно четыре</numerusform>
            <numerusform>в строке %n ответа; в банке нужно ровно четыре</numerusform>
            <numerusform>в строке %n ответов; в банке нужно ровно четыре</numerusform>
        </translation>
    </message>
    <message>
        <source>no answer of the row is marked right; put X, + or 1 beside the right one</source>
        <translation>ни один ответ в строке не отмечен как верный; поставьте X, + или 1 рядом с верным</translation>
    </message>
    <message>
        <source>several answers are marked right (%1); the bank needs exactly one</source>
        <translation>верными отмечены несколько ответов (%1); в банке верный ответ ровно один</translation>
    </message>
    <message>
        <source>a CSV file has no sheets: --sheet is not used</source>
        <translation>в файле CSV нет листов: --sheet не используется</translation>
    </message>
    <message>
        <source>no line splits into fields at &apos;;&apos; or &apos;,&apos;; a CSV file of questions has a question per line, its answers after it</source>
        <translation>ни одна строка не делится на поля знаком «;» или «,»; в файле CSV с вопросами на каждой строке вопрос, а за ним его ответы</translation>
    </message>
    <message>
        <source>fields separated by &apos;%1&apos;; </source>
        <translation>поля разделены знаком «%1»; </translation>
    </message>
    <message>
        <source>most lines split into %1 fields at &apos;%2&apos;</source>
        <translation>большинство строк делится знаком «%2» на %1 полей</translation>
    </message>
    <message>
        <source>the sheet holds more than %1 filled cells or %2 characters; no sheet of questions is so large</source>
        <translation>на листе больше %1 заполненных ячеек или %2 знаков; лист с вопросами не бывает таким большим</translation>
    </message>
    <message>
        <source>%1. (question %2, %3) %4
</source>
        <translation>%1. (вопрос %2, %3) %4
</translation>
    </message>
    <message>
        <source>%1 in the document cannot be read (line %2 of its XML): %3</source>
        <translation>не удаётся прочитать %1 в документе (строка %2 его XML): %3</translation>
    </message>
    <message>
        <source>the document is protected by a password; open it, remove the password and save it again</source>
        <translation>документ защищён паролем; откройте его, снимите пароль и сохраните снова</translation>
    </message>
    <message>
        <source>right answers are marked with + at the start of the option</source>
        <translation>верные ответы отмечены знаком + в начале варианта</translation>
    </message>
    <message>
        <source>right answers are marked with * at the start of the option</source>
        <translation>верные ответы отмечены знаком * в начале варианта</translation>
    </message>
    <message>
        <source>right answers are named by an «Ответ:» line under each question</source>
        <translation>верные ответы указаны строкой «Ответ:» под каждым вопросом</translation>
    </message>
    <message>
        <source>right answers are taken from the key at the end of the file</source>
        <translation>верные ответы взяты из ключа в конце файла</translation>
    </message>
    <message>
        <source>the text has no marks: the right answer is the option in bold</source>
        <translation>в тексте нет пометок: верный ответ — вариант, выделенный полужирным</translation>
    </message>
    <message>
        <source>+ before an option</source>
        <translation>знак + перед вариантом</translation>
    </message>
    <message>
        <source>* before an option</source>
        <translation>знак * перед вариантом</translation>
    </message>
    <message>
        <source>an «Ответ:» line</source>
        <translation>строка «Ответ:»</translation>
    </message>
    <message>
        <source>the key at the end</source>
        <translation>ключ в конце</translation>
    </message>
    <message>
        <source>bold type</source>
        <translation>полужирный шрифт</translation>
    </message>
    <message>
        <source>an answer line with no question before it is left out</source>
        <translation>строка ответа без вопроса перед ней пропущена</translation>
    </message>
    <message>
        <source>no options follow this paragraph: taken for a title or instructions, not a question</source>
        <translation>после этого абзаца нет вариантов: это заголовок или инструкция, а не вопрос</translation>
    </message>
    <message>
        <source>no options follow this line: taken for a title or instructions, not a question</source>
        <translation>после этой строки нет вариантов: это заголовок или инструкция, а не вопрос</translation>
    </message>
    <message>
        <source>paragraphs %1 to %2 have no options after them: taken for a title or instructions, not questions</source>
        <translation>после абзацев с %1 по %2 нет вариантов: это заголовок или инструкция, а не вопросы</translation>
    </message>
    <message>
        <source>lines %1 to %2 have no options after them: taken for a title or instructions, not questions</source>
        <translation>после строк с %1 по %2 нет вариантов: это заголовок или инструкция, а не вопросы</translation>
    </message>
    <message>
        <source>no right answers are marked: looked for + or * before an option, «Ответ:» lines under the questions, a key at the end (1-Б, 2-А …) and options in bold</source>
        <translation>верные ответы не отмечены: не найдены ни знаки + или * перед вариантами, ни строки «Ответ:» под вопросами, ни ключ в конце (1-Б, 2-А …), ни варианты, выделенные полужирным</translation>
    </message>
    <message>
        <source>no right answers are marked: looked for + or * before an option, «Ответ:» lines under the questions and a key at the end (1-Б, 2-А …)</source>
        <translation>верные ответы не отмечены: не найдены ни знаки + или * перед вариантами, ни строки «Ответ:» под вопросами, ни ключ в конце (1-Б, 2-А …)</translation>
    </message>
    <message>
        <source>an option with no question text before it</source>
        <translation>вариант ответа без текста вопроса перед ним</translation>
    </message>
    <message numerus="yes">
        <source>the question has %n option(s); the bank needs exactly four</source>
        <translation>
            <numerusform>у вопроса %n вариант ответа; в банке нужно ровно четыре</numerusform>
            <numerusform>у вопроса %n варианта ответа; в банке нужно ровно четыре</numerusform>
            <numerusform>у вопроса %n вариантов ответа; в банке нужно ровно четыре</numerusform>
        </translation>
    </message>
    <message>
        <source>the right answer is marked two ways (%1 and %2); mark it one way, as in the whole file</source>
        <translation>верный ответ отмечен двумя способами (%1 и %2); отметьте его одним способом, как во всём файле</translation>
    </message>
    <message>
        <source>the right answer is marked by %1, but in the rest of the file by %2; mark it one way in the whole file</source>
        <translation>верный ответ отмечен так: %1, а в остальном файле так: %2; отмечайте ответы одним способом во всём файле</translation>
    </message>
    <message>
        <source>no option is marked as the right one (%1)</source>
        <translation>ни один вариант не отмечен как верный (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; names no option of the question; name one by its letter or number</source>
        <translation>«%1» не указывает ни на один вариант вопроса; укажите вариант буквой или номером</translation>
    </message>
    <message>
        <source>it has option lines marked with + or * at their start</source>
        <translation>в нём есть варианты, отмеченные знаком + или * в начале строки</translation>
    </message>
    <message>
        <source>it has «Ответ:» lines under the questions</source>
        <translation>в нём есть строки «Ответ:» под вопросами</translation>
    </message>
    <message>
        <source>it has a key of the answers («Ответы:», «Ключ:»)</source>
        <translation>в нём есть ключ ответов («Ответы:», «Ключ:»)</translation>
    </message>
    <message>
        <source>it has no ANSWER: lines (Aiken), no answers in braces { } (GIFT), no rows of fields separated by &apos;;&apos; or &apos;,&apos; (CSV), and no options marked with + or *, «Ответ:» lines or key of answers (marked text)</source>
        <translation>в нём нет ни строк ANSWER: (Aiken), ни ответов в фигурных скобках { } (GIFT), ни строк из полей через «;» или «,» (CSV), ни вариантов, отмеченных знаком + или *, строк «Ответ:» или ключа ответов (размеченный текст)</translation>
    </message>
    <message numerus="yes">
        <source>%n option(s) marked as right (%1); the bank has exactly one right answer per question</source>
        <translation>
            <numerusform>%n вариант отмечен как верный (%1); в банке у каждого вопроса ровно один верный ответ</numerusform>
            <numerusform>%n варианта отмечены как верные (%1); в банке у каждого вопроса ровно один верный ответ</numerusform>
            <numerusform>%n вариантов отмечены как верные (%1); в банке у каждого вопроса ровно один верный ответ</numerusform>
        </translation>
    </message>
    <message>
        <source>a picture, a formula or a symbol font&apos;s character is left out here; the bank holds text only</source>
        <translation>здесь пропущен рисунок, формула или знак символьного шрифта; в банке может быть только текст</translation>
    </message>
    <message>
        <source>the file holds more than %1 questions, more than any bank of questions; split it (a Moodle course can export one category)</source>
        <translation>в файле больше %1 вопросов — больше, чем в любом банке вопросов; разделите его (из курса Moodle можно выгрузить одну категорию)</translation>
    </message>
    <message>
        <source>the XML is not well-formed here (%1)</source>
        <translation>здесь XML составлен с ошибкой (%1)</translation>
    </message>
    <message>
        <source>cannot replace %1 in the folder %2: you may not write to it. In a computer lab, ask the administrator to add you to the group «%3» (net localgroup &quot;%3&quot; NAME /add) and log in again; or save the bank to a file of your own</source>
        <translation>не удаётся заменить %1 в папке %2: у вас нет права записи в него. В компьютерном классе попросите администратора добавить вас в группу «%3» (net localgroup &quot;%3&quot; ИМЯ /add) и войдите в систему заново; или сохраните банк в свой файл</translation>
    </message>
    <message>
        <source>cannot replace %1: its folder %2 is not writable for you, and the new bank is written beside the old one and then put in its place. In a computer lab, ask the administrator to add you to the group «%3» (net localgroup &quot;%3&quot; NAME /add) and log in again; or write the bank to a file of your own and copy it over the old one: copy NEW.bmp &quot;%1&quot;</source>
        <translation>не удаётся заменить %1: в его папку %2 у вас нет права записи, а новый файл вопросов сначала записывается рядом со старым и только потом встаёт на его место. В компьютерном классе попросите администратора добавить вас в группу «%3» (net localgroup &quot;%3&quot; ИМЯ /add) и войдите в систему заново; или запишите файл вопросов в свой файл и скопируйте его поверх старого: copy НОВЫЙ.bmp &quot;%1&quot;</translation>
    </message>
</context>
</TS>
