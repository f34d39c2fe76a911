#pragma once
// 库存信息 (Form10): every stock row with its quantity and value, read once at load; 打印
// previews the list as the stock report.
#include <QWidget>

#include "platform/db/connection_lease.h"
#include "platform/ui/list_window.h"

class QLineEdit;

namespace platform::ui {
class ListView;
}

namespace tillora {

class Module1;

class Form10 : public QWidget {
    Q_OBJECT
public:
    // LoadStockList: topmost, columns, connection, the lines of kc. A failure gives the
    // connection back and is thrown on.
    Form10(Module1 &state, QWidget *mainWindow);
    ~Form10() override;

    void StockListToolbarClick(const QString &key);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillList();

    Module1 &state_;
    platform::db::ConnectionLease lease_;

    platform::ui::KeyedToolbar toolbar_;
    QLineEdit *Text5_;
    platform::ui::ListView *ListView1_;
};

} // namespace tillora
