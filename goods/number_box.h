#pragma once
// The number entry boxes of the goods windows: each box remembers the last text it held that
// was a number within its range, and checks itself when it loses the focus. A number outside
// the range is refused like a text that is no number.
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

    // A discount box takes 0 and up (above 10 becomes "1"); a plain box the range given.
    NumberBox(QLineEdit *box, Kind kind, const QString &initialNumber,
              common::NumberRange range = common::kAnyNumber);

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
    common::NumberRange range_;
    QString remembered_;
    bool rememberedTyped_ = false;
    // The text was typed since the box last set it itself: a discount is divided by ten once
    // per typed value, never again when the box is merely left a second time.
    bool typed_ = false;
    QString lastEdited_;
    bool checking_ = false;
};

} // namespace tillora
