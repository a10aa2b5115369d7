#pragma once

// Reading the results log back: the six-line blocks the program appends, and
// what real logs hold besides them.

#include <QByteArrayView>
#include <QCoreApplication>
#include <QList>
#include <QString>

// The context of the reader's messages in the translations.
struct ResultsLog
{
    Q_DECLARE_TR_FUNCTIONS(ResultsLog)
};

struct ResultEntry
{
    QString name;
    QString group;
    int line = 0;      // where the block's first line stands
    int source = 0;    // which of the logs read, counting from 0
    int attempts = 1;  // with --best or --last: the student's tests in the group
    // Small numbers kept small: a long log holds hundreds of thousands.
    quint8 ticket = 0;
    quint8 score = 0;
    quint8 percent = 0;
};
// Moved as bytes when a long list grows, not copied one by one.
Q_DECLARE_TYPEINFO(ResultEntry, Q_RELOCATABLE_TYPE);

// Something the reader skipped or tolerated. Line numbers count from 1.
struct ReadingNote
{
    enum Kind { Warning, Note };
    int line = 0;
    Kind kind = Warning;
    QString text;
};

struct LogReading
{
    QList<ResultEntry> entries;
    QList<ReadingNote> notes;  // in the order of their line numbers
};

// Reads the blocks of a log. It never fails: what it cannot take as a block it
// skips and names in a note.
LogReading readResultsLog(QByteArrayView bytes);

// The same, fed a piece at a time as the file is read, so that a long log is
// never held whole. The pieces may split lines and characters anywhere.
class ResultsLogStream
{
public:
    ResultsLogStream();
    ~ResultsLogStream();
    ResultsLogStream(const ResultsLogStream &) = delete;
    ResultsLogStream &operator=(const ResultsLogStream &) = delete;

    // Room for about this many entries, so that a long list is not copied as it grows.
    void reserve(qsizetype entries);
    void feed(QByteArrayView bytes);
    // The entries and notes; the stream is spent.
    LogReading finish();

private:
    struct State;
    State *d;
};
