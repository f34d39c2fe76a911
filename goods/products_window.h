#pragma once
// 商品资料 (Form7): the products of each category, with their codes, unit, price and discount.
// The main window stays disabled while it is open.
#include <QWidget>

#include "goods/goods_window_support.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {
class ListView;
}

namespace tillora {

class Module1;
class NumberBox;

class Form7 : public QWidget {
    Q_OBJECT
public:
    enum class Mode { None, Add, Modify, Delete };

    Form7(Module1 &state, QWidget *mainWindow);

    Mode mode() const { return mode_; }
    qint64 selectedId() const { return selectedId_; }
    QString currentCategory() const { return currentCategory_; }

    void ShowCategoryProducts(QTreeWidgetItem *node);
    void SelectProductLine(QTreeWidgetItem *line);
    void StartAddProduct();
    void StartModifyProduct();
    void StartDeleteProduct();
    void SaveProduct();
    void PrintProductList();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillList();
    void fillCategoryBox();
    void setEditing(bool editing, bool boxesEnabled);
    void clearBoxes();
    // The add and modify saves; false when the window must stay as it is.
    bool saveRow(bool adding);

    Module1 &state_;
    GoodsWindowHold hold_;
    Mode mode_ = Mode::None;
    qint64 selectedId_ = 0;
    qint64 confirmedDeleteId_ = 0;  // the product the user agreed to delete
    QString currentCategory_;
    bool categoryChosen_ = false;

    QPushButton *Command1_, *Command2_, *Command3_, *Command4_, *Command5_, *Command6_;
    QTreeWidget *TreeView1_;
    platform::ui::ListView *ListView1_;
    QComboBox *Combo1_;
    QLineEdit *Text_[10] = {}; // Text1 … Text9 at their numbers
    NumberBox *priceBox_ = nullptr;
    NumberBox *discountBox_ = nullptr;
};

} // namespace tillora
