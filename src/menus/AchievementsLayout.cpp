/*
 * Fills the achievements screen from the achievements manager: each achievement's row, a widget
 * named "a" plus its id, gets a name, a description and an icon taken from the image cache, and
 * the percent label gets a "won of total" line with the won count colour-marked. Icons are tracked
 * in m_icons and released on a refill, on leave and on destruction. Clicking a row reuses one
 * message box, tagged by the achievement's 1-based place in the manager's list. Closing it with
 * the left button queues share requests for the checked networks. A confirmation box under tag 0
 * resets the manager and refills the list.
 */
#include "menus/AchievementsLayout.h"

#include <cinttypes>
#include <cstdio>

#include "core/Command.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/AchievementsMng.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "menus/MenuServices.h"
#include "menus/SocialCheck.h"
#include "online/social/ShareLinks.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/BoxServices.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"
#include "utils/Placeholders.h"
#include "utils/Utf8.h"
#include "utils/ofLog.h"

namespace {

const char kGameCenterAppeared[] = "game_center_appeared";
constexpr int32_t kResetTag = 0;

ImageManager* images() {
    return mediaImages();
}

// A null parent or a child of another type both give null.
template <class T>
T* directChild(Widget* parent, const std::string& name) {
    return parent ? dynamic_cast<T*>(parent->findChild(name, false)) : nullptr;
}

template <class T>
T* anyChild(Widget* parent, const std::string& name) {
    return parent ? dynamic_cast<T*>(parent->findChild(name, true)) : nullptr;
}

// The box's own animation of that name: shown boxes have not entered yet,
// so their controllers are not registered as handlers when the box is
// filled; a handler registered under the name elsewhere plays otherwise.
void playBoxAnimation(Widget* box, const std::string& name) {
    if (auto* own = dynamic_cast<CommandHandler*>(box->findChild(name, true)))
        own->handleCommand("play", {});
    else
        dispatchCommand(getCommandHandlers(), Command("play", {}, name));
}

// No device counts as no social support.
bool hasSocialSupport() {
    Device* device = getDevice();
    return device && device->hasAnySocialNetworkSupport();
}

}  // namespace

AchievementsLayout::AchievementsLayout() = default;

// Removing the listener here as well covers a layout destroyed while still entered.
AchievementsLayout::~AchievementsLayout() {
    EventManager::instance()->removeListener(this);
    releaseIcons();
}

AchievementsMng* AchievementsLayout::manager() const {
    MenuServices* menus = menuServices();
    return menus ? menus->getAchievementsMng() : nullptr;
}

void AchievementsLayout::enter() {
    Layout::enter();
    m_percentLabel = anyChild<Label>(this, "achi_percent");
    // The won count is drawn in the label's own text colour, or opaque white when the label is
    // missing.
    m_countColor = m_percentLabel ? m_percentLabel->getTextColor() : 0xFFFFFFFFu;
    // Entries left from an earlier enter are dropped before the refill.
    releaseIcons();
    fillList();
    EventManager::instance()->addListener(kGameCenterAppeared, this);
}

void AchievementsLayout::leave() {
    EventManager::instance()->removeListener(this);
    Layout::leave();
    releaseIcons();
}

void AchievementsLayout::releaseIcons() {
    ImageManager* cache = images();
    // Only entries whose image was acquired hold a non-null pointer, so only those are released,
    // by the path stored beside them.
    for (auto& entry : m_icons)
        if (entry.second.second && cache) cache->releaseImage(entry.second.first);
    m_icons.clear();
}

std::map<std::string, std::string> AchievementsLayout::iconPaths() const {
    std::map<std::string, std::string> paths;
    for (const auto& entry : m_icons) paths[entry.first] = entry.second.first;
    return paths;
}

std::string AchievementsLayout::progressLine(const std::string& format, uint32_t color, size_t won, size_t total) {
    char colour[16];
    // "%08" PRIx32 writes exactly eight lowercase hex digits, e.g. 0xFFFF8000 gives "ffff8000".
    // With 3 won of 10, the first placeholder gets "{{color=ffff8000}}3{{/color}}" and the second
    // gets "10". The result is limited by utf8Prefix to kMaxProgressBytes.
    std::snprintf(colour, sizeof colour, "%08" PRIx32, color);
    const std::string count = std::string("{{color=") + colour + "}}" + std::to_string(won) + "{{/color}}";
    return utf8Prefix(formatPrintfPlaceholders(format, {count, std::to_string(total)}), kMaxProgressBytes);
}

void AchievementsLayout::fillList() {
    AchievementsMng* achievements = manager();
    ImageManager* cache = images();
    size_t total = 0;
    size_t won = 0;
    if (achievements) {
        for (const auto& entry : achievements->achievements()) {
            const Achievement* a = entry.second.get();
            if (!a) continue;
            // total counts every non-null achievement, even one without a row on screen, so the
            // line covers the whole set.
            ++total;
            if (a->done) ++won;
            // buttonClicked reverses this naming by dropping the first character of the button
            // name.
            Widget* row = findChild("a" + a->openfeintid, true);
            if (!row) continue;
            if (auto* button = dynamic_cast<YButton*>(row)) button->setDelegate(this);
            if (auto* name = directChild<Label>(row, "atext_name")) name->setText(true, a->name);
            if (auto* desc = directChild<Label>(row, "atext")) desc->setText(true, a->desc);
            // An icon held from an earlier fill, such as before a reset, is released first, so the
            // same entry never holds two acquisitions.
            auto held = m_icons.find(a->openfeintid);
            if (held != m_icons.end() && held->second.second) {
                if (cache) cache->releaseImage(held->second.first);
                held->second.second = nullptr;
            }
            auto& icon = m_icons[a->openfeintid];
            // Won achievements show their own image and the rest show the lock picture. The locked
            // count below compares paths with kLockPicture.
            icon.first = a->done ? a->image : std::string(kLockPicture);
            // An empty path or a missing cache leaves the pointer null. setTexture receives the
            // null, and releaseIcons then skips the entry.
            icon.second = cache && !icon.first.empty() ? cache->acquireImage(icon.first) : nullptr;
            if (auto* picture = directChild<YImage>(row, "icon")) picture->setTexture(icon.second);
        }
    }
    const std::string line = progressLine(Localization::textFor(kProgressKey), m_countColor, won, total);
    if (m_percentLabel) m_percentLabel->setText(false, line);
    size_t locked = 0;
    // m_icons only has entries for achievements whose row was found, so both counts in the log
    // cover rows on screen, not the whole set.
    for (const auto& entry : m_icons) locked += entry.second.first == kLockPicture ? 1 : 0;
    // The line as the player reads it, without its break marks.
    logMessage(OF_VERBOSE, "Achievements: %zu rows, %zu locked; %s", m_icons.size(), locked,
               stripBreakMarks(line).c_str());
    // The reset button is looked up among direct children only, and it shows only once at least
    // one achievement is won.
    if (Widget* reset = findChild("reset", false)) reset->setVisible(won > 0);
}

bool AchievementsLayout::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "reset") {
        // A "reset" command without parameters is consumed and does nothing. One with parameters
        // opens the confirmation under kResetTag, which dialogDidClose treats as a reset.
        if (params.empty()) return true;
        if (BoxServices* boxes = boxServices())
            boxes->showMessageBox(this, kResetTag, "RESET_ACHIEVEMENTS", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        return true;
    }
    // The event is sent, but false is still returned, so the command is not reported as handled.
    if (name == "goto_game_center") sendEventByName(event_gamecenter_open, this);
    return false;
}

bool AchievementsLayout::onEvent(Event* event) {
    if (!event || event->name != kGameCenterAppeared) return false;
    Device* device = getDevice();
    // The button is hidden when there is no device.
    if (Widget* button = findChild("game_center", true)) button->setVisible(device && device->hasSocialNetwork());
    return true;
}

// Tags are 1-based places in the manager's iteration order, e.g. the third entry has tag 3. Tag 0
// (kResetTag) and negative tags never name an achievement. Both this walk and tagOf rely on the
// order staying the same while a box is open.
Achievement* AchievementsLayout::achievementOfTag(int32_t tag) const {
    AchievementsMng* achievements = manager();
    if (!achievements || tag < 1) return nullptr;
    int32_t place = 1;
    for (const auto& entry : achievements->achievements())
        if (place++ == tag) return entry.second.get();
    return nullptr;
}

int32_t AchievementsLayout::tagOf(const Achievement* achievement) const {
    AchievementsMng* achievements = manager();
    // -1 for a null achievement, no manager, or an achievement not in the list.
    if (!achievements || !achievement) return -1;
    int32_t place = 1;
    for (const auto& entry : achievements->achievements()) {
        if (entry.second.get() == achievement) return place;
        ++place;
    }
    return -1;
}

void AchievementsLayout::buttonClicked(YButton* button) {
    // A name shorter than two characters cannot hold "a" plus an id.
    if (!button || button->getName().size() < 2) return;
    AchievementsMng* achievements = manager();
    Achievement* a = achievements ? achievements->findAchievement(button->getName().substr(1)) : nullptr;
    BoxServices* boxes = boxServices();
    if (!a || !boxes) return;
    // The box is built and loaded once from kBoxLayout, then refilled for every later click.
    if (!m_box) {
        m_box = std::make_unique<YMessageBox>(kBoxLayout);
        m_box->loadPendingXml();
    }
    const int32_t tag = tagOf(a);
    // Yes/no buttons are offered for a won achievement when sharing is possible, otherwise a
    // single dismiss. dialogDidShow decides again and also requires a visible check.
    if (hasSocialSupport() && a->done)
        boxes->fillMessageBox(m_box.get(), this, tag, std::string(), "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    else
        boxes->fillMessageBox(m_box.get(), this, tag, std::string(), "DISMISS", std::string());
}

void AchievementsLayout::dialogDidShow(Dialog* dialog, int32_t tag) {
    const Achievement* a = achievementOfTag(tag);
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!a || !box) return;
    auto* selector = anyChild<SocialSelector>(box, "sharing");
    // The checks are counted as the box shows them: the selector enters
    // with the box, after this.
    bool hasChecks = false;
    // Only direct children of the selector are counted, and only visible SocialCheck ones.
    if (selector)
        for (Widget* child : selector->getChildren())
            hasChecks = hasChecks || (dynamic_cast<SocialCheck*>(child) && child->isVisible());
    if (hasSocialSupport() && a->done && hasChecks) {
        playBoxAnimation(box, "move_back");
        if (Widget* sharing = box->findChild("sharing", true)) sharing->setVisible(true);
        box->setTexts(std::string(), "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    } else {
        playBoxAnimation(box, "move_icon");
        if (Widget* sharing = box->findChild("sharing", false)) sharing->setVisible(false);
        box->setTexts(std::string(), "DISMISS", std::string());
    }
    if (auto* icon = anyChild<YImage>(box, "icon")) {
        // A non-empty "use_2x" property inserts "2x/" before the file name, e.g. "icons/a.png"
        // becomes "icons/2x/a.png" and "a.png" becomes "2x/a.png". The path is kept so that
        // dialogDidClose releases the same image.
        m_boxIconPath = a->image;
        auto found = box->properties().find("use_2x");
        if (found != box->properties().end() && !found->second.empty()) {
            const size_t slash = m_boxIconPath.rfind('/');
            m_boxIconPath.insert(slash == std::string::npos ? 0 : slash + 1, "2x/");
        }
        ImageManager* cache = images();
        if (m_boxIconPath.empty() || !cache)
            icon->clearTexture();
        else
            icon->setTexture(cache->acquireImage(m_boxIconPath));
    }
    if (auto* caption = anyChild<Label>(box, "caption")) caption->setText(true, a->name);
    if (auto* desc = anyChild<Label>(box, "desc")) desc->setText(true, a->desc);
}

void AchievementsLayout::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (tag == kResetTag) {
        // Only the left button, the yes text, resets. The list is then refilled so the icons and
        // count show the reset state, before the layout goes back with a crossfade.
        if (!box || box->result != YMessageBox::kLeft) return;
        if (AchievementsMng* achievements = manager()) achievements->reset();
        fillList();
        dispatchCommand(getCommandHandlers(), Command("layout", {"back", "crossfade"}, std::string()));
        return;
    }
    if (!box) return;
    if (auto* icon = anyChild<YImage>(box, "icon")) {
        // The texture is cleared before its image is released. Emptying the path means a close
        // with no show in between releases nothing.
        icon->clearTexture();
        if (ImageManager* cache = images(); cache && !m_boxIconPath.empty()) cache->releaseImage(m_boxIconPath);
        m_boxIconPath.clear();
    }
    const Achievement* a = achievementOfTag(tag);
    // Sharing needs the left button, and the networks come from the selector's on ids.
    if (!a || box->result != YMessageBox::kLeft) return;
    auto* selector = anyChild<SocialSelector>(box, "sharing");
    if (selector) share(*a, selector->onIds());
}

SocialShareInfo AchievementsLayout::shareRecord(const Achievement& achievement, const std::string& network) {
    const std::string name = Localization::textFor(achievement.name);
    // Twitter and Google+ get the short template and neither a picture nor a link.
    const bool shortText = network == "twitter" || network == "googleplus";
    const std::string prefix = shortText ? "SOCIAL_ACHIEVEMENT_TWITTER_TEMPLATE" : "SOCIAL_ACHIEVEMENT_TEMPLATE";
    // Without a Localization instance the key itself is the format, and an empty random text falls
    // back to the key too.
    std::string format = Localization::instance() ? Localization::randomTextWithPrefix(prefix) : prefix;
    if (format.empty()) format = prefix;
    // Read elsewhere, unwrapped: the message carries no break marks.
    SocialShareInfo record(network, stripBreakMarks(formatPrintfPlaceholders(format, {name})));
    record.action = "share";
    if (!shortText) {
        record.picture = achievementImagePath(achievement.openfeintid);
        // Facebook gets a generated share link; the other long-text networks get the maker site
        // address.
        record.link = network == "facebook" ? makeShareLink() : shareAddress(ConfigKey::maker_site_url);
    }
    return record;
}

void AchievementsLayout::share(const Achievement& achievement, const std::vector<std::string>& networks) {
    for (const std::string& network : networks) {
        SocialRequestQueue* queue = SocialRequestQueue::instance();
        // A network with no handler is skipped. Each filled handler is moved into the queue, which
        // then owns it.
        std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
        if (!handler) continue;
        handler->setRequest(shareRecord(achievement, network), nullptr);
        queue->push(std::move(handler));
    }
}
