#include "QuestionPreview.h"

#include "Unit2.h"
#include "ui_Unit2.h"

QuestionPreview::QuestionPreview()
    : m_window(std::make_unique<TForm2>(m_session))
{
    // Laid out and styled as when shown, but never on the screen; hidden
    // again, so that a screen reader finds no second window, it still draws.
    m_window->setAttribute(Qt::WA_DontShowOnScreen);
    m_window->show();
    m_window->hide();
}

QuestionPreview::~QuestionPreview() = default;

QPixmap QuestionPreview::picture(const std::array<std::string, LinesPerQuestion> &entries, int task, int rightBox,
                                 QSize room)
{
    TQuestionBank &bank = m_session.QuestionBank;
    bank.QuestionTexts[1] = entries[0];
    bank.CorrectAnswers[1] = entries[1];
    bank.OtherAnswers1[1] = entries[2];
    bank.OtherAnswers2[1] = entries[3];
    bank.OtherAnswers3[1] = entries[4];
    m_session.TestState.TaskNumber = std::uint8_t(task);
    m_session.TestState.CurrentQuestion = 1;
    m_window->showTaskWithRightAnswerIn(rightBox);
    // The window's canvas, as large as the program draws it.
    const QPixmap shot = m_window->controls().canvas->grab();
    return shot.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
