<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ChooseQuestions</name>
    <message>
        <source>Choose the questions</source>
        <translation>Выбор вопросов</translation>
    </message>
    <message>
        <source>The file holds %1 questions the bank can take; the bank holds %2. Check the %2 to take.</source>
        <translation>В файле %1 вопросов, подходящих для банка; в банке их %2. Отметьте %2, которые взять.</translation>
    </message>
    <message>
        <source>Questions to take</source>
        <translation>Вопросы, которые взять</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Отмечено</translation>
    </message>
    <message>
        <source>Take these</source>
        <translation>Взять отмеченные</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Checked: %1 of %2</source>
        <translation>Отмечено: %1 из %2</translation>
    </message>
</context>
<context>
    <name>EditorWindow</name>
    <message>
        <source>Question editor</source>
        <translation>Редактор вопросов</translation>
    </message>
    <message>
        <source>Q&amp;uestions</source>
        <translation>&amp;Вопросы</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Вопросы</translation>
    </message>
    <message>
        <source>&amp;Question</source>
        <translation>Во&amp;прос</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
    <message>
        <source>&amp;Right answer</source>
        <translation>Ве&amp;рный ответ</translation>
    </message>
    <message>
        <source>Right answer</source>
        <translation>Верный ответ</translation>
    </message>
    <message>
        <source>Other answer &amp;1</source>
        <translation>Другой ответ &amp;1</translation>
    </message>
    <message>
        <source>Other answer 1</source>
        <translation>Другой ответ 1</translation>
    </message>
    <message>
        <source>Other answer &amp;2</source>
        <translation>Другой ответ &amp;2</translation>
    </message>
    <message>
        <source>Other answer 2</source>
        <translation>Другой ответ 2</translation>
    </message>
    <message>
        <source>Other answer &amp;3</source>
        <translation>Другой ответ &amp;3</translation>
    </message>
    <message>
        <source>Other answer 3</source>
        <translation>Другой ответ 3</translation>
    </message>
    <message>
        <source>Bank size</source>
        <translation>Размер банка</translation>
    </message>
    <message>
        <source>&amp;Problems</source>
        <translation>&amp;Замечания</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Замечания</translation>
    </message>
    <message>
        <source>As the student will see it</source>
        <translation>Как увидит ученик</translation>
    </message>
    <message>
        <source>Right answer in &amp;box</source>
        <translation>Верный ответ в &amp;окне</translation>
    </message>
    <message>
        <source>Right answer in box</source>
        <translation>Верный ответ в окне</translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation>В&amp;ыше</translation>
    </message>
    <message>
        <source>Move &amp;down</source>
        <translation>&amp;Ниже</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть…</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Сохранить &amp;как…</translation>
    </message>
    <message>
        <source>Export to &amp;Aiken...</source>
        <translation>Экспорт в &amp;Aiken…</translation>
    </message>
    <message>
        <source>Export to &amp;GIFT...</source>
        <translation>Экспорт в &amp;GIFT…</translation>
    </message>
    <message>
        <source>Export as &amp;text for tester-bank...</source>
        <translation>Экспорт &amp;текстом для tester-bank…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Найти…</translation>
    </message>
    <message>
        <source>Find &amp;next</source>
        <translation>Найти &amp;далее</translation>
    </message>
    <message>
        <source>Move question &amp;up</source>
        <translation>Вопрос в&amp;ыше</translation>
    </message>
    <message>
        <source>Move question &amp;down</source>
        <translation>Вопрос &amp;ниже</translation>
    </message>
    <message>
        <source>Used %1 of %2 bytes</source>
        <translation>Занято %1 из %2 байт</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation>, осталось %1</translation>
    </message>
    <message>
        <source>, %1 too many</source>
        <translation>, лишних %1</translation>
    </message>
    <message>
        <source>The bank: %1</source>
        <translation>Банк: %1</translation>
    </message>
    <message>
        <source>The file: %1</source>
        <translation>Файл: %1</translation>
    </message>
    <message>
        <source>No problems</source>
        <translation>Замечаний нет</translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>без имени</translation>
    </message>
    <message>
        <source>Each entry is one line: a line break became a blank.</source>
        <translation>Каждая запись — одна строка: перевод строки заменён пробелом.</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Find in all questions and answers:</source>
        <translation>Найти во всех вопросах и ответах:</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>Не найдено: %1</translation>
    </message>
    <message>
        <source>The questions have changes that are not saved.</source>
        <translation>В вопросах есть несохранённые изменения.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Do not save</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The file cannot be opened.</source>
        <translation>Файл не открывается.</translation>
    </message>
    <message>
        <source>%1 cannot be opened.</source>
        <translation>%1 не открывается.</translation>
    </message>
    <message>
        <source>The file has problems: see the marked questions.</source>
        <translation>В файле есть ошибки: смотрите отмеченные вопросы.</translation>
    </message>
    <message>
        <source>Open questions</source>
        <translation>Открыть вопросы</translation>
    </message>
    <message>
        <source>Questions to mend: %1.</source>
        <translation>Исправьте вопросы: %1.</translation>
    </message>
    <message>
        <source>The program could not read these questions as they are written, so they are not saved.</source>
        <translation>Программа не прочитала бы эти вопросы так, как они написаны, поэтому они не сохранены.</translation>
    </message>
    <message>
        <source>The questions are not saved; your changes are kept here.</source>
        <translation>Вопросы не сохранены; ваши изменения остаются здесь.</translation>
    </message>
    <message>
        <source>Saved: %1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <source>Save the bank</source>
        <translation>Сохранить банк</translation>
    </message>
    <message>
        <source>Question banks (*.bmp)</source>
        <translation>Банки вопросов (*.bmp)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Текстовые файлы (*.txt);;Все файлы (*)</translation>
    </message>
    <message>
        <source>The questions are not exported.</source>
        <translation>Вопросы не экспортированы.</translation>
    </message>
    <message>
        <source>Exported: %1</source>
        <translation>Экспортировано: %1</translation>
    </message>
    <message>
        <source>Export to &amp;Moodle XML...</source>
        <translation>Экспорт в &amp;Moodle XML…</translation>
    </message>
    <message>
        <source>The file is larger than %1 MiB.</source>
        <translation>Файл больше %1 МиБ.</translation>
    </message>
    <message>
        <source>Question banks and question files (*.bmp *.txt *.gift *.aiken *.xml *.docx *.odt *.xlsx *.ods *.csv);;All files (*)</source>
        <translation>Банки и файлы вопросов (*.bmp *.txt *.gift *.aiken *.xml *.docx *.odt *.xlsx *.ods *.csv);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Moodle XML (*.xml);;All files (*)</source>
        <translation>Moodle XML (*.xml);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Questions of the file that hold symbols the test cannot show, such as ≤, ×, ² or →: %1. Replace the symbols by plain spellings (&lt;=, x, ^2, -&gt;)? Each replacement is listed in the notes.</source>
        <translation>Вопросов файла со знаками, которых тест не покажет (например, ≤, ×, ² или →): %1. Заменить эти знаки простыми написаниями (&lt;=, x, ^2, -&gt;)? Каждая замена будет указана в примечаниях.</translation>
    </message>
    <message>
        <source>You may not change %1. In the lab, the question bank is changed by the members of the group «%2». An administrator adds a teacher to it with the command

net localgroup &quot;%2&quot; NAME /add

and the teacher signs in again. You may also save the questions to a file of your own with Save as.</source>
        <translation>Вам нельзя изменять %1. В классе файл вопросов изменяют участники группы «%2». Администратор добавляет в неё преподавателя командой

net localgroup &quot;%2&quot; ИМЯ /add

(ИМЯ — имя пользователя преподавателя), после чего преподаватель входит в систему заново. Вопросы можно также сохранить в свой файл командой «Сохранить как».</translation>
    </message>
</context>
</TS>
