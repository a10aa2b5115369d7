#pragma once

// The start window.

#include "TestSession.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(TestSession &session, QWidget *parent = nullptr);
    ~TForm1() override;

    Ui::TForm1 &controls() { return *ui; }

    void Button1Click();  // hidden "СТАРТ": ticket 1, then the test window modally
    void Button2Click();  // "ВЫХОД"
    void Button3Click();  // "Начать тестирование"

private:
    void storeStudent();

    TestSession &m_session;
    std::unique_ptr<Ui::TForm1> ui;
};

extern TForm1 *Form1;
