#pragma once
// Tillora (Form4): the main window after login. Menus and picture-button panels reach every
// command; the status bar shows the server, the database, the operator and a clock. Closing
// it ends the program.
#include <QMainWindow>

#include "common/config_settings.h"
#include "shell/main_window_commands.h"

class QFrame;
class QLabel;
class QMenu;
class QAbstractButton;
class QTimer;

namespace tillora {

class Module1;

class Form4 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form4(Module1 &state, QWidget *parent = nullptr);

    void run(CommandId id);
    // A front-desk clerk reaches the checkout and the stock commands only.
    void restrictForClerk();
    // The [config] values read at load, as the status bar shows them.
    const common::ServerSettings &configValues() const { return configValues_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMenu *addMenu(const char *name, const char *title, std::initializer_list<const char *> items);
    QAbstractButton *makeButton(const char *name, const char *label, QWidget *parent);
    QFrame *makePanel(QWidget *parent, const char *name, std::initializer_list<std::pair<const char *, const char *>> buttons);
    void showPanel(QFrame *panel);
    void tick();
    void runLibraryCommand(const MainCommand &command);

    Module1 &state_;
    common::ServerSettings configValues_;
    QFrame *Frame1_ = nullptr;
    QFrame *Frame2_ = nullptr;
    QFrame *Frame3_ = nullptr;
    QFrame *Frame4_ = nullptr;
    QLabel *panels_[5] = {};
    QTimer *Timer1_ = nullptr;
};

} // namespace tillora
