// 数量: the quantity dialog of the checkout.
#include "frontdesk/quantity_dialog.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "common/number_bounds.h"
#include "frontdesk/basket.h"
#include "frontdesk/checkout_controls.h"
#include "frontdesk/checkout_messages.h"
#include "frontdesk/checkout_window.h"
#include "platform/ui/list_view.h"
#include "platform/ui/list_window.h"

namespace tilvex {

// Keeps the checkout window through a QPointer, since neither window owns the other and either may
// be closed first.
Form2::Form2(Form1 *checkout) : QWidget(nullptr, Qt::Window), checkout_(checkout)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("数量"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    Text1_ = namedBox("Text1", this);
    layout->addWidget(Text1_);
    addOkCancelRow(layout, this, Command1_, Command2_);
    platform::ui::placeListWindow(this, 3090, 1740);

    connect(Command1_, &QPushButton::clicked, this, &Form2::ApplyQuantity);
    connect(Command2_, &QPushButton::clicked, this, &QWidget::close);
    // Puts the cursor in the box, so the quantity can be typed without a click.
    Text1_->setFocus();
}

void Form2::ApplyQuantity()
{
    platform::ui::ListView *basket = checkout_ ? checkout_->basket() : nullptr;
    QTreeWidgetItem *line = basket ? basket->currentItem() : nullptr;
    if (!line || !line->isSelected()) {
        close();
        return;
    }
    const QString typed = Text1_->text();
    const common::TypedFigure quantity = common::readFigure(typed, common::kQuantityFigure);
    if (!quantity || !setLineQuantity(*basket, basket->indexOfTopLevelItem(line), quantity.value)) {
        // A quantity the line's amount cannot hold is as far out as one past the bounds.
        tell(common::figureRefusal(common::kQuantityFigure, typed,
                                   quantity ? common::FigureFault::OutOfRange : quantity.fault),
             this);
        Text1_->selectAll();
        Text1_->setFocus();
        return;
    }
    checkout_->ShowBasketTotals(true);
    close();
}

} // namespace tilvex
