#pragma once
// 供应商资料 (supvane.Form1): the suppliers in a tree, added, changed and deleted; nothing is
// written before 保存. Topmost while it is open.
#include <QWidget>

#include "platform/db/connection_lease.h"
#include "platform/ui/list_window.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace supvane {

class LibraryState;

class Form1 : public QWidget {
    Q_OBJECT
public:
    enum EditModes { Resting = 0, Adding = 1, Changing = 2, Deleting = 3 };

    // Loads the window: connection leased, topmost, tree filled. A failure leaves no lease.
    explicit Form1(LibraryState &state);
    ~Form1() override;

    int EditMode() const { return editMode_; }
    qint64 SelectedSupplierId() const { return selectedSupplierId_; }

    void SelectSupplierNode(QTreeWidgetItem *node);  // TreeView1's NodeClick
    void ButtonClick(const QString &key);            // Toolbar1: 增加 修改 删除 保存 退出

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void StartAdd();
    void StartChange();
    void StartDelete();
    void Save();
    void startEditing(int mode);
    bool supplierPicked();  // says so when none is
    void goToRest();
    void fillTree();
    void setBoxesEnabled(bool enabled);
    void clearBoxes();
    void notice(const QString &text);

    LibraryState &state_;
    platform::db::ConnectionLease lease_;
    int editMode_ = Resting;
    qint64 selectedSupplierId_ = 0;
    qint64 confirmedDeleteId_ = 0;  // the supplier the user agreed to delete

    platform::ui::KeyedToolbar toolbar_;
    QTreeWidget *TreeView1_;
    QLineEdit *Text9_, *Text1_, *Text2_, *Text10_, *Text3_, *Text4_;
};

} // namespace supvane
