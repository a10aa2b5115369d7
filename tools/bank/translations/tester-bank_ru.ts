<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>BankText</name>
    <message>
        <source>the question on line %1 ends without an ANSWER line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multiple-choice question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an option line with no question text before it (a question text may not itself begin with a letter and &apos;)&apos; or &apos;.&apos;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>option %1 where %2 was expected; the options go A, B, C, D (or А, Б, В, Г) in order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the question text goes on to this line; an Aiken question takes one line, and so does each entry of the bank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the question on line %1 has no ANSWER line before line %2 (or an option goes on to a second line)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>question text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an ANSWER line with no question before it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANSWER: names no option; write the letter of the right one, A to D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANSWER: &apos;%1&apos; is no option letter; the options are lettered %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>several right answers (ANSWER: %1); the bank has exactly one right answer per question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANSWER: &apos;%1&apos; is no option letter; write one letter, A to D (or А to Г)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>true/false question</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>the question has %n option(s); the bank needs exactly four, A to D</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source> (a true/false question cannot be imported)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANSWER: %1 names no option; the options are %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the options are lettered %1 here, but %2 in the question on line %3; letter them one way in the whole file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: line %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, column %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>question titles (::title::) dropped; the bank has no titles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>answer feedback (#…) dropped; the program shows no feedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>general feedback (####…) dropped; the program shows no feedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$CATEGORY lines ignored; the bank has no categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>of another kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not four options with one right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>with text the program cannot show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not readable as a question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: note: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot tell the format: %1; give --format aiken or --format gift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: warning: %2 (%3 %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: skipped (%2): %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>questions found: %1; suitable: %2; taken: %3; skipped: %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only %1 of the file&apos;s %2 questions suit the bank; it needs exactly %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file holds %1 questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file holds %1 suitable questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; the bank holds exactly %1: pick them with --first %1 or --random %1 --seed NUMBER</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>the %1 questions take %2 bytes in Windows-1251 with CR LF after each entry, %n byte(s) more than the %3-byte text window holds; the question on this line is the first that does not fit</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>the %1 goes on to this line; each entry of the bank must stay on one line: join the lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 shows a picture (&lt;img&gt;); the bank holds text only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the title opened with :: is not closed with ::</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answers in braces { }: this is a description, not a question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the answers opened with { are not closed with }</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing-word question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text after the answers&apos; closing brace: a missing-word question (or the next question without a blank line before it); the bank needs the question text before { }</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no question text before {</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>essay question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answers between { and }: an essay question; the bank needs four options, one of them right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>numerical question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a numerical question ({#…}); the bank needs four options, one of them right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a true/false question ({%1}); the bank needs four options, one of them right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>matching question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a matching question (= … -&gt; …); the bank needs four options, one of them right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>short-answer question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a short-answer question: every answer is marked = and none ~; the bank needs one right answer (=) and three others (~)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer is marked: write = before the right one and ~ before each other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text before the first answer; each answer begins with = (the right one) or ~ (another)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>right answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no right answer: write = before the right one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>several right answers: %1 answers are marked =; the bank has exactly one right answer per question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 options; the bank needs exactly four: one right (=) and three others (~)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid UTF-16 (a lone surrogate); save the file again as UTF-8 or UTF-16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file ends in the middle of a UTF-16 character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file has no byte order mark, but its zero bytes show UTF-16; reading it as UTF-16 (give --encoding to choose)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>byte %1 is no UTF-8; reading the file as Windows-1251 (give --encoding to choose)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>carriage return U+000D that ends no line; save the file with LF or CR LF line ends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has ANSWER: lines and no answers in braces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has answers in braces { } and no ANSWER: lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has both ANSWER: lines (Aiken) and answers in braces { } (GIFT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has neither ANSWER: lines (Aiken) nor answers in braces { } (GIFT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1: %n problem(s) in %2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. (question %2, line %3) %4
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tester-bank: reading %1 as %2, since %3 (give --format to choose)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing to preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tester-bank: wrote %1: %2 questions from %3 (%4), %5 of %6 text window bytes used
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tester-bank: picked at random with seed %1, of the file&apos;s %2 questions: %3
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tester-bank: picked at random with seed %1, of the file&apos;s %2 suitable questions: %3
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tester-bank: took the first %1 of the file&apos;s %2 questions
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tester-bank: took the first %1 of the file&apos;s %2 suitable questions
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tester-bank: a dry run: no bank written
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--first, --random, --seed, --strict, --encoding and --dry-run go with import only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>import --dry-run needs a file of questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>import needs a file of questions and a bank file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--force and --dry-run do not go together: a dry run writes nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown encoding &apos;%1&apos;; give utf-8, windows-1251 or utf-16</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>the file holds %n question(s); the bank needs exactly %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>answer weight %1: the bank has no partial credit; write = or %2 before the right answer and ~ or %3 before each other</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
