#pragma once
// 初始化 (Form2): the program's start-up object, never shown. On a normal start it opens the
// shared connection from [config] and shows the login. On the first start of an installation
// it first restores the shipped database into the embedded engine of the program folder. Any
// failure is reported and sends the user to the server settings, whose save runs it again.
#include <QString>

namespace tillora {

class Module1;

class Form2 {
public:
    explicit Form2(Module1 &state) : state_(state) {}

    // True when the login window is showing; false when the failure path ran.
    bool run();

private:
    void firstStart();
    void fail(const QString &description);

    Module1 &state_;
};

// Data/qndata.bak into Data/qndata.db of the program folder, unless that database is there
// already: an existing database is never overwritten. Throws platform::db::Error.
void restoreShippedDatabase(const QString &programFolder);

} // namespace tillora
