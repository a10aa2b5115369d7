#include "Unit1.h"

#include "Application.h"
#include "CoreText.h"
#include "Shell.h"
#include "ui_Unit1.h"

#include <QValidator>

TForm1 *Form1 = nullptr;

namespace {

// A single-line box holds one line: a pasted line break and what follows it
// are cut off, so no line break can reach the results log.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const qsizetype lineEnd = firstLineEnd(input);
        if (lineEnd >= 0) {
            input.truncate(lineEnd);
            pos = qMin(pos, int(lineEnd));
        }
        return Acceptable;
    }

    static qsizetype firstLineEnd(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'))
                return i;
        }
        return -1;
    }
};

}  // namespace

TForm1::TForm1(TestSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    ui->Edit1->setValidator(new OneLineValidator(ui->Edit1));
    ui->Edit2->setValidator(new OneLineValidator(ui->Edit2));
    ui->Memo1->setFocus();

    Shell::bindClick(ui->Button1, this, &TForm1::Button1Click);
    Shell::bindClick(ui->Button2, this, &TForm1::Button2Click);
    Shell::bindClick(ui->Button3, this, &TForm1::Button3Click);
}

TForm1::~TForm1() = default;

void TForm1::storeStudent()
{
    m_session.storeStudent(toWindows1251(ui->Edit1->text()), toWindows1251(ui->Edit2->text()));
}

void TForm1::Button1Click()
{
    m_session.StudentRecord.TicketNumber = 1;
    storeStudent();
    Shell::instance()->showModal(testWindow());
}

void TForm1::Button2Click()
{
    Shell::instance()->closeWindow(this);
}

void TForm1::Button3Click()
{
    storeStudent();
    Shell::instance()->showModeless(testWindow());
}
