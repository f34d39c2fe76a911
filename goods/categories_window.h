#pragma once
// 商品分类 (Form6): the product categories. The main window stays disabled while it is open.
#include <QWidget>

#include "goods/goods_window_support.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tillora {

class Module1;

class Form6 : public QWidget {
    Q_OBJECT
public:
    enum class Mode { None, Add, Modify, Delete };

    // Loads the window: topmost, connection opened, main window disabled, tree filled.
    Form6(Module1 &state, QWidget *mainWindow);

    Mode mode() const { return mode_; }
    qint64 selectedId() const { return selectedId_; }

    void SelectCategoryNode(QTreeWidgetItem *node);
    void StartAddCategory();
    void StartModifyCategory();
    void StartDeleteCategory();
    void SaveCategory();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString fillTree(); // the code of the last row
    void setEditing(bool editing, bool boxesEnabled);
    // Runs the save of the add and modify modes; false when nothing was written.
    bool saveRow(bool adding);

    Module1 &state_;
    GoodsWindowHold hold_;
    Mode mode_ = Mode::None;
    qint64 selectedId_ = 0;
    qint64 confirmedDeleteId_ = 0;  // the category the user agreed to delete
    QString lastCode_;

    QPushButton *Command1_, *Command2_, *Command3_, *Command4_, *Command5_;
    QTreeWidget *TreeView1_;
    QLineEdit *Text1_, *Text2_;
};

} // namespace tillora
