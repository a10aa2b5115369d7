#include "Activation.h"

bool ActivationBookkeeping::focusEntered(Window window)
{
    if (!window || window == m_lastFocused)
        return false;
    m_lastFocused = window;
    return true;
}

void ActivationBookkeeping::modalShowingBegins(Window window)
{
    m_saved.push_back(m_lastFocused);
    m_lastFocused = window;
}

void ActivationBookkeeping::modalShowingEnds()
{
    if (!m_saved.empty()) {
        m_lastFocused = m_saved.back();
        m_saved.pop_back();
    }
}

void ActivationBookkeeping::windowDestroyed(Window window)
{
    if (m_lastFocused == window)
        m_lastFocused = nullptr;
    for (Window &saved : m_saved) {
        if (saved == window)
            saved = nullptr;
    }
}
