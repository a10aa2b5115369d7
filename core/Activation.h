#pragma once

#include <cstddef>
#include <vector>

// Which of the program's windows last took the keyboard focus, and whether a
// window's activation event fires. A window system may report activation late
// and also on a return from another program, so the program decides here, from
// its own record, what counts as the focus entering a window.
class ActivationBookkeeping
{
public:
    using Window = const void *;

    // The keyboard focus entered `window` (a click into it, or it was shown,
    // brought to the front or re-activated). Returns true when its activation
    // event fires: only when the record names another window or none.
    bool focusEntered(Window window);

    // A modal showing of `window` begins: the record is saved and names the
    // window before it is shown, so the focus-in of the showing fires nothing.
    void modalShowingBegins(Window window);
    // The modal showing ends: the saved record comes back.
    void modalShowingEnds();

    void windowDestroyed(Window window);

    Window lastFocusedWindow() const { return m_lastFocused; }
    std::size_t savedCount() const { return m_saved.size(); }

private:
    Window m_lastFocused = nullptr;
    std::vector<Window> m_saved;
};
