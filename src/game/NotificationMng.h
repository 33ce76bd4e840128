#pragma once
// The application's log of in-game notifications (a hint recharged, an
// achievement, an unlocked episode, rewarded goods), oldest first, saved to
// "notifications_save.xml" in the data folder after every change. At most
// the three oldest unseen records wait for a popup; later ones only go to
// the log. The application owns the one manager (made during loading); it
// owns its records. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/IReload.h"
#include "game/NotificationInfo.h"

class NotificationMng : public EventListener, public IReload {
public:
    static constexpr int kMaxPending = 3;

    // Registers for reloading and reads the save file.
    NotificationMng();
    // Saves, then leaves the reload registry.
    ~NotificationMng() override;
    NotificationMng(const NotificationMng&) = delete;
    NotificationMng& operator=(const NotificationMng&) = delete;

    // Takes the record, counts it as new, holds back popups beyond the three
    // oldest pending ones and saves. A null record, or one already in the
    // log, changes nothing.
    void addNotification(NotificationInfo* info);
    void addNotification(std::unique_ptr<NotificationInfo> info) { addNotification(info.release()); }
    // Takes the records in their order as addNotification would one after
    // the other (null ones are skipped), and saves once when it took any.
    void addNotifications(std::vector<std::unique_ptr<NotificationInfo>> infos);

    // The oldest record whose popup has not been shown, or null.
    NotificationInfo* findFirstUnshown() const;
    // Marks a record of the log shown and saves; other pointers are ignored.
    void markShown(NotificationInfo* info);

    // Hands the log to the background writer (written at once without one);
    // false when a write at once failed (the old file then stays).
    bool save();
    // Replaces the log by the save file's records. A missing file leaves the
    // log empty and the new-count as it was; a broken one is kept beside as
    // "<name>.broken" and then replaced by the empty log.
    void load();
    void clear();
    void reload() override { load(); }
    bool onEvent(Event*) override { return false; }

    const std::vector<std::unique_ptr<NotificationInfo>>& notifications() const { return m_notifications; }
    // Records added since the reaction-log screen last showed.
    int newInLogCount() const { return m_newInLogCount; }
    void setNewInLogCount(int count) { m_newInLogCount = count; }

    static const char* const kSaveFile;

private:
    std::string savePath() const;
    // Marks shown every record after the kMaxPending oldest unshown ones.
    void holdBackPopups();

    std::vector<std::unique_ptr<NotificationInfo>> m_notifications;
    int m_newInLogCount = 0;
};
