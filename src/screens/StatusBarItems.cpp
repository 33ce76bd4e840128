/*
 * Implements the status bar's goods icon, offer countdown, puzzle goal and quest-end message. Each
 * widget finds its named children on enter and reads from the shop's goods, the timed offers or
 * the current game flow. Each widget that listens registers with the event manager on enter and
 * removes itself both on leave and in its destructor. StatusBarActionBox keeps its own countdown
 * between clock readings; the other widgets redraw from scratch whenever they refresh.
 */
#include "screens/StatusBarItems.h"

#include "core/DurationText.h"
#include "core/GlobalConstants.h"

#include "animation/AnimationController.h"
#include "core/GlobalConstants.h"
#include "core/EventManager.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "media/ElementImagesManager2.h"
#include "media/Localization.h"
#include "shop/AutoOffers.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/Placeholders.h"
#include "widgets/WidgetServices.h"
#include "utils/XmlHelpers.h"

namespace {

template <class T>
T* findTyped(Widget* root, const std::string& name) {
    // Searches recursively by name, then does a checked downcast: a missing child and a child of
    // another type both give null.
    return dynamic_cast<T*>(root->findChild(name, true));
}

void statusStopListening(EventListener* listener) {
    // Skipped once the event manager is gone, so a widget destroyed after the manager's teardown
    // never reaches it.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(listener);
}

Game* statusBarItemsCurrentGame() {
    GameFlow* flow = currentGameFlow();
    // Null without a game flow; otherwise the game the flow holds under its current name, which
    // may itself be null.
    return flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
}

}  // namespace

// --- StatusBarItem ---

StatusBarItem::~StatusBarItem() { statusStopListening(this); }

void StatusBarItem::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    // Defaults to empty when the layout gives no "commodity" attribute.
    m_commodity = xmlGetString(element, "commodity", "");
}

void StatusBarItem::enter() {
    Widget::enter();
    // Drawn once before listening, so the icon is right even if no change event ever comes.
    refreshIcon();
    EventManager::instance()->addListener(Commodity::kChangedEvent, this);
    EventManager::instance()->addListener(event_statusbar_item_flash, this);
}

void StatusBarItem::leave() {
    statusStopListening(this);
    Widget::leave();
}

void StatusBarItem::refreshIcon() {
    // Either icon child may be missing; a missing one is simply not toggled.
    Widget* on = findChild("icon_on", true);
    Widget* off = findChild("icon_off", true);
    CommodityManager* goods = shopGoods();
    Commodity* good = goods ? goods->findCommodity(m_commodity) : nullptr;
    // With no shop or no such good, the whole item hides, both icons included.
    if (!good) {
        setVisible(false);
        return;
    }
    setVisible(true);
    // A count of 0 (or below) shows icon_off; a count of 1 or more shows icon_on.
    const bool held = good->count() > 0;
    if (on) on->setVisible(held);
    if (off) off->setVisible(!held);
}

bool StatusBarItem::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == Commodity::kChangedEvent) {
        refreshIcon();
    } else if (event->name == event_statusbar_item_flash) {
        // The flash event carries the good's name as text; a parameter that is not text gives null
        // and is ignored.
        const std::string* name = event->parameter.asText();
        if (name && *name == m_commodity)
            if (auto* flash = findTyped<AnimationController>(this, "flash")) flash->play(true);
    }
    // Never consumes an event, so other listeners still receive it.
    return false;
}

// --- StatusBarActionBox ---

StatusBarActionBox::~StatusBarActionBox() { statusStopListening(this); }

int64_t StatusBarActionBox::offerSecondsLeft() const { return AutoOffers::instance()->secondsLeft(); }

int64_t StatusBarActionBox::bonusSecondsLeft() const { return inAppBonusTimeLeft(); }

int64_t StatusBarActionBox::clockNow() const {
    return shopNow();
}

void StatusBarActionBox::enter() {
    Widget::enter();
    // Looked up again on each enter; without a Label named "timer", refresh does nothing at all.
    m_timerLabel = findTyped<Label>(this, "timer");
    // Zero means "no reading yet": the first refresh takes the clock without subtracting anything
    // from the time just fetched.
    m_lastClock = 0;
    // The format key defaults to "%s", which is the bare time; when localisation exists, the key
    // is replaced by its text.
    m_format = getValue("alias", "%s");
    if (Localization::instance()) m_format = Localization::instance()->getText(m_format);
    fetchRemaining();
    refresh();
    EventManager::instance()->addListener(Commodity::kChangedEvent, this);
}

void StatusBarActionBox::leave() {
    statusStopListening(this);
    Widget::leave();
}

// Runs every frame, but refresh returns at once unless the clock reading has changed.
void StatusBarActionBox::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    refresh();
}

bool StatusBarActionBox::onEvent(Event* event) {
    if (event && event->name == Commodity::kChangedEvent) {
        // A change of goods can start or end an offer, so the time is fetched anew instead of
        // counted down.
        fetchRemaining();
        refresh();
    }
    return false;
}

void StatusBarActionBox::fetchRemaining() {
    m_remaining = offerSecondsLeft();
    // The timed offer's seconds take precedence; the in-app bonus time is used only when the offer
    // has 0 or fewer seconds left.
    if (m_remaining <= 0) m_remaining = bonusSecondsLeft();
}

void StatusBarActionBox::refresh() {
    if (!m_timerLabel) return;
    const int64_t now = clockNow();
    if (now == m_lastClock) return;
    // Counts down by the clock seconds passed since the last reading. Example: remaining 120, last
    // reading 1000, now 1003, so remaining becomes 117.
    if (m_lastClock > 0) m_remaining -= now - m_lastClock;
    m_lastClock = now;
    // Once below zero, the sources are asked again, which may give another offer's time or 0.
    if (m_remaining < 0) fetchRemaining();
    if (m_remaining > 0) {
        const std::string time =
            formatDuration(timeFormatKeys(), static_cast<uint64_t>(m_remaining), m_timerLabel->getTextColor());
        m_timerLabel->setText(false, formatPrintfPlaceholders(m_format, {time}));
    }
    // At 0 or below the label keeps its last text; only the condition passed to the widget
    // changes.
    setVisibleByCondition(m_remaining > 0);
}

// --- StatusBarGoal ---

void StatusBarGoal::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    // Attributes missing from the layout keep the same defaults as the member initialisers.
    m_iconHeight = xmlGetFloat(element, "icon_height", 50.0f);
    m_messageKey = xmlGetString(element, "msg_alias", "PUZ_TARGET_MSG");
    m_doneKey = xmlGetString(element, "done_alias", std::string());
}

void StatusBarGoal::enter() {
    Widget::enter();
    m_textLabel = findTyped<Label>(this, "text");
    m_icon = findTyped<YImage>(this, "icon");
    fill();
}

// Listens to nothing; fill runs only on enter.
bool StatusBarGoal::onEvent(Event* event) {
    (void)event;
    return false;
}

void StatusBarGoal::fill() {
    Game* game = statusBarItemsCurrentGame();
    LogicEpisode* episode = game ? game->episode() : nullptr;
    // Without an episode that names a target element, neither picture nor text is touched, so both
    // keep what the layout set.
    if (!episode || !episode->has("targetElement")) return;
    const std::string target = episode->getValue("targetElement", "");
    WidgetServices* widgets = widgetServices();
    ElementImagesManager2* pictures = widgets ? widgets->getElementImagesManager() : nullptr;
    if (m_icon && pictures) {
        // The icon keeps the picture's aspect ratio. Example: a 40 by 80 region at icon_height 50
        // gives a width of 40 / 80 * 50 = 25.
        const ElementImageRect picture = pictures->imageFor(target);
        m_icon->setTextureRegion(TextureRegion{picture.image, picture.rect});
        // A picture without height has no shape to keep.
        const float width =
            picture.rect.height > 0.0f ? picture.rect.width / picture.rect.height * m_iconHeight : 0.0f;
        m_icon->setSize(ofRectangle(0.0f, 0.0f, width, m_iconHeight));
    }
    if (m_textLabel) {
        // The done key is used only when the game is completed and a done key was configured;
        // otherwise the goal message stays.
        const std::string& key = game->isCompleted() && !m_doneKey.empty() ? m_doneKey : m_messageKey;
        // The target's localised name fills the first placeholder of the localised message.
        m_textLabel->setText(false, formatPrintfPlaceholders(Localization::textFor(key), {Localization::textFor(target)}));
    }
}

// --- StatusBarQuestEndMsg ---

StatusBarQuestEndMsg::~StatusBarQuestEndMsg() { statusStopListening(this); }

void StatusBarQuestEndMsg::enter() {
    Widget::enter();
    m_textLabel = findTyped<Label>(this, "text");
    // Any widget will do here; only its visibility is used.
    m_progress = findChild("progress", true);
    refresh();
    EventManager::instance()->addListener(game_status_change, this);
}

void StatusBarQuestEndMsg::leave() {
    statusStopListening(this);
    Widget::leave();
}

bool StatusBarQuestEndMsg::onEvent(Event* event) {
    if (event && event->name == game_status_change) refresh();
    return false;
}

void StatusBarQuestEndMsg::refresh() {
    // Without a current game there is no status, so the progress shows.
    Game* game = statusBarItemsCurrentGame();
    const std::string status = game ? game->getValue("game_status", "") : std::string();
    if (m_textLabel) {
        m_textLabel->setText(true, status);
        // The label shows exactly when a status exists; the progress widget below shows exactly
        // when it does not.
        m_textLabel->setVisible(!status.empty());
    }
    if (m_progress) m_progress->setVisible(status.empty());
}
