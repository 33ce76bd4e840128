/*
 * Checks that entering the reaction log list copies the notification log's records, sets the log's
 * new count back to zero and saves that zero into the data folder of an in-memory device. Before
 * the application has a notification manager, entering leaves the list empty.
 */
#include "menus/BaseReactionLogWidget.h"

#include <gtest/gtest.h>

#include "app/Application.h"
#include "game/NotificationMng.h"
#include "utils/MemoryDevice.h"

namespace {

TEST(BaseReactionLogWidget, ShowingTheListClearsTheNewCountAndSaves)
{
    MemoryDevice::Install device;
    Application app;
    app.setDataFolder("save");
    setApplication(&app);
    BaseReactionLogWidget list;
    EXPECT_TRUE(list.records().empty());
    list.enter(); // no log yet: nothing to do

    app.setNotificationMng(std::make_unique<NotificationMng>());
    NotificationMng& log = *app.getNotificationMng();
    log.addNotification(std::make_unique<NotificationInfo>("A", "", "", ""));
    log.addNotification(std::make_unique<NotificationInfo>("B", "", "", ""));
    ASSERT_EQ(log.newInLogCount(), 2);

    list.enter();
    EXPECT_EQ(log.newInLogCount(), 0);
    EXPECT_NE(device->file("save/notifications_save.xml").find("<NewInLogCount>0</NewInLogCount>"),
              std::string::npos);
    ASSERT_EQ(list.records().size(), 2u);
    EXPECT_EQ(list.records()[1]->msg, "B");
    // Clears the global pointer before the stack-local application is destroyed at the end of the
    // test.
    setApplication(nullptr);
}

} // namespace
