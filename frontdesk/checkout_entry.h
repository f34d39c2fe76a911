#pragma once
// The checkout's method of GridPrintClass: with a true argument it shows the library's single
// checkout window modeless (loading it on first use, bringing it forward when it is open) and
// returns false at once; with false it does nothing. A failure while the window loads is thrown.
namespace tilvex {

class LibraryState;

bool tilvex(bool ctForm);
bool showCheckoutWindow(LibraryState &state, bool ctForm);

} // namespace tilvex
