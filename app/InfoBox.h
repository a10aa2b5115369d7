#pragma once

#include <QDialog>

// The information box: no icon, the text exactly as given, word-wrapped at
// half the screen's width, one "OK" that is both default and cancel.
class InfoBox : public QDialog
{
    Q_OBJECT

public:
    InfoBox(const QString &caption, const QString &text, QWidget *parent = nullptr);
};
