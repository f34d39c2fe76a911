#pragma once
// The number entry boxes of the goods windows: each box remembers the last text it held that
// its figure takes (common/number_bounds.h), and checks itself when it loses the focus. A
// number the figure refuses is questioned like a text that is no number, saying why.
#include <QObject>
#include <QString>

#include "common/number_bounds.h"

class QLineEdit;

namespace tillora {

class NumberBox : public QObject {
public:
    enum Kind {
        Plain,    // empty becomes "0"
        Discount, // typed in tenths (9 = 90 %), stored as a multiplier: empty or above 10 becomes "1"
    };

    // A discount box takes 0 and up (above 10 becomes "1"); a plain box the figure given.
    NumberBox(QLineEdit *box, Kind kind, const QString &initialNumber, const common::Figure &figure = common::kAnyFigure);

    QString remembered() const { return remembered_; }
    // What leaving the box does; the event filter runs it, tests may call it directly.
    void check();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setProgrammatic(const QString &text);
    bool accepts(const QString &text) const;

    QLineEdit *box_;
    Kind kind_;
    common::Figure figure_;
    QString remembered_;
    bool rememberedTyped_ = false;
    // The text was typed since the box last set it itself: a discount is divided by ten once
    // per typed value, never again when the box is merely left a second time.
    bool typed_ = false;
    QString lastEdited_;
    bool checking_ = false;
};

} // namespace tillora
