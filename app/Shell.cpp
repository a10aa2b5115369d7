#include "Shell.h"

#include "CoreText.h"
#include "InfoBox.h"
#include "IoError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

// Off unless enabled with QT_LOGGING_RULES="tester.activation.debug=true";
// the real-window tests count activations with it.
Q_LOGGING_CATEGORY(lcActivation, "tester.activation", QtWarningMsg)

namespace {

Shell *theShell = nullptr;

// Keeps a box's frame in the centre of the screen (a dialog with a parent
// would otherwise centre itself over the parent). When the box is shown the
// window manager has not framed it yet: the main window's frame margins stand
// in for its own, and the client area is placed where it sits inside that
// centred frame. Once the box is framed its real frame is centred once more
// if the guess was off; the toolkit does not always learn the frame's size
// (it may ask before the window manager has said), so the guess must be good.
class CentreOnScreen : public QObject
{
public:
    explicit CentreOnScreen(const QWidget *framedWindow)
    {
        if (framedWindow) {
            // A box cannot be resized, so window managers that give a
            // resizable window a grip along its bottom (openbox does) give
            // the box none: its bottom edge is as thin as its sides.
            m_guess = frameMargins(framedWindow);
            m_guess.setBottom(m_guess.left());
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show) {
            centre(box);
        } else if (event->type() == QEvent::WindowActivate && !m_settled) {
            m_settled = true;
            centreOnceFramed(box, 25);
        }
        return false;
    }

private:
    static QMargins frameMargins(const QWidget *window)
    {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    }

    void centre(QWidget *box) const
    {
        const QScreen *screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
        const QRect client = box->geometry();
        const bool framed = box->frameGeometry() != client;
        const QMargins margins = framed ? frameMargins(box) : m_guess;
        QRect frame = client.marginsAdded(margins);
        frame.moveCenter(screen->availableGeometry().center());
        if (framed) {
            if (frame.topLeft() != box->frameGeometry().topLeft())
                box->move(frame.topLeft());
        } else {
            // move() takes the frame's corner, but until the frame is known
            // the toolkit counts the point as the client area's corner.
            box->move(frame.topLeft() + QPoint(margins.left(), margins.top()));
        }
    }

    // The window manager may tell the frame's size a moment after it has
    // activated the box: look again every 20 ms, for half a second at most.
    void centreOnceFramed(QWidget *box, int triesLeft)
    {
        if (box->frameGeometry() != box->geometry()) {
            centre(box);
        } else if (triesLeft > 0) {
            QTimer::singleShot(20, this, [this, box = QPointer<QWidget>(box), triesLeft] {
                if (box && box->isVisible())
                    centreOnceFramed(box, triesLeft - 1);
            });
        }
    }

    QMargins m_guess;
    bool m_settled = false;
};

}  // namespace

Shell::Shell(const QString &applicationTitle, QObject *parent)
    : QObject(parent)
    , m_title(applicationTitle)
{
    theShell = this;
    qApp->setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
}

Shell::~Shell()
{
    qApp->removeEventFilter(this);
    if (theShell == this)
        theShell = nullptr;
}

Shell *Shell::instance()
{
    return theShell;
}

void Shell::addWindow(QWidget *window, const QRect &outer)
{
    if (!m_mainWindow)
        m_mainWindow = window;
    WindowState &state = m_windows[window];
    state.outer = outer;
    placeWindow(window, state);
    connect(window, &QObject::destroyed, this, [this, window] {
        m_bookkeeping.windowDestroyed(window);
        m_windows.remove(window);
    });
}

void Shell::setActivationHandler(QWidget *window, std::function<void()> handler)
{
    m_windows[window].activate = std::move(handler);
}

Shell::WindowState *Shell::stateOf(QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto it = m_windows.find(static_cast<QWidget *>(object));
    return it == m_windows.end() ? nullptr : &it.value();
}

QWidget *Shell::trackedWindowOf(QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    QWidget *window = static_cast<QWidget *>(object)->window();
    return m_windows.contains(window) ? window : nullptr;
}

void Shell::placeWindow(QWidget *window, WindowState &state)
{
    // move() places the frame; the client size is the outer size less the
    // frame, which is known only once the window manager has framed the window.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QSize margins(frame.width() - client.width(), frame.height() - client.height());
    window->resize(state.outer.size() - margins);
    window->move(state.outer.topLeft());
    if (!margins.isEmpty())
        state.placePending = false;
}

void Shell::focusEntered(QWidget *window)
{
    if (!window->isEnabled() || window->isHidden())
        return;
    // A window blocked by a modal one cannot take the focus.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window)
        return;
    if (m_bookkeeping.focusEntered(window))
        fireActivation(window);
}

void Shell::fireActivation(QWidget *window)
{
    qCDebug(lcActivation, "activate %s", qPrintable(window->objectName()));
    WindowState *state = stateOf(window);
    if (state && state->activate)
        run(state->activate);
}

void Shell::run(const std::function<void()> &action)
{
    try {
        action();
    } catch (const IoError &error) {
        showErrorBox(qStringFromWindows1251(error.message()));
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

void Shell::showModeless(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    focusEntered(window);
}

int Shell::showModal(QWidget *window)
{
    WindowState *state = stateOf(window);
    Q_ASSERT(state && window->isHidden() && window->isEnabled() && !state->modal);

    state->modal = true;
    state->modalResult = 0;
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    m_bookkeeping.modalShowingBegins(window);
    window->setWindowModality(Qt::ApplicationModal);

    window->show();
    window->raise();
    window->activateWindow();
    fireActivation(window);

    QEventLoop loop;
    state = stateOf(window);
    state->loop = &loop;
    if (state->modalResult == 0)
        loop.exec(QEventLoop::DialogExec);
    state = stateOf(window);
    state->loop = nullptr;
    if (state->modalResult == 0)
        state->modalResult = 2;  // the quit request ended the loop

    const bool stillActive = window->isActiveWindow();
    window->hide();
    window->setWindowModality(Qt::NonModal);
    m_bookkeeping.modalShowingEnds();
    if (stillActive && previouslyActive)
        previouslyActive->activateWindow();
    state->modal = false;
    return state->modalResult;
}

void Shell::closeWindow(QWidget *window)
{
    window->close();
}

bool Shell::handleClose(QWidget *window, WindowState &state, QEvent *event)
{
    if (state.modal) {
        // The modal loop ends the showing once control returns to it.
        state.modalResult = 2;
        if (state.loop)
            state.loop->exit();
        event->ignore();
        return true;
    }
    if (window == m_mainWindow) {
        // Hidden by the toolkit; the event loops end once the current action returns.
        QCoreApplication::exit(0);
        return false;
    }
    // Closed from a task bar or a window list while another program has the
    // focus: that program keeps it.
    const bool wasActive = window->isActiveWindow();
    event->accept();
    window->hide();
    if (wasActive && m_mainWindow && m_mainWindow->isVisible() && m_mainWindow->isEnabled()) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
        focusEntered(m_mainWindow);
    }
    return true;
}

bool Shell::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (WindowState *state = stateOf(watched)) {
            // Framed or not, the window manager is done placing it by now; a
            // window manager that draws no frame leaves the margins empty.
            if (state->placePending) {
                placeWindow(static_cast<QWidget *>(watched), *state);
                state->placePending = false;
            }
            focusEntered(static_cast<QWidget *>(watched));
        }
        break;
    case QEvent::MouseButtonPress:
        // A click into a window moves the focus there, whenever the window
        // manager gets round to telling us.
        if (QWidget *window = trackedWindowOf(watched))
            focusEntered(window);
        break;
    case QEvent::KeyPress:
        // Enter presses the focused push button, as Space does, although no
        // button is a default one; an edit box takes Enter as before.
        if (auto *button = qobject_cast<QPushButton *>(watched); button && trackedWindowOf(button)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && (key->modifiers() & ~Qt::KeypadModifier) == 0 && !key->isAutoRepeat() && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        break;
    case QEvent::Close:
        if (WindowState *state = stateOf(watched))
            return handleClose(static_cast<QWidget *>(watched), *state, event);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        if (WindowState *state = stateOf(watched); state && state->placePending)
            placeWindow(static_cast<QWidget *>(watched), *state);
        break;
    default:
        break;
    }
    return false;
}

QWidget *Shell::boxParent() const
{
    // The window the focus goes back to when the box closes.
    auto *last = static_cast<QWidget *>(const_cast<void *>(m_bookkeeping.lastFocusedWindow()));
    if (last && m_windows.contains(last) && last->isVisible())
        return last;
    return nullptr;
}

void Shell::showErrorBox(const QString &message)
{
    const QString text = errorBoxText(message);
    if (m_errorBoxHook) {
        m_errorBoxHook(m_title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, m_title, text, QMessageBox::Ok, boxParent());
    keepCaptionWhole(box, box.layout());
    CentreOnScreen centre(m_mainWindow);
    box.installEventFilter(&centre);
    box.exec();
}

void Shell::showInformation(const QString &text)
{
    // A modal window of the program: it takes part in the activation rule.
    InfoBox box(m_title, text, boxParent());
    CentreOnScreen centre(m_mainWindow);
    box.installEventFilter(&centre);
    m_bookkeeping.modalShowingBegins(&box);
    if (m_infoBoxHook)
        m_infoBoxHook(m_title, text);
    else
        box.exec();
    m_bookkeeping.modalShowingEnds();
}
