#pragma once
// 前台设置 (ctsz): the receipt printer, chosen among the installed printers, and the greeting at the
// foot of every receipt, kept in config.ini as [dyj] dyj (the printer's 0-based position in the
// printer list, -1 for none) and [why] why.
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tilvex {

class LibraryState;

inline const QString kDefaultGreeting = QStringLiteral("欢迎光临，谢谢惠顾！");

class ctsz : public QWidget {
    Q_OBJECT
public:
    // Loads the window. A printer index that names no installed printer (none installed, the key
    // missing, no number, a position outside the list) resets both keys to their defaults ("0"
    // and the default greeting) and the open checkout window's printer to "0"; the greeting box
    // still shows the greeting read.
    explicit ctsz(LibraryState &state, QWidget *parent = nullptr);

    // 确定: both keys written, the printer handed to the open checkout window, the window closed.
    void SaveSettings();

    QString printerIndexText() const { return printerIndex_; }
    QString greetingText() const { return greeting_; }

private:
    LibraryState &state_;
    QString printerIndex_;
    QString greeting_;
    QComboBox *Combo1_;
    QLineEdit *Text1_, *Text2_;
    QPushButton *Command1_, *Command2_;
};

} // namespace tilvex
