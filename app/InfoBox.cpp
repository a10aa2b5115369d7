#include "InfoBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

void keepCaptionWhole(QDialog &box, QLayout *layout)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
    // The bar's icon and its three buttons, each about a bar high, and the bar's ends.
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    const int width = caption + 5 * bar - margins;
    auto *spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (auto *grid = qobject_cast<QGridLayout *>(layout))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(spacer);
}

InfoBox::InfoBox(const QString &caption, const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const int limit = screen->geometry().width() / 2;
    const int textWidth = label->fontMetrics().horizontalAdvance(text);
    if (textWidth > limit) {
        label->setWordWrap(true);
        label->setFixedWidth(limit);
    }

    // Esc and the close button reject, Enter accepts; either way the box just closes.
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    keepCaptionWhole(*this, layout);
}
