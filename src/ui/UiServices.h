#pragma once
// What the widget tree asks of the running program: the screen shown and the
// screen changes, the open dialogs, the message-box cache, the pointer and
// whether loading has finished. The application implements it and installs
// itself while it is the current one; without it no screen is current.

#include <deque>
#include <string>
#include <vector>

#include "utils/ofTypes.h"

class Dialog;
class Layout;
class YMessageBoxManager;

class UiServices {
public:
    virtual ~UiServices() = default;

    // The live screen being shown; null while none is.
    virtual Layout* currentLayout() const = 0;
    // Its name (the new one from the moment a change starts).
    virtual const std::string& currentLayoutName() const = 0;
    // Asks for the screen by name ("back" goes back).
    virtual void changeLayout(const std::string& layout, const std::string& transition = std::string()) = 0;
    // Deletes the screens nobody holds, while the switcher is idle.
    virtual bool purgeUnusedLayouts() = 0;
    // The dialogs open above the screens, the deleted ones left out.
    virtual std::vector<Dialog*> openDialogs() = 0;
    // Asks the player whether to leave.
    virtual void showExitDialog() = 0;
    // The cache of message boxes by layout file; null without one.
    virtual YMessageBoxManager* getMessageBoxManager() const = 0;
    // Loading has finished: boxes go back to their cache only from then on.
    virtual bool isLoadingFinished() const = 0;
    // The design-space point of the last touch, move or hover.
    virtual ofPoint pointerPosition() const = 0;
    // The main screen switcher's back stack (oldest first); null without one.
    virtual std::deque<std::string>* backStack() { return nullptr; }
};

// The installed services, null when none are. The pointer does not own them.
UiServices* uiServices();
void setUiServices(UiServices* services);
