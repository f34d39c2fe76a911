/*
 * Watches a line edit and keeps its text usable as a number. The two text signals record the last
 * text the figure takes and whether it was typed. Losing the focus runs check, which fills in
 * defaults, questions a refused text and, on any answer but Yes, puts the recorded number back. A
 * typed discount is then divided by ten: 9 becomes 0.9, which counts as set by the program, so
 * leaving the box again doesn't divide it once more.
 */
#include "goods/number_box.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include "common/number_text.h"
#include "platform/ui/message_box.h"

namespace tillora {

namespace {
// A discount is typed in tenths (above 10 becomes "1"): any figure from 0 up, as typed.
constexpr common::Figure kDiscountFigure{u"", {0, common::kAnyNumber.high}, 0, common::Figure::AsTyped};
} // namespace

NumberBox::NumberBox(QLineEdit *box, Kind kind, const QString &initialNumber, const common::Figure &figure)
    : QObject(box), box_(box), kind_(kind),
      figure_(kind == Discount ? kDiscountFigure : figure), remembered_(initialNumber)
{
    // Typing emits textEdited and textChanged; setText only textChanged. Either order of the
    // two signals gives the same state.
    connect(box, &QLineEdit::textEdited, this, [this](const QString &text) {
        lastEdited_ = text;
        typed_ = true;
        if (accepts(text)) {
            remembered_ = text;
            rememberedTyped_ = true;
        }
    });
    connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (typed_ && text == lastEdited_)
            return; // the edit just seen
        typed_ = false;
        if (accepts(text)) {
            remembered_ = text;
            rememberedTyped_ = false;
        }
    });
    box->installEventFilter(this);
}

bool NumberBox::eventFilter(QObject *watched, QEvent *event)
{
    // The question can take the focus itself; without checking_ a focus-out during it would start
    // a second check.
    if (watched == box_ && event->type() == QEvent::FocusOut && !checking_)
        check();
    return false;
}

void NumberBox::setProgrammatic(const QString &text)
{
    box_->setText(text);
    typed_ = false;
}

bool NumberBox::accepts(const QString &text) const { return bool(common::readFigure(text, figure_)); }

void NumberBox::check()
{
    const QString text = box_->text();
    if (kind_ == Plain && text.isEmpty()) {
        setProgrammatic(QStringLiteral("0"));
        return;
    }
    std::optional<double> number = common::parseNumber(text);
    // 10 is not above the limit and goes on to be divided to 1; 11 is replaced by 1 at once.
    if (kind_ == Discount && (text.isEmpty() || (number && *number > 10))) {
        setProgrammatic(QStringLiteral("1"));
        return;
    }
    if (const common::TypedFigure typed = common::readFigure(text, figure_); !typed) {
        // A figure without a name (the discount, typed in tenths) has no bounds worth telling.
        const QString question = typed.fault == common::FigureFault::NotNumber || !*figure_.name
            ? QStringLiteral("只能输入数字！")
            : common::figureRefusal(figure_, text, typed.fault);
        checking_ = true;
        const int answer = platform::ui::messageBox(question,
                                                    platform::ui::YesNo | platform::ui::Question,
                                                    QStringLiteral("Tillora"), box_->window());
        checking_ = false;
        if (answer == platform::ui::Yes) {
            // Deferred until the event loop runs again, because the focus is still moving away
            // from the box.
            QTimer::singleShot(0, box_, [box = box_] { box->setFocus(); });
            return;
        }
        // setProgrammatic fires textChanged, which can overwrite remembered_ and rememberedTyped_,
        // so both are copied first. Restoring typed_ lets a typed 8 that comes back still turn
        // into 0.8 below.
        const bool wasTyped = rememberedTyped_;
        const QString back = remembered_;
        const double leading = common::leadingNumber(back);
        setProgrammatic(common::numberText(figure_.range.contains(leading) ? leading : 0));
        typed_ = wasTyped;
        number = common::parseNumber(box_->text());
    }
    if (kind_ == Discount && typed_ && number)
        setProgrammatic(common::numberText(*number / 10));
}

} // namespace tillora
