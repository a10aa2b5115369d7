#include "FocusRing.h"

#include <QApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QPainter>

namespace {

// QFocusFrame follows its control (moves, hides, a new parent) and stays out
// of the screen reader's view of the window; only its look is ours.
class RingFrame : public QFocusFrame
{
public:
    using QFocusFrame::QFocusFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!widget())
            return;
        const QRect inner(widget()->mapTo(parentWidget(), QPoint(0, 0)) - pos(), widget()->size());
        const QRect outer = inner.adjusted(-FocusRing::Width, -FocusRing::Width, FocusRing::Width, FocusRing::Width);
        QPainter painter(this);
        painter.setClipRegion(QRegion(outer).subtracted(inner));
        painter.fillRect(outer, Qt::black);
    }
};

}  // namespace

FocusRing::FocusRing(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusRing::follow);
}

FocusRing::~FocusRing()
{
    delete m_frame;
}

QWidget *FocusRing::target() const
{
    return m_frame && m_frame->isVisible() ? m_frame->widget() : nullptr;
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!m_keyboard) {
            m_keyboard = true;
            follow();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_keyboard) {
            m_keyboard = false;
            follow();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::follow()
{
    QWidget *focus = m_keyboard ? QApplication::focusWidget() : nullptr;
    if (focus && focus->isWindow())
        focus = nullptr;
    if (!focus) {
        if (m_frame)
            m_frame->setWidget(nullptr);
        return;
    }
    if (!m_frame)
        m_frame = new RingFrame(focus->parentWidget());
    m_frame->setWidget(focus);
}
