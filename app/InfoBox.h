#pragma once

#include <QDialog>

// The information box: no icon, the text exactly as given, word-wrapped at
// half the screen's width, one "OK" that is both default and cancel.
class QLayout;

// Keeps a box at least as wide as its caption in the window manager's title
// bar: the caption in a bold face of the application's size, with room for
// the bar's icon and buttons. Adds a spacer to the box's layout.
void keepCaptionWhole(QDialog &box, QLayout *layout);

class InfoBox : public QDialog
{
    Q_OBJECT

public:
    InfoBox(const QString &caption, const QString &text, QWidget *parent = nullptr);
};
