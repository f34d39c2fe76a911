/*
 * Keeps the checkout to one window per library state, reusing the visible one through
 * state.CheckoutWindow.
 */
#include "frontdesk/checkout_entry.h"

#include "frontdesk/checkout_window.h"
#include "frontdesk/library_state.h"

namespace tilvex {

bool tilvex(bool ctForm) { return showCheckoutWindow(LibraryState::instance(), ctForm); }

bool showCheckoutWindow(LibraryState &state, bool ctForm)
{
    if (!ctForm)
        return false;
    if (Form1 *open = state.CheckoutWindow; open && open->isVisible()) {
        if (open->isMinimized())
            open->showNormal();
        open->raise();
        open->activateWindow();
        return false;
    }
    // The constructor shows the window and registers it in the state; closing deletes it, so no
    // owner is kept here.
    auto *window = new Form1(state);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->raise();
    window->activateWindow();
    return false;
}

} // namespace tilvex
