// 积分管理: an exchange lowers the member's points and the gift's stock in the database itself, each
// only while enough is left, and logs the redemption; the three writes go together or not at all.
#include "common/period_listing.h"
#include "members/points_window.h"

#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/card_reader_session.h"
#include "common/date_labels.h"
#include "common/member_password.h"
#include "common/number_text.h"
#include "members/library_state.h"
#include "members/library_windows.h"
#include "members/member_data.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/error.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_utilities.h"

namespace mebrin {

namespace ui = platform::ui;

namespace {

// Each string here is at once the caption, the icon name, the object name and the argument of the
// click, so a key changed here must change in ButtonClick too, or its button does nothing.
const QStringList kKeys = {QStringLiteral("读卡"), QStringLiteral("积分兑换"), QStringLiteral("积分修改"),
                           QStringLiteral("礼品管理"), QStringLiteral("保存"), QStringLiteral("退出")};
const QString kNotEnough = QStringLiteral("积分不够或者礼品的数量为零");
const QString kPointsInvalid = QStringLiteral("积分必须是-32768到32767之间的整数！");

// The boxes that give no title of their own carry the library's.
void note(const QString &text, QWidget *parent) { ui::messageBox(text, ui::OKOnly, kLibraryTitle, parent); }

} // namespace

Form4::Form4(LibraryState &state) : state_(state), lease_(state.SharedConnection), boxes_(this, QStringLiteral("积分："))
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("积分管理"));
    setWindowButtons(this, true);

    auto *layout = new QVBoxLayout(this);
    Toolbar1_ = keyedToolbar(this, kKeys, [this](const QString &key) { ButtonClick(key); });
    layout->addWidget(Toolbar1_);
    Picture1_ = texturePicture(this);
    layout->addWidget(boxes_.Frame1);
    for (QLineEdit *box : {boxes_.Text5, boxes_.Text1, boxes_.Text3, boxes_.Text6, boxes_.Text2, boxes_.Text4})
        box->setEnabled(false);
    auto *frame2 = new QGroupBox(QStringLiteral("可兑换的礼品"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    ListView1_ = listIn(frame2);
    layout->addWidget(frame2, 1);
    placeWindow(this, 9600, 7800);

    // Load step. A reader another window of the library holds open stays known to the session.
    state_.PasswordPurpose = LibraryState::NoPurpose;
    state_.ReaderSession.ForgetHandle();
    loadListWindow(state_, lease_, Picture1_, Toolbar1_);
    addGiftColumns(ListView1_);
    fillGiftList(ListView1_, lease_);
}

Form4::~Form4() = default;

void Form4::closeEvent(QCloseEvent *event)
{
    state_.ReaderSession.CloseReader();
    lease_.release();
    event->accept();
}

void Form4::showEvent(QShowEvent *event)
{
    if (giftListShown_) {
        giftListShown_ = false;
        QTreeWidgetItem *line = ListView1_->currentItem();
        const qint64 picked = line ? giftIdOf(ListView1_, ListView1_->indexOfTopLevelItem(line)) : 0;
        try {
            fillGiftList(ListView1_, lease_);
        } catch (const platform::db::Error &e) {
            showDatabaseError(e, this);
        }
        for (int row = 0; row < ListView1_->listItemCount(); ++row)
            if (picked != 0 && giftIdOf(ListView1_, row) == picked)
                ListView1_->setCurrentItem(ListView1_->topLevelItem(row));
    }
    QWidget::showEvent(event);
}

// The enabled state of the points box is the editing flag itself: startEditPoints sets it,
// savePoints clears it after a successful write, and exchangePoints chooses its update by it.
bool Form4::pointsEditing() const { return boxes_.Text4->isEnabled(); }

void Form4::ButtonClick(const QString &key)
{
    // The handlers let database errors pass up to this place, so each of them stops at the
    // statement that failed.
    try {
        if (key == u"读卡")
            readCard();
        else if (key == u"积分兑换")
            exchangePoints();
        else if (key == u"积分修改")
            startEditPoints();
        else if (key == u"礼品管理")
            openGiftList();
        else if (key == u"保存")
            savePoints();
        else if (key == u"退出")
            close();
    } catch (const platform::db::Error &e) {
        showDatabaseError(e, this);
    }
}

void Form4::ShowMember(const QString &cardText, const platform::db::Recordset &member)
{
    boxes_.fill(cardText, member, QStringLiteral("积分"));
}

void Form4::readCard()
{
    const common::CardRead read = state_.ReaderSession.ReadMemberCard(common::readCardIdentifier(lease_.connection()));
    const auto member = findMember(lease_, cardNumberOf(read.block));
    if (!member) {
        ui::messageBox(kCardReadFailed, ui::Information, kTitle, this);
        return;
    }
    memberPasswordRead_ = member->value(QStringLiteral("密码")).toString();
    if (!common::hasOwnMemberPassword(memberPasswordRead_)) {
        ShowMember(blockText(read.block), *member);
        state_.ReaderSession.BeepReader();
    } else {
        state_.PasswordPurpose = LibraryState::PointsPurpose;
        showPasswordDialog(state_);
    }
}

void Form4::exchangePoints()
{
    const auto cardNumber = cardNumberOfText(boxes_.Text5->text());
    if (boxes_.Text5->text().isEmpty() || !cardNumber)
        return;
    // Read as 保存 reads them: points being edited as 100.5 are refused, not rounded.
    const std::optional<qint16> points = pointsValue(boxes_.Text4->text());
    if (!points) {
        note(kPointsInvalid, this);
        return;
    }
    QTreeWidgetItem *line = ListView1_->currentItem();
    if (!line)
        return;
    const int row = ListView1_->indexOfTopLevelItem(line);
    const std::optional<double> price = common::parseNumber(line->text(GiftPoints));
    const std::optional<double> stock = common::parseNumber(line->text(GiftStock));
    if (!price || !stock)
        return;
    if (*price > *points || *stock <= 0) {
        note(kNotEnough, this);
        return;
    }

    // What the window shows is checked above; what the tables hold now decides.
    const qint64 cost = common::roundHalfEven(*price);
    const qint64 giftId = giftIdOf(ListView1_, row);
    struct NotEnough {};  // the gift taken but not the points: neither stays
    std::pair<QVariant, QVariant> left;  // the member's points, the gift's stock
    try {
        left = platform::db::runInTransaction(lease_.connection(), [&] {
            const qint64 giftTaken = lease_.execute(
                QStringLiteral("UPDATE lpgl SET 数量 = 数量 - 1 WHERE id = ? AND 名称 = ? AND 积分 = ? AND 数量 >= 1"),
                {giftId, line->text(GiftName), cost});
            // Points being edited count as typed (the exchange stores them less the price);
            // otherwise the stored points pay, so a checkout's points meanwhile are kept.
            const qint64 pointsTaken = giftTaken == 0 ? 0
                : pointsEditing()
                ? lease_.execute(QStringLiteral("UPDATE mebrin SET 积分 = ? WHERE ") + kCardNumberIs,
                                 {qint64(*points) - cost, *cardNumber})
                : lease_.execute(QStringLiteral("UPDATE mebrin SET 积分 = 积分 - ? WHERE ") + kCardNumberIs
                                     + QStringLiteral(" AND 积分 >= ?"),
                                 {cost, *cardNumber, cost});
            if (pointsTaken == 0)
                throw NotEnough{};
            lease_.execute(QStringLiteral("INSERT INTO lpdhjr (日期, 卡号, 姓名, 礼品, 数量, 积分, 操作员) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                           {common::isoDate(QDate::currentDate()), *cardNumber, boxes_.Text1->text().trimmed(),
                            line->text(GiftName), 1, cost, state_.OperatorName});
            return std::make_pair(lease_
                                      .query(QStringLiteral("SELECT 积分 FROM mebrin WHERE ") + kCardNumberIs
                                                 + QStringLiteral(" ORDER BY ") + lease_.dialect().storageOrder(),
                                             {*cardNumber})
                                      .value(0),
                                  lease_.query(QStringLiteral("SELECT 数量 FROM lpgl WHERE id = ?"), {giftId}).value(0));
        });
    } catch (const NotEnough &) {
        note(kNotEnough, this);
        return;
    }
    const QVariant &pointsLeft = left.first;
    const QVariant &stockLeft = left.second;

    boxes_.Text4->setText(common::valueText(pointsLeft));
    line->setText(GiftStock, common::valueText(stockLeft));
    ui::messageBox(QStringLiteral("兑换成功"), ui::Information, kTitle, this);
}

void Form4::startEditPoints()
{
    if (boxes_.Text5->text().isEmpty())
        return;
    boxes_.Text4->setEnabled(true);
    note(QStringLiteral("在积分栏直接修改积分，然后点击保存！"), this);
}

void Form4::savePoints()
{
    if (!pointsEditing())
        return;
    const std::optional<qint16> points = pointsValue(boxes_.Text4->text());
    if (!points) {
        note(kPointsInvalid, this);
        return;
    }
    const auto cardNumber = cardNumberOfText(boxes_.Text5->text());
    const qint64 changed = cardNumber ? lease_.execute(
                                            QStringLiteral("UPDATE mebrin SET 积分 = ? WHERE ") + kCardNumberIs,
                                            {qint64(*points), *cardNumber})
                                      : 0;
    if (changed == 0) {
        ui::messageBox(QStringLiteral("找不到该卡号的会员！"), ui::Information, kTitle, this);
        return;
    }
    boxes_.Text4->setText(QString::number(*points));
    boxes_.Text4->setEnabled(false);
    note(QStringLiteral("积分修改成功"), this);
}

void Form4::openGiftList()
{
    // This window keeps its share of the connection while hidden: it is shown again as it was.
    hide();
    // Must be set before the window is shown again, as showEvent refills the gifts only when it
    // finds this flag.
    giftListShown_ = true;
    try {
        showGiftList(state_);
    } catch (...) {
        // Without this the window would stay hidden after a failed opening. The flag is already
        // set, so showing it also refills the list, and the rethrow brings a database error to
        // ButtonClick.
        show();
        throw;
    }
}

} // namespace mebrin
