/*
 * Asks the user, in a modal dialog, which of a file's questions the bank is to take. The list rows
 * stand in the order of choice.questions, and that shared index leads from a checked row back to
 * its question. Each change of a check mark recounts them, and the accept button is enabled only
 * at exactly BankDocument::Questions, so an accepted result has that many. Cancelling gives
 * nullopt.
 */
#include "ChooseQuestions.h"

#include "Utf.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<std::vector<ImportedQuestion>> chooseQuestions(const BankDocument::Choice &choice, QWidget *parent)
{
    // Lives on the stack and owns the widgets made below, which go with it on every return.
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("ChooseQuestions", "Choose the questions"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *about = new QLabel(
        QCoreApplication::translate("ChooseQuestions",
                                    "The file holds %1 questions the bank can take; the bank holds %2. Check the %2 "
                                    "to take.")
            .arg(choice.questions.size())
            .arg(BankDocument::Questions),
        &dialog);
    about->setWordWrap(true);
    layout->addWidget(about);
    if (!choice.summary.empty()) {
        auto *summary = new QLabel(QString::fromStdString(choice.summary), &dialog);
        summary->setWordWrap(true);
        layout->addWidget(summary);
    }
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(QCoreApplication::translate("ChooseQuestions", "Questions to take"));
    for (std::size_t i = 0; i < choice.questions.size(); ++i) {
        // Each question must have at least one entry, since the first is read unchecked.
        // simplified() turns line breaks and runs of blanks into single spaces, so the text fits
        // one row.
        const std::u32string &text = choice.questions[i].entries[0].points;
        auto *item = new QListWidgetItem(QString::number(i + 1) + QStringLiteral(". ")
                                             + QString::fromStdString(utf::toUtf8(text)).simplified(),
                                         list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The first BankDocument::Questions rows start checked, so with enough questions the
        // dialog can be accepted at once.
        item->setCheckState(i < std::size_t(BankDocument::Questions) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    auto *count = new QLabel(&dialog);
    count->setAccessibleName(QCoreApplication::translate("ChooseQuestions", "Checked"));
    layout->addWidget(count);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *take =
        buttons->addButton(QCoreApplication::translate("ChooseQuestions", "Take these"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("ChooseQuestions", "Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto recount = [&] {
        int checked = 0;
        for (int i = 0; i < list->count(); ++i)
            checked += list->item(i)->checkState() == Qt::Checked;
        count->setText(QCoreApplication::translate("ChooseQuestions", "Checked: %1 of %2")
                           .arg(checked)
                           .arg(BankDocument::Questions));
        // One mark too many disables the button just as one too few does.
        take->setEnabled(checked == BankDocument::Questions);
    };
    // Connected only after the rows are filled, so setting them up does not trigger a recount each
    // time; the direct call below sets the first count and button state. The lambda holds
    // references to locals, which is sound because exec() returns before they go.
    QObject::connect(list, &QListWidget::itemChanged, &dialog, recount);
    recount();
    dialog.resize(720, 520);
    list->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<ImportedQuestion> chosen;
    for (int i = 0; i < list->count(); ++i) {
        // Copies in row order, whatever order the user checked them in.
        if (list->item(i)->checkState() == Qt::Checked)
            chosen.push_back(choice.questions[std::size_t(i)]);
    }
    return chosen;
}
