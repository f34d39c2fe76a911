// 库存信息: a read-only list of kc; no editing, filtering or sorting.
#include "goods/stock_list_window.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/config_settings.h"
#include "common/number_text.h"
#include "common/program_state.h"
#include "goods/list_window_support.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/ui/list_view.h"
#include "platform/ui/list_window.h"
#include "platform/ui/window_utilities.h"

namespace tillora {

namespace ui = platform::ui;

namespace {

// Values as the database holds them, numbers in their plain text; a missing value is empty.
QString cellText(const QVariant &value)
{
    if (!value.isValid())
        return {};
    // Only a double goes through numberText; an integer such as 12 or a text falls through to
    // toString below.
    if (value.typeId() == QMetaType::Double)
        return common::numberText(value.toDouble());
    return value.toString();
}

} // namespace

// The controls come first, then the connection and the rows. If reading the settings, connecting
// or querying throws, the members already constructed, lease_ among them, are destroyed while the
// exception goes on to the caller.
Form10::Form10(Module1 &state, QWidget * /*mainWindow*/) : state_(state), lease_(state.SharedConnection)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("库存信息"));
    ui::placeListWindow(this, 14400, 8520);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolbar_ = ui::makeKeyedToolbar(this, {QStringLiteral("打印"), QStringLiteral("退出")},
                                    [this](const QString &key) { StockListToolbarClick(key); });
    layout->addWidget(toolbar_.Toolbar1);
    ListView1_ = new ui::ListView(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    layout->addWidget(ListView1_, 1);
    Text5_ = new QLineEdit(this);  // the business name while a print is prepared
    Text5_->setObjectName(QStringLiteral("Text5"));
    Text5_->hide();

    // LoadStockList.
    ui::setTopmost(this, true);
    // The window has not been shown yet, so without this call the list would not have its laid-out
    // width when the columns are sized from it.
    layout->activate();  // the columns are shares of the list's width
    // Ten headings stand over nine queried fields: 序号 is the running number, and the other nine
    // must keep the order of the SELECT in fillList.
    addListColumns(ListView1_, {
        {"序号", 25}, {"名称", 7}, {"商品编码", 10}, {"商品类别", 7}, {"商品规格", 15},
        {"品牌", 10}, {"计量单位", 15}, {"单价", 15}, {"库存数量", 10}, {"库存金额", 10},
    });
    lease_.take(common::connectionTarget(common::readServerSettings()));
    fillList();
}

Form10::~Form10() = default;

void Form10::closeEvent(QCloseEvent *event)
{
    lease_.release();
    event->accept();
}

void Form10::fillList()
{
    auto &db = lease_.connection();
    // A sort order cannot be bound as a parameter, so the dialect's own text is appended to the
    // statement.
    auto rows = db.query(QStringLiteral("SELECT 名称, 商品编码, 类别, 规格, 品牌, 单位, 单价, 数量, 金额 FROM kc ORDER BY ")
                         + db.dialect().storageOrder());
    // The number is the row's position in this listing and not a field of kc; the increment comes
    // before its use, so the first row shows 1.
    int line = 0;
    for (; !rows.eof(); rows.moveNext()) {
        QStringList cells;
        // Cells follow the query's field count, so a field added to the SELECT needs a heading at
        // the same place.
        for (int column = 0; column < rows.fieldCount(); ++column)
            cells.append(cellText(rows.value(column)));
        ListView1_->addListItem(QString::number(++line), cells);
    }
}

void Form10::StockListToolbarClick(const QString &key)
{
    if (key == QStringLiteral("打印")) {
        printListReport(this, ListView1_, Text5_, QStringLiteral("库存明细账"));
    } else if (key == QStringLiteral("退出")) {
        // Closing runs closeEvent, which gives the lease back.
        close();
    }
}

} // namespace tillora
