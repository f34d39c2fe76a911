#pragma once
// A database failure that no step of a window handles: shown with the error's number and
// description under the program's title; the step that raised it goes no further.
class QWidget;

namespace platform::db {
class Error;
}

namespace tillora {

void showDatabaseError(const platform::db::Error &error, QWidget *parent = nullptr);

} // namespace tillora
