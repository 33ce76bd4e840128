#pragma once
// The scrolling reaction log: the current game's recent reactions and the
// notification log, oldest at the top, rebuilt on every entry and emptied on
// leaving. Notification rows are its own; reaction rows and what a click on
// them does are the concrete list's. Showing it marks the log seen and saves
// it. Points at the application's notification log, which it does not own,
// and gives back every icon its notification rows acquired.

#include <memory>
#include <string>
#include <vector>

#include "game/NotificationInfo.h"
#include "game/ReactionInfo.h"
#include "ui/ScrollView.h"
#include "ui/YButton.h"

class BaseReactionLogItem;
class NotificationMng;

class BaseReactionLogWidget : public ScrollView, public YButtonDelegate {
public:
    BaseReactionLogWidget() = default;
    ~BaseReactionLogWidget() override;

    // The scroll view's attributes, then "reaction_item_xml" and
    // "notification_item_xml", both relative to this layout file's folder.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The rows are made again in time order and the newest shows at the bottom.
    void enter() override;
    // Nothing counts as new in the log any more, and it is saved.
    void didAppear() override;
    void leave() override;

    // Adds the row of a reaction; null is ignored.
    virtual void addReactionItem(const LogicReactionInfo* reaction) = 0;
    // Fills a row with the reaction and takes its clicks.
    virtual void bindItem(BaseReactionLogItem* item, const LogicReactionInfo& reaction) = 0;
    // Adds the row of a notification; null is ignored.
    void addNotificationItem(const NotificationInfo* notification);

    // The notification log's records, oldest first; empty while there is no log.
    const std::vector<std::unique_ptr<NotificationInfo>>& records() const;
    const std::string& getReactionItemFile() const { return m_reactionItemFile; }
    const std::string& getNotificationItemFile() const { return m_notificationItemFile; }

    // The icons the notification rows hold are given back; the history copy
    // goes.
    void clearEntries();

private:
    static NotificationMng* log();

    std::string m_reactionItemFile;
    std::string m_notificationItemFile;
    std::vector<LogicReactionInfo> m_historyCopy;
    // One path per reference a notification row acquired.
    std::vector<std::string> m_heldIcons;
};
