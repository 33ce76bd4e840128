#include "menus/BaseReactionLogWidget.h"

#include "app/Application.h"
#include "game/NotificationMng.h"

NotificationMng* BaseReactionLogWidget::log()
{
    Application* application = getApplication();
    return application ? application->getNotificationMng() : nullptr;
}

void BaseReactionLogWidget::enter()
{
    NotificationMng* notifications = log();
    if (!notifications)
        return;
    notifications->setNewInLogCount(0);
    notifications->save();
}

const std::vector<std::unique_ptr<NotificationInfo>>& BaseReactionLogWidget::records() const
{
    static const std::vector<std::unique_ptr<NotificationInfo>> none;
    NotificationMng* notifications = log();
    return notifications ? notifications->notifications() : none;
}
