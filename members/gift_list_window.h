#pragma once
// 礼品管理 (Form5): the gifts members take for points, with their stock and price; add, change and
// delete, each carried out by 保存. Reached from the points window only.
#include <QWidget>
#include <optional>

#include "platform/db/connection_lease.h"

class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidgetItem;

namespace platform::ui {
class ListView;
}

namespace mebrin {

class LibraryState;

class Form5 : public QWidget {
    Q_OBJECT
public:
    enum Mode : qint16 { Resting = 0, Adding = 1, Changing = 2, Deleting = 3 };

    // Loads the window: operator read, connection leased, gifts listed.
    explicit Form5(LibraryState &state);
    ~Form5() override;

    qint16 EditMode() const { return editMode_; }
    int SelectedRow() const { return selectedRow_; }
    qint64 SelectedGiftId() const { return selectedGiftId_; }

    // The ItemClick of the list and the ButtonClick of the toolbar, by key.
    void SelectGiftLine(QTreeWidgetItem *line);
    void ButtonClick(const QString &key);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setBoxesEnabled(bool enabled);
    void startAdd();
    void startChange();
    void startDelete();
    void save();
    // The writes of 保存; false when the window stays as it is.
    bool saveAdd();
    bool saveChange();
    void saveDelete();
    void goToRest();
    bool boxesFilled() const;
    // 数量 and 积分 as the points window counts them; none after a message otherwise.
    struct GiftNumbers {
        qint64 stock;
        qint64 points;
    };
    std::optional<GiftNumbers> giftNumbers();

    LibraryState &state_;
    platform::db::ConnectionLease lease_;
    qint16 editMode_ = Resting;
    int selectedRow_ = 0;
    qint64 selectedGiftId_ = 0;

    QToolBar *Toolbar1_;
    QLabel *Picture1_;
    QLineEdit *Text1_, *Text2_, *Text3_;
    platform::ui::ListView *ListView1_;
};

} // namespace mebrin
