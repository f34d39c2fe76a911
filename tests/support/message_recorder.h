#pragma once
// Records every message box shown while it lives and answers each one, so no test blocks.
#include <QList>
#include <QQueue>

#include "platform/ui/message_box.h"

namespace testsupport {

class MessageRecorder {
public:
    // Boxes without a queued answer get defaultAnswer (OK unless told otherwise).
    explicit MessageRecorder(int defaultAnswer = platform::ui::OK);
    ~MessageRecorder();

    void answerNext(int button) { answers_.enqueue(button); }
    const QList<platform::ui::MessageBoxCall> &calls() const { return calls_; }
    int count() const { return calls_.size(); }
    const platform::ui::MessageBoxCall &last() const { return calls_.last(); }
    void clear() { calls_.clear(); }

private:
    int defaultAnswer_;
    QQueue<int> answers_;
    QList<platform::ui::MessageBoxCall> calls_;
};

} // namespace testsupport
