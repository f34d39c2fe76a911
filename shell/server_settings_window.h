#pragma once
// 服务器配置 (Form1): the four [config] values of config.ini. Opened by the start-up when it
// failed, whose settings it then corrects (saving runs the start-up again), and from the main
// window.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tillora {

class Module1;

class Form1 : public QDialog {
    Q_OBJECT
public:
    explicit Form1(Module1 &state, QWidget *parent = nullptr);

    void save(); // cmdLogin

private:
    void load();

    Module1 &state_;
    QLineEdit *txtSQL_;
    QLineEdit *txtUser_;
    QLineEdit *txtPW_;
    QLineEdit *Text2_;
    QPushButton *cmdLogin_;
    QPushButton *Command1_;
    QCheckBox *chkClearPW_;
    bool passwordEdited_ = false;
};

} // namespace tillora
