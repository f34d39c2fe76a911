#pragma once
// supvane.Class1, the library's public class: its one method shows the supplier window.
#include "platform/components/method_table.h"

namespace supvane {

class Class1 : public platform::components::MethodTable {
public:
    Class1();

    // gysForm true: shows Form1 modeless (an open one is only brought forward). Always false;
    // a load failure is thrown, and reaches the caller as the call's error.
    static bool supvane(bool gysForm);
};

} // namespace supvane
