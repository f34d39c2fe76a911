#pragma once
// mebrin.Class1, the library's public class: 会员管理 (mebrin) and 积分管理 (jfgl). An instance holds
// nothing the methods use; the windows they show live on in the library state.
#include "members/library_state.h"
#include "members/library_windows.h"
#include "platform/components/method_table.h"

namespace mebrin {

inline constexpr char kClass1Id[] = "{FF44B9D0-F1C1-4C13-875D-89A8E7D63F14}";

class Class1 : public platform::components::MethodTable {
public:
    explicit Class1(LibraryState &state = LibraryState::instance())
    {
        addMethod(QStringLiteral("mebrin"), [&state](bool hyForm) { return mebrin::mebrin(state, hyForm); });
        addMethod(QStringLiteral("jfgl"), [&state](bool hyForm) { return mebrin::jfgl(state, hyForm); });
    }
};

} // namespace mebrin
