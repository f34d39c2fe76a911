#include "goods/stock_in_search.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

#include "common/number_text.h"
#include "common/schema.h"
#include "goods/number_box.h"
#include "platform/db/connection_lease.h"
#include "platform/db/dialect.h"
#include "platform/ui/hit_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/typed_search.h"

namespace tillora {

namespace ui = platform::ui;

namespace {

// Runs `action` when the watched box loses the focus. Filters run last-installed first, so a
// hook installed before a NumberBox sees the box after its check, one installed after it before.
class FocusOutHook : public QObject {
public:
    FocusOutHook(QLineEdit *box, std::function<void()> action) : QObject(box), action_(std::move(action))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            action_();
        return false;
    }

private:
    std::function<void()> action_;
};

// As many rows as the checkout's search lists: a prefix every product has lists no more.
constexpr int kMaxProductHits = 32767;

enum PopupColumn { Category = 1, Name, Code, ShortCode, BarCode, PackSize, Brand, Unit, Price, Discount };

template <class List>
void addColumns(List *list, const QStringList &captions)
{
    const double width = list->widthTwips();
    for (int i = 0; i < captions.size(); ++i)
        list->addColumnHeader(captions[i], i == 0 ? width / 8 : width / 6,
                              i == 0 ? ui::ListView::lvwColumnLeft : ui::ListView::lvwColumnCenter);
}

} // namespace

void addStockInColumns(ui::ListView *list, const QStringList &captions) { addColumns(list, captions); }
void addStockInColumns(ui::HitList *list, const QStringList &captions) { addColumns(list, captions); }

QStringList productPopupCaptions()
{
    return {QStringLiteral("序号"),     QStringLiteral("商品类别"), QStringLiteral("商品名称"), QStringLiteral("商品编码"),
            QStringLiteral("商品简码"), QStringLiteral("商品条码"), QStringLiteral("商品规格"), QStringLiteral("商品品牌"),
            QStringLiteral("商品单位"), QStringLiteral("商品单价"), QStringLiteral("折扣率")};
}

platform::db::Recordset findProductsByPrefix(platform::db::Connection &db, const QString &typed)
{
    const QString pattern = platform::db::Dialect::likePrefixPattern(typed);
    return db.query(QStringLiteral("SELECT 商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率 FROM spzl WHERE ")
                        + db.dialect().anyColumnPrefix(QStringLiteral("spzl"), QStringLiteral("id"),
                                                       common::schema::productSearchColumns())
                        + QStringLiteral(" ORDER BY id LIMIT ") + QString::number(kMaxProductHits),
                    {pattern, pattern, pattern, pattern});
}

StockInLineEntry::StockInLineEntry(platform::db::ConnectionLease &db, const Boxes &boxes, QObject *parent)
    : QObject(parent), db_(db), boxes_(boxes)
{
    // The popup never takes the focus: the product box keeps it (and the popup stays on show)
    // while a row is double-clicked.
    boxes_.ListView1->setFocusPolicy(Qt::NoFocus);
    boxes_.ListView1->hide();

    for (QLineEdit *copied : {boxes_.Text4, boxes_.Text5, boxes_.Text8})  // into the yearly table's columns
        copied->setMaxLength(common::kCatalogueTextLength);
    new NumberBox(boxes_.Text9, NumberBox::Plain, QStringLiteral("0"), common::kPriceFigure);
    // The quantity's check comes between the two hooks: an empty box that became "0" leaves
    // the amount alone; any other check ends in the amount.
    new FocusOutHook(boxes_.Text10, [this] {
        if (!quantityWasEmpty_)
            ComputeAmount();
    });
    new NumberBox(boxes_.Text10, NumberBox::Plain, QStringLiteral("0"), common::kQuantityFigure);
    new FocusOutHook(boxes_.Text10, [this] { quantityWasEmpty_ = boxes_.Text10->text().isEmpty(); });
    new NumberBox(boxes_.Text1, NumberBox::Plain, QStringLiteral("0"), common::kAmountFigure);

    boxes_.Text4->installEventFilter(this);
    boxes_.Text1->installEventFilter(this);
    typedSearch_ = new ui::TypedSearch(boxes_.Text4, [this](bool typed) { SearchProducts(typed); });
    connect(boxes_.Text4, &QLineEdit::textEdited, this, [this] {
        heldHidden_ = false;
        ++typedChanges_;
    });
    connect(boxes_.ListView1, &ui::HitList::rowDoubleClicked, this, [this](int row) { TakeProductFromPopup(row, false); });
}

bool StockInLineEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == boxes_.Text4) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            // Straight after a scan the last keys' search may still wait: Enter takes its hits.
            if (enter)
                typedSearch_->finish();
            if (enter && !boxes_.ListView1->isHidden())
                TakeProductFromPopup(PopupRow - 1, true);
            // A key that changes the text searches again, and that search shows or hides the
            // popup; any other key hides it. Decided once the key has been handled, so the popup
            // is not taken off the screen while the search of a typed key waits.
            QMetaObject::invokeMethod(
                this, [this, before = typedChanges_] {
                    if (typedChanges_ == before)
                        HidePopup();
                },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            HidePopup();
        }
    } else if (watched == boxes_.Text1 && event->type() == QEvent::FocusIn) {
        ComputeAmount();
    }
    return false;
}

void StockInLineEntry::SearchProducts(bool typed)
{
    ui::HitList *popup = boxes_.ListView1;
    const QString text = boxes_.Text4->text();
    if (text.isEmpty()) {
        HidePopup();
        return;
    }
    popup->clearRows();
    try {
        const platform::db::Recordset rows = findProductsByPrefix(db_.connection(), text);
        const int n = rows.recordCount();
        popup->setRows(n, [rows](int row, int column) {
            if (column == 0)
                return QString::number(row + 1);
            const QVariant value = rows.valueAt(row, column - 1);
            return column >= Price ? common::moneyText(value.toDouble()) : value.toString();
        });
        if (n == 0) {
            if (typed)
                popup->hide();  // the key that typed it leaves the popup to this search
            return;
        }
        if (!(typed && heldHidden_)) {
            popup->show();
            popup->raise();
        }
        popup->pickRow(n - 1, Qt::blue);
        PopupRow = n;
    } catch (const platform::db::Error &) {
        // A search that fails shows what it found so far.
    }
}

void StockInLineEntry::TakeProductFromPopup(int row, bool byEnter)
{
    ui::HitList *popup = boxes_.ListView1;
    if (row < 0 || row >= popup->rowCount())
        return;
    // Read the whole row first: setting the name searches again and refills the popup.
    QStringList cells;
    for (int c = 0; c <= Discount; ++c)
        cells << popup->cellText(row, c);
    boxes_.Text4->setText(cells[Name]);
    boxes_.Text5->setText(cells[Category]);
    boxes_.Text6->setText(cells[PackSize]);
    boxes_.Text7->setText(cells[Brand]);
    boxes_.Text8->setText(cells[Unit]);
    boxes_.Text9->setText(cells[Price]);
    PickedProductCode = cells[Code];
    if (byEnter) {
        boxes_.Text10->setText(QStringLiteral("1"));
        const auto quantity = common::parseNumber(boxes_.Text10->text());
        const auto price = common::parseNumber(boxes_.Text9->text());
        if (quantity && price)
            boxes_.Text1->setText(common::numberText(*quantity * *price));
    }
    HidePopup();
}

void StockInLineEntry::HidePopup()
{
    boxes_.ListView1->hide();
    heldHidden_ = true;
}

void StockInLineEntry::ComputeAmount()
{
    const auto price = common::parseNumber(boxes_.Text9->text());
    const auto quantity = common::parseNumber(boxes_.Text10->text());
    if (price && quantity)
        boxes_.Text1->setText(common::moneyText(*price * *quantity));
}

} // namespace tillora
