#pragma once

#include "Activation.h"

#include <QAbstractButton>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QApplication;
class QEventLoop;
class QWidget;

// The application shell: the windows' life cycle, the activation rule, and the
// two message boxes. Every action of a window runs through run(), which shows
// an error that escapes it in the error box and lets the program go on.
class Shell : public QObject
{
    Q_OBJECT

public:
    // The first window added is the main window; closing it ends the program.
    explicit Shell(const QString &applicationTitle, QObject *parent = nullptr);
    ~Shell() override;

    static Shell *instance();

    QString applicationTitle() const { return m_title; }

    // Tracks `window` and places it: `outer` is its frame's position and size on the screen.
    void addWindow(QWidget *window, const QRect &outer);
    // The window's activation event; it fires by the activation rule.
    void setActivationHandler(QWidget *window, std::function<void()> handler);

    // Shows the window, brings it to the front and activates it. If the
    // activation event fires, it has run (or failed and been reported) on return.
    void showModeless(QWidget *window);
    // Shows the hidden window modally in a nested event loop; returns the modal result.
    int showModal(QWidget *window);
    // Closes a window as its close button does.
    void closeWindow(QWidget *window);

    // The error box: title as caption, full stop rule, error icon, one OK, centred.
    void showErrorBox(const QString &message);
    // The information box: modal, no icon, exact text, one OK, centred.
    void showInformation(const QString &text);

    // Runs an action; an error that escapes it goes to the error box.
    void run(const std::function<void()> &action);

    // Binds a button's click to a handler of its window, run as an action.
    template<typename Form> static void bindClick(QAbstractButton *button, Form *form, void (Form::*handler)())
    {
        connect(button, &QAbstractButton::clicked, form,
                [form, handler] { instance()->run([form, handler] { (form->*handler)(); }); });
    }

    // Tests answer the boxes here instead of a person.
    using BoxHook = std::function<void(const QString &caption, const QString &text)>;
    void setErrorBoxHook(BoxHook hook) { m_errorBoxHook = std::move(hook); }
    void setInformationBoxHook(BoxHook hook) { m_infoBoxHook = std::move(hook); }

    const ActivationBookkeeping &bookkeeping() const { return m_bookkeeping; }
    // The focus entered `window` by a route the toolkit reports late or not at all.
    void focusEntered(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct WindowState
    {
        std::function<void()> activate;
        QRect outer;
        bool placePending = true;
        bool modal = false;
        int modalResult = 0;
        QEventLoop *loop = nullptr;
    };

    WindowState *stateOf(QObject *object);
    QWidget *trackedWindowOf(QObject *object);
    void fireActivation(QWidget *window);
    void placeWindow(QWidget *window, WindowState &state);
    bool handleClose(QWidget *window, WindowState &state, QEvent *event);
    QWidget *boxParent() const;

    QString m_title;
    QPointer<QWidget> m_mainWindow;
    QHash<QWidget *, WindowState> m_windows;
    ActivationBookkeeping m_bookkeeping;
    BoxHook m_errorBoxHook;
    BoxHook m_infoBoxHook;
};
