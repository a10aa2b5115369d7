<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Results</name>
    <message>
        <source>Try &apos;tester-results --help&apos;.</source>
        <translation>Справка: tester-results --help</translation>
    </message>
    <message>
        <source>%1 is a folder; give the picture&apos;s file name</source>
        <translation>%1 - папка; укажите имя файла рисунка</translation>
    </message>
    <message>
        <source>%1 is a log; a log is never written</source>
        <translation>%1 - журнал; журнал никогда не записывается</translation>
    </message>
    <message>
        <source>warning: the font Liberation Sans is not installed; the text is drawn in %1</source>
        <translation>предупреждение: шрифт Liberation Sans не установлен; текст нарисован шрифтом %1</translation>
    </message>
    <message>
        <source>wrote %1: %2 tests, %3 x %4</source>
        <translation>записан %1: тестов - %2, %3 x %4</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <translation>не удалось записать в стандартный вывод</translation>
    </message>
    <message>
        <source>%1 is a folder; give the workbook&apos;s file name</source>
        <translation>%1 - папка; укажите имя файла книги</translation>
    </message>
    <message>
        <source>wrote %1: %2 tests</source>
        <translation>записан %1: тестов - %2</translation>
    </message>
    <message>
        <source>unknown CSV form &apos;%1&apos;: give --csv or --csv=excel</source>
        <translation>неизвестный вид CSV &apos;%1&apos;: укажите --csv или --csv=excel</translation>
    </message>
    <message>
        <source>give at most one of --csv, --xlsx, --summary and --plot</source>
        <translation>укажите не более одного из ключей --csv, --xlsx, --summary и --plot</translation>
    </message>
    <message>
        <source>give --%1 once</source>
        <translation>ключ --%1 указывается один раз</translation>
    </message>
    <message>
        <source>give --best or --last, not both</source>
        <translation>укажите --best или --last, но не оба</translation>
    </message>
    <message>
        <source>--grades takes three whole percentages, each above the one before, as 50,70,85: %1</source>
        <translation>--grades ждёт три целых процента по возрастанию, например 50,70,85: %1</translation>
    </message>
    <message>
        <source>no log given</source>
        <translation>не указан журнал</translation>
    </message>
    <message>
        <source>the picture&apos;s name must end in .png or .svg: %1</source>
        <translation>имя рисунка должно оканчиваться на .png или .svg: %1</translation>
    </message>
    <message>
        <source>the workbook&apos;s name must end in .xlsx: %1</source>
        <translation>имя книги должно оканчиваться на .xlsx: %1</translation>
    </message>
    <message>
        <source>%1 is a folder with no logs (*.txt) in it</source>
        <translation>в папке %1 нет журналов (*.txt)</translation>
    </message>
    <message>
        <source>warning: %1 is given more than once; it is read once</source>
        <translation>предупреждение: %1 указан несколько раз; он прочитан один раз</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>предупреждение</translation>
    </message>
    <message>
        <source>note</source>
        <translation>замечание</translation>
    </message>
    <message>
        <source>no tests of the group &quot;%1&quot;: the logs hold no tests</source>
        <translation>нет тестов группы &quot;%1&quot;: в журналах нет ни одного теста</translation>
    </message>
    <message>
        <source>no tests of the group &quot;%1&quot;; the groups are: %2</source>
        <translation>нет тестов группы &quot;%1&quot;; есть группы: %2</translation>
    </message>
    <message>
        <source>cannot start %1, which makes the picture and the workbook: %2</source>
        <translation>не удалось запустить %1, который строит рисунок и книгу: %2</translation>
    </message>
    <message>
        <source>this edition draws no picture: the workbook (--xlsx) has the chart of the percentages</source>
        <translation>эта версия не рисует гистограмму: в книге (--xlsx) есть диаграмма процентов</translation>
    </message>
</context>
<context>
    <name>ResultsLog</name>
    <message>
        <source> and %1 more</source>
        <translation> и ещё %1</translation>
    </message>
    <message>
        <source>group %1 (%2) differs from %3 only by Latin letters that look like Cyrillic ones (%4); counted as %3</source>
        <translation>группа %1 (%2) отличается от %3 только латинскими буквами, похожими на русские (%4); считается как %3</translation>
    </message>
    <message>
        <source>name %1 (%2) differs from %3 only by Latin letters that look like Cyrillic ones (%4); counted as %3</source>
        <translation>фамилия %1 (%2) отличается от %3 только латинскими буквами, похожими на русские (%4); считается как %3</translation>
    </message>
    <message>
        <source>the block of line %1</source>
        <translation>блок строки %1</translation>
    </message>
    <message>
        <source>the block of lines %1-%2</source>
        <translation>блок строк %1-%2</translation>
    </message>
    <message>
        <source>a block starts inside this line, after %1: the log did not end in a line break when the block was appended; the text before it is skipped</source>
        <translation>блок начинается внутри строки, после %1: когда блок дописывали, журнал не оканчивался переводом строки; текст перед блоком пропущен</translation>
    </message>
    <message>
        <source>expected &quot;******&quot; closing %1, found %2; the block is kept and this line skipped</source>
        <translation>ожидалась строка &quot;******&quot;, закрывающая %1, а найдено %2; блок сохранён, строка пропущена</translation>
    </message>
    <message>
        <source>empty name; the block is kept</source>
        <translation>пустая фамилия; блок сохранён</translation>
    </message>
    <message>
        <source>empty group; the block is kept</source>
        <translation>пустая группа; блок сохранён</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and the group</source>
        <translation>&quot;%1&quot; и группа</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and a whole number from 0 to 255</source>
        <translation>&quot;%1&quot; и целое число от 0 до 255</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and a whole number from 0 to 34</source>
        <translation>&quot;%1&quot; и целое число от 0 до 34</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and a whole number from 0 to 100</source>
        <translation>&quot;%1&quot; и целое число от 0 до 100</translation>
    </message>
    <message>
        <source>expected %1, found %2; %3 is skipped</source>
        <translation>ожидалось %1, а найдено %2; %3 пропущен</translation>
    </message>
    <message>
        <source>%1 has no closing &quot;******&quot; line before the next block; it is kept</source>
        <translation>у %1 нет закрывающей строки &quot;******&quot; перед следующим блоком; он сохранён</translation>
    </message>
    <message>
        <source>%1 is cut short (%2 of 6 lines) before the next block; it is skipped</source>
        <translation>%1 оборван (%2 из 6 строк) перед следующим блоком; он пропущен</translation>
    </message>
    <message>
        <source>text outside any block (%1) is skipped</source>
        <translation>текст вне блоков (%1) пропущен</translation>
    </message>
    <message>
        <source>text before the first block (%1) is skipped</source>
        <translation>текст до первого блока (%1) пропущен</translation>
    </message>
    <message>
        <source>%1 ends with the log, without its closing &quot;******&quot; line; it is kept</source>
        <translation>%1 кончается вместе с журналом, без закрывающей строки &quot;******&quot;; он сохранён</translation>
    </message>
    <message>
        <source>%1 is cut short at the end of the log (%2 of 6 lines); it is skipped</source>
        <translation>%1 оборван в конце журнала (%2 из 6 строк); он пропущен</translation>
    </message>
    <message>
        <source>UTF-16 text (little-endian), not Windows-1251: the log was saved again as Unicode; read as UTF-16</source>
        <translation>текст в UTF-16 (little-endian), а не в Windows-1251: журнал пересохранили в Юникоде; прочитан как UTF-16</translation>
    </message>
    <message>
        <source>UTF-16 text (big-endian), not Windows-1251: the log was saved again as Unicode; read as UTF-16</source>
        <translation>текст в UTF-16 (big-endian), а не в Windows-1251: журнал пересохранили в Юникоде; прочитан как UTF-16</translation>
    </message>
    <message>
        <source>the log ends in half a UTF-16 character, which is skipped</source>
        <translation>журнал оканчивается половиной символа UTF-16; она пропущена</translation>
    </message>
    <message>
        <source>lines end in LF alone, not CR LF (%1); read anyway</source>
        <translation>строки оканчиваются одним LF, а не CR LF (%1); прочитаны</translation>
    </message>
    <message>
        <source>UTF-8 text, not Windows-1251 (%1); read as UTF-8</source>
        <translation>текст в UTF-8, а не в Windows-1251 (%1); прочитан как UTF-8</translation>
    </message>
    <message>
        <source>group %1 (%2) is written partly in Latin letters that look like Cyrillic ones (%3); it will not match the group typed in Cyrillic</source>
        <translation>группа %1 (%2) написана отчасти латинскими буквами, похожими на русские (%3); она не совпадёт с группой, набранной по-русски</translation>
    </message>
    <message>
        <source>name %1 (%2) is written partly in Latin letters that look like Cyrillic ones (%3); it will not match the name typed in Cyrillic</source>
        <translation>фамилия %1 (%2) написана отчасти латинскими буквами, похожими на русские (%3); она не совпадёт с фамилией, набранной по-русски</translation>
    </message>
</context>
</TS>
