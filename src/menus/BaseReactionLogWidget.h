#pragma once
// The reaction-log list: shows the records of the notification log and marks
// them seen each time it is shown. Until the widget framework exists it
// holds only that behaviour.
// Points at the application's notification log, which it does not own.

#include <memory>
#include <vector>

#include "game/NotificationInfo.h"

class NotificationMng;

class BaseReactionLogWidget {
public:
    // Each time the list is shown: nothing counts as new any more, and the
    // log is saved.
    virtual void enter();
    virtual ~BaseReactionLogWidget() = default;

    // The records to list, oldest first; empty while there is no log.
    const std::vector<std::unique_ptr<NotificationInfo>>& records() const;

private:
    static NotificationMng* log();
};
