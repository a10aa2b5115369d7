<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BankText</name>
    <message numerus="yes">
        <source>the question has %n option(s); the bank needs exactly four, A to D</source>
        <translation>
            <numerusform>the question has %n option; the bank needs exactly four, A to D</numerusform>
            <numerusform>the question has %n options; the bank needs exactly four, A to D</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the %1 questions take %2 bytes in Windows-1251 with CR LF after each entry, %n byte(s) more than the %3-byte text window holds; the question on this line is the first that does not fit</source>
        <translation>
            <numerusform>the %1 questions take %2 bytes in Windows-1251 with CR LF after each entry, %n byte more than the %3-byte text window holds; the question on this line is the first that does not fit</numerusform>
            <numerusform>the %1 questions take %2 bytes in Windows-1251 with CR LF after each entry, %n bytes more than the %3-byte text window holds; the question on this line is the first that does not fit</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n problem(s) in %2</source>
        <translation>
            <numerusform>%1: %n problem in %2</numerusform>
            <numerusform>%1: %n problems in %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the file holds %n question(s); the bank needs exactly %1</source>
        <translation>
            <numerusform>the file holds %n question; the bank needs exactly %1</numerusform>
            <numerusform>the file holds %n questions; the bank needs exactly %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n line(s)</source>
        <translation>
            <numerusform>%n line</numerusform>
            <numerusform>%n lines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n whole question(s)</source>
        <translation>
            <numerusform>%n whole question</numerusform>
            <numerusform>%n whole questions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the question takes %n line(s) of the question box, which shows %1 without scrolling</source>
        <translation>
            <numerusform>the question takes %n line of the question box, which shows %1 without scrolling</numerusform>
            <numerusform>the question takes %n lines of the question box, which shows %1 without scrolling</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the answer is %1 px wide, %n pixel(s) more than its box shows: the box hides its end</source>
        <translation>
            <numerusform>the answer is %1 px wide, %n pixel more than its box shows: the box hides its end</numerusform>
            <numerusform>the answer is %1 px wide, %n pixels more than its box shows: the box hides its end</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the questions take %1 bytes in Windows-1251 with CR LF after each entry, %n byte(s) more than the %2-byte text window holds</source>
        <translation>
            <numerusform>the questions take %1 bytes in Windows-1251 with CR LF after each entry, %n byte more than the %2-byte text window holds</numerusform>
            <numerusform>the questions take %1 bytes in Windows-1251 with CR LF after each entry, %n bytes more than the %2-byte text window holds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; with --substitute %n more question(s) would suit</source>
        <translation>
            <numerusform>; with --substitute %n more question would suit</numerusform>
            <numerusform>; with --substitute %n more questions would suit</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>feedback (&lt;feedback&gt;, &lt;correctfeedback&gt; …) dropped from %n question(s), the first on this line; the program shows no feedback</source>
        <translation>
            <numerusform>feedback (&lt;feedback&gt;, &lt;correctfeedback&gt; …) dropped from %n question, the first on this line; the program shows no feedback</numerusform>
            <numerusform>feedback (&lt;feedback&gt;, &lt;correctfeedback&gt; …) dropped from %n questions, the first on this line; the program shows no feedback</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>general feedback (&lt;generalfeedback&gt;) dropped from %n question(s), the first on this line; the program shows no feedback</source>
        <translation>
            <numerusform>general feedback (&lt;generalfeedback&gt;) dropped from %n question, the first on this line; the program shows no feedback</numerusform>
            <numerusform>general feedback (&lt;generalfeedback&gt;) dropped from %n questions, the first on this line; the program shows no feedback</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>hints (&lt;hint&gt;) dropped from %n question(s), the first on this line; the program gives no hints</source>
        <translation>
            <numerusform>hints (&lt;hint&gt;) dropped from %n question, the first on this line; the program gives no hints</numerusform>
            <numerusform>hints (&lt;hint&gt;) dropped from %n questions, the first on this line; the program gives no hints</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>tags (&lt;tags&gt;) dropped from %n question(s), the first on this line; the bank has no tags</source>
        <translation>
            <numerusform>tags (&lt;tags&gt;) dropped from %n question, the first on this line; the bank has no tags</numerusform>
            <numerusform>tags (&lt;tags&gt;) dropped from %n questions, the first on this line; the bank has no tags</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n answer(s); the bank needs exactly four</source>
        <translation>
            <numerusform>%n answer; the bank needs exactly four</numerusform>
            <numerusform>%n answers; the bank needs exactly four</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>several right answers: %n answers have fraction 100; the bank has exactly one right answer per question</source>
        <translation>
            <numerusform>several right answers: %n answer has fraction 100; the bank has exactly one right answer per question</numerusform>
            <numerusform>several right answers: %n answers have fraction 100; the bank has exactly one right answer per question</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the row has %n answer(s); the bank needs exactly four</source>
        <translation>
            <numerusform>the row has %n answer; the bank needs exactly four</numerusform>
            <numerusform>the row has %n answers; the bank needs exactly four</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the question has %n option(s); the bank needs exactly four</source>
        <translation>
            <numerusform>the question has %n option; the bank needs exactly four</numerusform>
            <numerusform>the question has %n options; the bank needs exactly four</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n option(s) marked as right (%1); the bank has exactly one right answer per question</source>
        <translation>
            <numerusform>%n option marked as right (%1); the bank has exactly one right answer per question</numerusform>
            <numerusform>%n options marked as right (%1); the bank has exactly one right answer per question</numerusform>
        </translation>
    </message>
</context>
</TS>
