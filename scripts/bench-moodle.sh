#!/bin/bash
# Reads a course's Moodle XML export of about 200 MB (SIZE_MB), most of it
# pictures as base64 in <file> elements, as `tester-bank import --dry-run
# --first 34` does, against the floor of libxml2's own streaming reader
# (xmllint --stream): the time and peak memory of each run, and the ratios.
# The tool is built as a Release build in build-bench, or BUILD_DIR; RUNS
# runs of each (3). The file is made in a temporary folder and removed.
set -euo pipefail

source "$(dirname "$0")/bench-build.sh"
bench_build tester-bank
tool=$build/tools/tester-bank
runs=${RUNS:-3}
size_mb=${SIZE_MB:-200}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/course.xml

# A course's export: categories, the bank's kinds of question among the
# others (true/false, short answer, matching, drag and drop onto a picture,
# multiple choice with several right answers or a picture), pictures of
# 50 KB to 2 MB, each written as Moodle writes it, base64 on one line.
python3 - "$file" "$size_mb" <<'EOF'
import base64, os, random, sys

path, size_mb = sys.argv[1], int(sys.argv[2])
rng = random.Random(2027)
pool = os.urandom(2 * 1024 * 1024)  # pictures' bytes: cut from one random pool


def picture():
    n = rng.randint(50 * 1024, 2 * 1024 * 1024)
    start = rng.randint(0, len(pool) - n)
    name = 'img%d.png' % rng.randint(1, 10**6)
    return name, base64.b64encode(pool[start:start + n]).decode()


def file(name, data):
    return '<file name="%s" path="/" encoding="base64">%s</file>' % (name, data)


def text(format_, body, files=''):
    return '<questiontext format="%s">\n      <text><![CDATA[%s]]></text>\n%s    </questiontext>\n' % (
        format_, body, files)


def answer(fraction, body):
    return ('    <answer fraction="%s" format="html">\n      <text><![CDATA[<p>%s</p>]]></text>\n'
            '      <feedback format="html">\n        <text></text>\n      </feedback>\n    </answer>\n') % (
                fraction, body)


def question(type_, name, inner):
    return ('  <question type="%s">\n    <name>\n      <text>%s</text>\n    </name>\n%s'
            '    <generalfeedback format="html">\n      <text></text>\n    </generalfeedback>\n'
            '    <defaultgrade>1.0000000</defaultgrade>\n    <penalty>0.3333333</penalty>\n'
            '    <hidden>0</hidden>\n    <idnumber></idnumber>\n  </question>\n') % (type_, name, inner)


def multichoice(n, picture_file=None, single='true', fractions=('100', '0', '0', '0')):
    body = '<p>Вопрос %d: какой из ответов&nbsp;<b>верный</b>?</p>' % n
    files = ''
    if picture_file:
        body += '<p><img src="@@PLUGINFILE@@/%s" alt="рисунок"></p>' % picture_file[0]
        files = '      %s\n' % file(*picture_file)
    inner = '    ' + text('html', body, files)
    inner += ('    <single>%s</single>\n    <shuffleanswers>true</shuffleanswers>\n'
              '    <answernumbering>abc</answernumbering>\n'
              '    <correctfeedback format="html">\n      <text>Ваш ответ верный.</text>\n    </correctfeedback>\n'
              '    <incorrectfeedback format="html">\n      <text>Ваш ответ неправильный.</text>\n'
              '    </incorrectfeedback>\n') % single
    for k, fraction in enumerate(fractions):
        inner += answer(fraction, 'Ответ %d.%d' % (n, k + 1))
    return question('multichoice', 'Вопрос %d' % n, inner)


def other(n):
    kind = rng.choice(['truefalse', 'shortanswer', 'matching', 'ddimageortext'])
    inner = '    ' + text('html', '<p>Вопрос %d другого вида</p>' % n)
    if kind == 'truefalse':
        inner += answer('100', 'true') + answer('0', 'false')
    elif kind == 'shortanswer':
        inner += answer('100', 'Москва')
    elif kind == 'matching':
        for k in range(3):
            inner += ('    <subquestion format="html">\n      <text>%d</text>\n'
                      '      <answer>\n        <text>%d</text>\n      </answer>\n    </subquestion>\n') % (k, k)
    else:
        inner += '    %s\n' % file('bg.png', picture()[1])
        inner += '    <drag>\n      <no>1</no>\n      <text>а</text>\n    </drag>\n'
    return question(kind, 'Вопрос %d' % n, inner)


limit = size_mb * 1024 * 1024
written = 0
with open(path, 'w', encoding='utf-8') as out:
    def put(s):
        global written
        out.write(s)
        written += len(s.encode())
    put('<?xml version="1.0" encoding="UTF-8"?>\n<quiz>\n')
    n = 0
    while written < limit or n < 200:
        if n % 40 == 0:
            put('  <question type="category">\n    <category>\n      <text>$course$/top/Раздел %d</text>\n'
                '    </category>\n  </question>\n' % (n // 40 + 1))
        n += 1
        roll = rng.random()
        if roll < 0.30:
            put(multichoice(n))
        elif roll < 0.55:
            put(multichoice(n, picture()))
        elif roll < 0.65:
            put(multichoice(n, single='false', fractions=('50', '50', '-50', '-50')))
        else:
            put(other(n))
    put('</quiz>\n')
EOF

printf 'file: %s MB, %s questions, %s pictures\n' "$(($(stat -c %s "$file") / 1024 / 1024))" \
    "$(grep -c '<question type="[^c]' "$file")" "$(grep -c '<file ' "$file")"

# Each run's "SECONDS s KIB KiB" on a line of its own.
measure() {
    local label=$1
    shift
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
            cat "$work/err" >&2
            exit 1
        }
        read -r seconds kib <"$work/time"
        printf '%-12s %6s s %8s KiB\n' "$label" "$seconds" "$kib" >&2
        echo "$seconds $kib"
    done
}
# The smallest time and the largest peak memory of the runs.
summary() {
    sort -n | awk 'NR == 1 { t = $1 } { if ($2 > m) m = $2 } END { print t, m }'
}

read -r lint_s lint_kib < <(measure xmllint xmllint --stream --noout "$file" | summary)
read -r tool_s tool_kib < <(measure tester-bank "$tool" import "$file" --dry-run --first 34 | summary)

echo
printf 'xmllint --stream:  %6s s  %7s KiB\n' "$lint_s" "$lint_kib"
printf 'tester-bank:       %6s s  %7s KiB (%s MiB)\n' "$tool_s" "$tool_kib" "$((tool_kib / 1024))"
awk -v a="$tool_s" -v b="$lint_s" 'BEGIN { printf "time ratio:        %.2f (goal: at most 2)\n", a / b }'
printf 'peak memory:       %s MiB (goal: at most 32)\n' "$((tool_kib / 1024))"
