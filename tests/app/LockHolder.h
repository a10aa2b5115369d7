#pragma once

// Another program that holds the lock of the results log: the test helper
// started with --hold, which keeps the lock until release() or its end.

#include <QProcess>
#include <QTest>

// Another program holding the lock of a file until release() or its end.
class LockHolder
{
public:
    explicit LockHolder(const QString &path)
    {
        m_process.start(QStringLiteral(LOG_APPEND_HELPER), {QStringLiteral("--hold"), path});
        QVERIFY(m_process.waitForReadyRead(10000));
        QCOMPARE(m_process.readLine(), QByteArray("locked\n"));
        m_holding = true;
    }
    ~LockHolder() { release(); }
    bool holding() const { return m_holding; }

    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
        m_holding = false;
    }

private:
    QProcess m_process;
    bool m_holding = false;
};
