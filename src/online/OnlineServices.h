#pragma once
// What the cloud, notification and save-conversion code asks of the running
// program beyond the services of the floors below: the cloud manager, the
// save archive it uploads and restores, the queue of the global dialogs, the
// sound switches an old save's options set, and the edition's own reminders.
// The application owns all of these, implements this and installs itself
// while it is the current one; without it there is no cloud and no archive.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CloudManager;
class Dialog;
class DialogDelegate;

class OnlineServices {
public:
    virtual ~OnlineServices() = default;

    // Null until loading makes it.
    virtual CloudManager* getCloudManager() const = 0;
    // The player's files of the list as one zip archive; null (size 0) when
    // it cannot be made.
    virtual std::unique_ptr<unsigned char[]> packSaveArchive(const std::vector<std::string>& fileNames,
                                                             uint32_t* outSize, bool includeText) = 0;
    // Writes an archive's files into the player's folder, all or nothing,
    // and converts the saves; true when everything landed.
    virtual bool restoreSaveArchive(const void* buffer, size_t length) = 0;
    // Queues the dialog with the global boxes, opened above every screen.
    virtual void queueGlobalDialog(Dialog* dialog, DialogDelegate* delegate, int32_t tag) = 0;
    // The sound, voice and music switches follow the player's options.
    virtual void applySoundOptions() = 0;
    // The edition's own reminders, scheduled with the others.
    virtual void scheduleEditionNotifications() = 0;
};

// The installed services, null when none are. The pointer does not own them.
OnlineServices* onlineServices();
void setOnlineServices(OnlineServices* services);
