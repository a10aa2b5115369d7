#pragma once

// The test window: the loader, the test run and the finish.

#include "TestSession.h"

#include <QWidget>

#include <memory>

class QRadioButton;
class QLineEdit;

namespace Ui {
class TForm2;
}

class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(TestSession &session, QWidget *parent = nullptr);
    ~TForm2() override;

    TestSession &session() { return m_session; }

    Ui::TForm2 &controls() { return *ui; }
    QRadioButton *optionButton(int option) const;  // 1..4
    QLineEdit *optionBox(int option) const;        // 1..4

    void FormActivate();  // starts a test afresh
    void ShowTask();      // task TaskNumber, with question CurrentQuestion
    // The same with the right answer in box `box` (1 to 4): the question editor's preview.
    void showTaskWithRightAnswerIn(int box);
    void Button1Click();  // "Сохранить"
    void Button2Click();  // "ЗАВЕРШИТЬ"

private:
    TestSession &m_session;
    std::unique_ptr<Ui::TForm2> ui;
    std::unique_ptr<TestWindowControls> m_window;  // the session's view of the controls
};

extern TForm2 *Form2;
