#pragma once
// 操作员管理 (Form5): the operators who may log in. 增加, 修改 and 删除 only prepare a change;
// nothing is written before 保存. Topmost while open.
#include <QWidget>

#include "platform/db/connection_lease.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tillora {

class Module1;

class Form5 : public QWidget {
    Q_OBJECT
public:
    enum class Mode { None = 0, Add = 1, Modify = 2, Delete = 3 };

    // The load step: a lease of SharedConnection, topmost, the tree filled. Throws the
    // database's error (then no lease is kept).
    explicit Form5(Module1 &state, QWidget *parent = nullptr);
    ~Form5() override;

    Mode mode() const { return OperatorEditMode_; }
    qint64 selectedOperatorId() const { return SelectedOperatorId_; }
    qint16 chosenRights() const { return ChosenRights_; }

    void OperatorTreeClick(QTreeWidgetItem *node);
    void StartAddOperator();
    void StartModifyOperator();
    void StageOperatorDelete();
    void SaveOperator();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString fillTree();  // the staff number of the last row
    void setFieldsEnabled(bool enabled);
    void setCommandsEnabled(bool enabled);
    void startEditing(Mode mode);

    Module1 &state_;
    platform::db::ConnectionLease lease_;
    Mode OperatorEditMode_ = Mode::None;
    qint64 SelectedOperatorId_ = 0;
    qint64 stagedDeleteId_ = 0;  // the operator the user agreed to delete
    qint16 ChosenRights_ = 0;
    QString LastStaffNumber_;

    QTreeWidget *TreeView1_;
    QLineEdit *Text1_, *Text2_, *Text3_;
    QComboBox *Combo1_;
    QPushButton *Command1_, *Command2_, *Command3_, *Command4_, *Command5_;
};

} // namespace tillora
