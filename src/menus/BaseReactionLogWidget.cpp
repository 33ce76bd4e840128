#include "menus/BaseReactionLogWidget.h"

#include <tinyxml.h>

#include <algorithm>

#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/NotificationMng.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "menus/NotificationLogItem.h"
#include "utils/StringUtils.h"

namespace {

// One line of the log: a reaction of the history copy or a notification of
// the log, by its time stamp.
struct Entry {
    int64_t time;
    const LogicReactionInfo* reaction;
    const NotificationInfo* notification;
};

} // namespace

BaseReactionLogWidget::~BaseReactionLogWidget() = default;

NotificationMng* BaseReactionLogWidget::log() {
    GameServices* services = gameServices();
    return services ? services->getNotificationMng() : nullptr;
}

void BaseReactionLogWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    ScrollView::loadFromXml(basePath, element);
    if (const std::string* file = element->Attribute(std::string("reaction_item_xml")))
        m_reactionItemFile = resolveRelativePath(basePath, *file);
    if (const std::string* file = element->Attribute(std::string("notification_item_xml")))
        m_notificationItemFile = resolveRelativePath(basePath, *file);
}

void BaseReactionLogWidget::clearEntries() {
    // Only what was acquired goes back: a row without a path or whose picture
    // is missing holds nothing, and releasing for it would free a picture
    // someone else still shows.
    if (ImageManager* images = mediaImages())
        for (const std::string& path : m_heldIcons) images->releaseImage(path);
    m_heldIcons.clear();
    m_historyCopy.clear();
}

void BaseReactionLogWidget::enter() {
    clearEntries();
    removeAllItems();
    GameFlow* flow = currentGameFlow();
    Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
    if (game) m_historyCopy.assign(game->history().begin(), game->history().end());

    std::vector<Entry> entries;
    entries.reserve(m_historyCopy.size() + records().size());
    for (const LogicReactionInfo& reaction : m_historyCopy) entries.push_back({reaction.getTime(), &reaction, nullptr});
    for (const auto& notification : records())
        entries.push_back({notification->getTime(), nullptr, notification.get()});
    // Stable, so equal stamps keep reactions before notifications and each
    // list in its own order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& entry : entries) {
        addNotificationItem(entry.notification);
        addReactionItem(entry.reaction);
    }
    if (Widget* content = getContent()) content->addChild(nullptr, 0, true);

    ScrollView::enter();
    fitToChildren(false);
    // The newest rows show at the bottom.
    if (Widget* content = getContent())
        content->setPosition(0.0f, getFrame().height - content->getFrame().height);
}

void BaseReactionLogWidget::didAppear() {
    ScrollView::didAppear();
    if (NotificationMng* notifications = log()) {
        notifications->setNewInLogCount(0);
        notifications->save();
    }
}

void BaseReactionLogWidget::leave() {
    removeAllItems();
    clearEntries();
    ScrollView::leave();
}

void BaseReactionLogWidget::addNotificationItem(const NotificationInfo* notification) {
    if (!notification) return;
    auto* row = new NotificationLogItem(*notification);
    if (!m_notificationItemFile.empty()) row->loadFromFile(m_notificationItemFile);
    row->setOwned(true);
    row->fill(*notification);
    if (!row->heldIcon().empty()) m_heldIcons.push_back(row->heldIcon());
    // The row entered while it was filled.
    addChild(row, 100, false);
}

const std::vector<std::unique_ptr<NotificationInfo>>& BaseReactionLogWidget::records() const {
    static const std::vector<std::unique_ptr<NotificationInfo>> none;
    NotificationMng* notifications = log();
    return notifications ? notifications->notifications() : none;
}
