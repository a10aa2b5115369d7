#pragma once

#include <QObject>
#include <QPointer>

class QFocusFrame;
class QWidget;

// A frame around the control with the keyboard focus, in both windows: two
// black pixels wide, just outside the control, so that it stands out from
// the white window and the olive group box alike. It shows once a key is
// pressed and goes again with a mouse click: a window used with the mouse
// looks as it always did, the keyboard user sees where every key goes.
class FocusRing : public QObject
{
    Q_OBJECT

public:
    // Watches the whole application; one is enough.
    explicit FocusRing(QObject *parent = nullptr);
    ~FocusRing() override;

    static constexpr int Width = 2;

    // The control the frame stands around now, if it shows.
    QWidget *target() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    bool m_keyboard = false;
    QPointer<QFocusFrame> m_frame;
};
