#include "menus/MessageBoxDebugCheat.h"

MessageBoxDebugCheat::MessageBoxDebugCheat(const std::string& layoutPath) : YMessageBox(layoutPath) {}

void MessageBoxDebugCheat::dialogDidClose(Dialog* dialog, int32_t) {
    // The queue is done with the box once it has heard it closed.
    if (dialog == this) delete this;
}
