#pragma once
// 商品入库 (Form8): stock-in notes from suppliers, entered, looked up, changed, deleted and printed
// as vouchers. The main window stays disabled while it is open.
#include <QWidget>

#include "goods/goods_window_support.h"
#include "print/voucher.h"

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidgetItem;

namespace platform::db {
class Recordset;
}
namespace platform::ui {
class HitList;
class ListView;
}

namespace tillora {

class Module1;
class StockInLineEntry;
struct StockInNote;
enum class NoteChange;

// Where the business name's label starts, in twips: the name centred on 5220, 300 twips a
// character.
double businessNameLeft(qsizetype characters);

class Form8 : public QWidget {
    Q_OBJECT
public:
    // 0 browsing, 1 adding, 2 modifying, 3 deleting.
    enum : qint16 { Browsing = 0, Adding = 1, Modifying = 2, Deleting = 3 };

    // Loads the window: topmost, connection opened, main window disabled, open notes and
    // suppliers listed. A load that fails leaves no lease and the main window enabled.
    Form8(Module1 &state, QWidget *mainWindow);

    qint16 editMode() const { return EditMode; }
    qint64 selectedNoteId() const { return SelectedNoteId; }
    qint16 selectedNoteFlag() const { return SelectedNoteFlag; }
    const QString &selectedNoteNo() const { return SelectedNoteNo; }
    StockInLineEntry &lineEntry() { return *lineEntry_; }

    void ListNotesByDate();
    void FindNoteByNumber();
    void SelectNote(QTreeWidgetItem *row);
    void FocusAmountBox();
    // The toolbar, by button key: 增加, 修改, 删除, 保存, 打印, 退出.
    void StockInToolbarClick(const QString &key);
    void CloseStockInWindow();

    // The note as the fields show it now, with the labels' captions and fonts: what the voucher
    // preview of 打印 shows when it opens and prints when it prints.
    StockInVoucher voucherSnapshot() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void placePopup();
    void fillNoteList(platform::db::Recordset &rows);
    void listOpenNotes();
    void setEditing(bool editing, bool fieldsEnabled);
    void startAdd();
    void startModify();
    void startDelete();
    void save();
    // Shows why a note may not be changed; false when it may.
    bool refused(NoteChange change, bool deleting);
    // The note from the fields, trimmed; Error 13 for a number field that holds no number.
    StockInNote noteFromFields() const;
    void afterSave();

    Module1 &state_;
    GoodsWindowHold hold_;

    qint16 EditMode = Browsing;
    int SelectedRow = 0;
    qint64 SelectedNoteId = 0;
    qint16 SelectedNoteFlag = 0;
    QString SelectedNoteNo;
    qint64 confirmedDeleteId_ = 0;  // the note the user agreed to delete
    QString yearLabel_;             // of the click being handled

    QToolBar *Toolbar1_ = nullptr;
    QAction *buttons_[7] = {};  // 1 增加 … 6 退出
    QLabel *Picture1_ = nullptr;
    QLabel *Label_[18] = {};    // Label1 … Label17
    QFrame *Frame1_ = nullptr;
    QDateEdit *DTPicker1_ = nullptr, *DTPicker2_ = nullptr, *DTPicker3_ = nullptr;
    QComboBox *Combo1_ = nullptr;
    QLineEdit *Text_[12] = {};  // Text1 … Text11
    QLineEdit *Text3_ = nullptr;
    QPushButton *Command1_ = nullptr, *Command2_ = nullptr;
    platform::ui::HitList *ListView1_ = nullptr;
    platform::ui::ListView *ListView2_ = nullptr;
    StockInLineEntry *lineEntry_ = nullptr;
};

} // namespace tillora
