/*
 * Keeps at most one loaded window of each kind per LibraryState: show makes a window when its
 * QPointer is null and otherwise brings the loaded one forward. The named functions pick the
 * pointer; mebrin and jfgl open two of them on request.
 */
#include "members/library_windows.h"

#include "members/gift_list_window.h"
#include "members/library_state.h"
#include "members/member_password_dialog.h"
#include "members/member_records_window.h"
#include "members/points_window.h"
#include "members/top_up_window.h"

namespace mebrin {

namespace {

template <typename W>
W *show(LibraryState &state, QPointer<W> &loaded)
{
    if (!loaded) {
        auto *window = new W(state);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Set only after the constructor returned, so a load that throws leaves the pointer null.
        loaded = window;
    }
    // show() alone would leave a minimized window minimized.
    if (loaded->isMinimized())
        loaded->showNormal();
    loaded->show();
    loaded->raise();
    loaded->activateWindow();
    return loaded;
}

} // namespace

Form1 *showMemberRecords(LibraryState &state) { return show(state, state.MemberRecords); }
Form2 *showTopUp(LibraryState &state) { return show(state, state.TopUp); }
Form3 *showPasswordDialog(LibraryState &state) { return show(state, state.PasswordDialog); }
Form4 *showPoints(LibraryState &state) { return show(state, state.Points); }
Form5 *showGiftList(LibraryState &state) { return show(state, state.GiftList); }

bool mebrin(LibraryState &state, bool hyForm)
{
    if (hyForm)
        showMemberRecords(state);
    return false;
}

bool jfgl(LibraryState &state, bool hyForm)
{
    if (hyForm)
        showPoints(state);
    return false;
}

} // namespace mebrin
