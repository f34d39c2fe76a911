#pragma once
// 销售明细账 (Form7): the sold lines, today's at load, by date range or by receipt number; a
// picked line is taken back with 退货 and its return receipt printed.
#include <QByteArray>

#include "frontdesk/report_window.h"
#include "frontdesk/sale_return.h"

class QLineEdit;
class QTreeWidgetItem;

namespace tilvex {

class Form7 : public ReportWindow {
    Q_OBJECT
public:
    // Loads the window; a failure is thrown and leaves no lease behind.
    explicit Form7(LibraryState &state, QWidget *parent = nullptr);

    // ItemClick of ListView1: the line becomes the one 退货 takes back.
    void SelectSaleLine(QTreeWidgetItem *item);
    // 退货.
    void ReturnSaleLine();

    int SelectedLine() const { return SelectedLine_; }
    const SaleLine &PickedSaleLine() const { return PickedSaleLine_; }
    const QString &ReturnNo() const { return ReturnNo_; }
    bool ReturnDone() const { return ReturnDone_; }
    double ReturnCardBalance() const { return ReturnCardBalance_; }
    // What the last card read of a return left (16 characters; NUL characters before any).
    const QByteArray &Text11() const { return Text11_; }

protected:
    void otherButton(const QString &key) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The card check of a member-card return; false (after saying why) when it is refused.
    bool readReturnCard(QString &cardBlock, QString &cardNumber);
    void book(const QString &cardBlock, const QString &cardNumber);
    void PrintReturnReceipt();

    int SelectedLine_ = 0;
    SaleLine PickedSaleLine_;
    QString ReturnNo_;
    bool ReturnDone_ = false;
    double ReturnCardBalance_ = 0;
    QByteArray Text11_;

    // Hidden boxes: the operator read at load; the business name, greeting and receipt printer
    // read by each return receipt.
    QLineEdit *Text5_, *Text7_, *Text8_, *Text9_;
};

} // namespace tilvex
