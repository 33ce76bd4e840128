#include "menus/MessageBoxDebugCheat.h"

MessageBoxDebugCheat::MessageBoxDebugCheat(const std::string& layoutPath) : YMessageBox(layoutPath) {}
