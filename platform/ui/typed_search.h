#pragma once
// Searches as an entry box's text changes. A text the program sets is searched at once. A typed
// change is searched once the keys already waiting in the queue are in, for the newest text: a
// scanner's thirteen keys cost one search, and keys typed by hand each still get theirs before
// the next arrives.
#include <QObject>
#include <QTimer>
#include <functional>

class QLineEdit;

namespace platform::ui {

class TypedSearch : public QObject {
public:
    // `search` learns whether the text was typed.
    TypedSearch(QLineEdit *box, std::function<void(bool typed)> search);

    // Runs a search still waiting for the keys behind it, so that a key acting on the hits
    // (Enter) finds the hits of the text typed so far.
    void finish();

private:
    void now(bool typed);

    std::function<void(bool typed)> search_;
    QTimer later_;  // zero time: it fires once the event loop has no keys left to hand out
    bool typed_ = false;
};

} // namespace platform::ui
