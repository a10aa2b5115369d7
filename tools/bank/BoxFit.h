#pragma once

// Whether an entry shows whole in the program's test window, measured the way
// the window lays it out, with the window's own fonts: the question box wraps
// the question at its width and shows six lines without scrolling; an answer
// box shows one line, and an answer wider than the box hides its end.
//
// Measuring needs a QGuiApplication (Qt's offscreen platform does) and the
// font Liberation Serif; without either, nothing can be measured.

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class BoxFit
{
public:
    // The measurer, or nothing when there is no QGuiApplication or the
    // window's font is missing (`missing` then names what is missing).
    static std::optional<BoxFit> create(QString *missing = nullptr);

    // The lines a question takes in the question box, and the lines the box
    // shows without scrolling.
    int questionLines(const QString &text) const;
    int shownQuestionLines() const { return m_shownLines; }

    // An answer's width in pixels as an answer box counts it, and the widest
    // answer a box shows whole.
    int answerWidth(const QString &text) const;
    int answerRoom() const;

    // The warning, without its place, for entry `index` (0: the question, 1 to
    // 4: the answers) of a question, Windows-1251 bytes as the program shows
    // them; empty when the entry shows whole.
    QString warning(int index, const QByteArray &windows1251) const;

private:
    explicit BoxFit(const QFont &font);

    QFont m_font;
    int m_shownLines = 0;
};
