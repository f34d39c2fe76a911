#pragma once
// 数量 (Form2): the quantity of the basket line selected in the checkout window. Modeless: the
// checkout stays usable, and 确定 acts on the line selected when it is pressed.
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tilvex {

class Form1;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(Form1 *checkout);

    // 确定: the typed quantity onto the selected line, the totals over the basket, and the dialog
    // closed. A text that is no number changes nothing and keeps the dialog open; with no line
    // selected (or no checkout window) the dialog closes and nothing changes.
    void ApplyQuantity();

private:
    QPointer<Form1> checkout_;
    QLineEdit *Text1_;
    QPushButton *Command1_, *Command2_;
};

} // namespace tilvex
