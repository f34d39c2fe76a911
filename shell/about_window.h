#pragma once
// 关于 (qngy): the product title, blinking dark blue, dark red and grey; the program's version;
// the thanks and support lines. Not topmost.
//
// Installation settings, section [about] of config.ini (both empty by default):
//   support_phone  the number after 客服电话：
//   support_email  the address after E-MAIL：
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace tillora {

// "版本 <major>.<minor>.<revision>" of the program.
QString versionLine();
// The support lines, joined with CR LF, for the telephone number and e-mail address given.
QString supportLines(const QString &phone, const QString &email);

class qngy : public QWidget {
    Q_OBJECT
public:
    explicit qngy(QWidget *parent = nullptr);

private:
    QLabel *lblTitle_;
    QLabel *lblVersion_;
    QLabel *ggl_;
    QPushButton *cmdOK_;
    QTimer *Timer1_;
};

} // namespace tillora
