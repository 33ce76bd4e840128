#pragma once
// The state of the application's bonus notifications, for screens that may
// not see the notification layer: -1 when the device offers no remote
// notifications or the application has no manager for them, else the
// manager's state (0 off, 1 pending, 2 on).

class Application;

int remoteNotificationState(const Application& application);
