/*
 * Registers supvane by name; called with gysForm true, it shows the supplier window on the
 * library's one shared state.
 */
#include "suppliers/supvane_class.h"

#include "platform/ui/window_show.h"
#include "suppliers/library_state.h"
#include "suppliers/supplier_window.h"

namespace supvane {

Class1::Class1() { addMethod(QStringLiteral("supvane"), &Class1::supvane); }

bool Class1::supvane(bool gysForm)
{
    if (gysForm)
        platform::ui::showWindow<Form1>(LibraryState::instance());
    return false;
}

} // namespace supvane
