/*
 * The constructor's hook captures this, stores each call and takes answers in queue order; the
 * destructor clears it before the object goes.
 */
#include "tests/support/message_recorder.h"

namespace testsupport {

MessageRecorder::MessageRecorder(int defaultAnswer) : defaultAnswer_(defaultAnswer)
{
    platform::ui::setMessageBoxHook([this](const platform::ui::MessageBoxCall &call) {
        calls_.append(call);
        return answers_.isEmpty() ? defaultAnswer_ : answers_.dequeue();
    });
}

MessageRecorder::~MessageRecorder() { platform::ui::setMessageBoxHook({}); }

} // namespace testsupport
