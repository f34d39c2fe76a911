#pragma once
// 会员卡初始设置 (Form11): the installation's card identifier, two hexadecimal digits in the one
// row of bz, from which the member cards' key is built. Not topmost.
#include <QWidget>

#include "platform/db/connection_lease.h"

class QLineEdit;
class QPushButton;

namespace tillora {

class Module1;

class Form11 : public QWidget {
    Q_OBJECT
public:
    // The load step: a lease of SharedConnection and the identifier of the first bz row (an
    // empty box when bz holds none). Throws the database's error (then no lease is kept).
    explicit Form11(Module1 &state, QWidget *parent = nullptr);
    ~Form11() override;

    // 确定: writes the identifier into the row shown, or creates the row when bz has none.
    void save();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadIdentifier();

    Module1 &state_;
    platform::db::ConnectionLease lease_;
    qint64 rowId_ = 0;
    bool hasRow_ = false;
    QLineEdit *Text1_;
    QPushButton *Command1_;
    QPushButton *Command2_;
};

} // namespace tillora
