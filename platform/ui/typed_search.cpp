/*
 * Turns a box's text changes into searches: typed ones wait on a timer that each further key
 * restarts, others run at once.
 */
#include "platform/ui/typed_search.h"

#include <QLineEdit>
#include <utility>

namespace platform::ui {

TypedSearch::TypedSearch(QLineEdit *box, std::function<void(bool typed)> search) : QObject(box), search_(std::move(search))
{
    later_.setSingleShot(true);
    later_.setInterval(0);
    connect(&later_, &QTimer::timeout, this, [this] { search_(true); });
    // textEdited comes just before textChanged, and only for a change the user made.
    connect(box, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    connect(box, &QLineEdit::textChanged, this, [this] {
        // Reading the mark also clears it, so the next programmed change does not count as typed.
        if (std::exchange(typed_, false))
            later_.start();
        else
            now(false);
    });
}

void TypedSearch::finish()
{
    if (later_.isActive())
        now(true);
}

void TypedSearch::now(bool typed)
{
    // Drops a waiting search, which would otherwise repeat this one.
    later_.stop();
    search_(typed);
}

} // namespace platform::ui
