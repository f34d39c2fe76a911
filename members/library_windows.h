#pragma once
// How the library's windows are shown: a window that is loaded (open or hidden) is shown as it
// is; otherwise a new one is made, loaded and shown, and deletes itself when it closes. A load
// that throws leaves no window.
namespace mebrin {

class Form1;
class Form2;
class Form3;
class Form4;
class Form5;
class LibraryState;

Form1 *showMemberRecords(LibraryState &state);
Form2 *showTopUp(LibraryState &state);
Form3 *showPasswordDialog(LibraryState &state);
Form4 *showPoints(LibraryState &state);
Form5 *showGiftList(LibraryState &state);

// The methods of Class1: with True they show their window modeless; the result is always False.
bool mebrin(LibraryState &state, bool hyForm);  // 会员管理
bool jfgl(LibraryState &state, bool hyForm);    // 积分管理

} // namespace mebrin
