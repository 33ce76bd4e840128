/*
 * Runs the encyclopedia screen. Its search index lists every element opened in the unlocked games,
 * and a tap on a result fills the "element_info" scroll page with the element's header,
 * description and quotes. The page's buttons open a wiki link or a share box. The selection is
 * either a tapped index image, which the screen does not own, or an icon made here on entry for a
 * random element, which the screen owns and frees. The share box is loaded once; its toggles are
 * preset from the login state and read back when it closes, and each ON toggle queues a share
 * request.
 */
#include "menus/LayoutEncyclopedia.h"

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/QuoteTable.h"
#include "core/SimpleMessageQueue.h"
#include "game/GameFlow.h"
#include "game/GameList.h"
#include "game/GameServices.h"
#include "media/Localization.h"
#include "menus/AlphabetWidget.h"
#include "menus/LayoutAlphabetView.h"
#include "menus/MenuServices.h"
#include "online/social/ShareLinks.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/BoxServices.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/YMessageBox.h"
#include "utils/Placeholders.h"
#include "utils/ofLog.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"
#include "widgets/WidgetServices.h"

namespace {

// The share box's toggles in the order they are set and read, with the
// network each stands for.
struct Toggle {
    const char* button;
    const char* network;
};
// Shares are queued in this order when several toggles are ON.
const Toggle kToggles[] = {{"facebook_button", "facebook"},
                           {"twitter_button", "twitter"},
                           {"googleplus_button", "googleplus"},
                           {"winshare_button", "ms_share"}};

// Command handlers played in this order after an element is chosen.
const char* const kChooseAnimations[] = {"move_it_left", "show_button_that_goes_left", "hide_button_that_goes_back"};
// After each fill, the info page glides by this amount from the top.
constexpr float kPageGlide = -100.0f;

// False when there is no configuration.
bool setting(const char* key) {
    Config* config = appConfig();
    return config && config->getBool(key);
}

// A network counts as logged in only when a handler exists for it and reports a connection.
bool loggedIn(const std::string& network) {
    SocialRequestQueue::instance();
    std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
    return handler && handler->isConnected();
}

// The layout file is loaded right away, so the widget's children can be found before it is added
// to a page.
Widget* loadedWidget(const std::string& name, const std::string& file) {
    auto* widget = new Widget(name);
    widget->setOwned(true);
    widget->setXmlFile(file);
    widget->loadPendingXml();
    return widget;
}

}  // namespace

// One share box is built and loaded here and reused for every share.
LayoutEncyclopedia::LayoutEncyclopedia() : m_shareBox(std::make_unique<YMessageBox>(kShareBoxFile)) {
    m_shareBox->loadPendingXml();
}

LayoutEncyclopedia::~LayoutEncyclopedia() {
    // Only an icon made by this screen is freed; a tapped image belongs to the index.
    if (m_selectedOwned) delete m_selected;
}

// Merges the opened elements of each unlocked package in package-list order. Because emplace is
// used, the first game's entry wins when two games open the same name.
Game::ElementRefMap LayoutEncyclopedia::allOpenedElements() {
    Game::ElementRefMap all;
    GameFlow* flow = currentGameFlow();
    if (!flow) return all;
    const std::set<std::string> unlocked = flow->collectGames();
    for (const std::string& package : flow->gameList().getPackages()) {
        Game* game = unlocked.count(package) ? flow->getGame(package) : nullptr;
        if (!game) continue;
        for (const auto& entry : game->openedElements()) all.emplace(entry.first, entry.second);
    }
    return all;
}

// Finds "search_panel" inside "container" when "left" has one, otherwise anywhere below "left".
// Returns null unless the panel is an alphabet view holding an index.
AlphabetWidget* LayoutEncyclopedia::findIndex() {
    Widget* left = findChild("left", true);
    if (!left) return nullptr;
    Widget* container = left->findChild("container", true);
    Widget* panel = container ? container->findChild("search_panel", false) : left->findChild("search_panel", true);
    auto* view = dynamic_cast<LayoutAlphabetView*>(panel);
    return view ? view->alphabet() : nullptr;
}

void LayoutEncyclopedia::enter() {
    Layout::enter();
    AlphabetWidget* index = findIndex();
    if (!index) return;
    index->touchDelegate = this;
    // The index is refreshed only when it had no element source before; later entries reuse the
    // source already set.
    const bool wasOurs = static_cast<bool>(index->elementSource);
    index->elementSource = &LayoutEncyclopedia::allOpenedElements;
    if (!wasOurs) index->refresh();
    // A selection kept from earlier stays. Otherwise an owned copy of a random index image becomes
    // the selection, so the page shows something on entry whenever the index has images.
    if (m_selected) return;
    BaseElementImage* drawn = index->randomImage();
    if (!drawn) return;
    m_selectedOwned = true;
    m_selected = new ElementImage(drawn->getElementInfo(), drawn->getName());
    showElementInfo(m_selected->getElementInfo());
}

void LayoutEncyclopedia::leave() {
    Layout::leave();
    // The screen's own icon is never shown again: it goes now.
    if (m_selectedOwned) delete m_selected;
    m_selectedOwned = false;
    m_selected = nullptr;
}

void LayoutEncyclopedia::elementTouchEnded(BaseElementImage* image, const ofPoint& point) {
    auto* touched = dynamic_cast<ElementImage*>(image);
    // A release at a negative coordinate is ignored.
    if (!touched || point.x < 0.0f || point.y < 0.0f) return;
    // The owned random icon is freed before the tapped image takes its place; a previously tapped
    // image is only unmarked.
    if (m_selectedOwned) {
        delete m_selected;
        m_selected = nullptr;
        m_selectedOwned = false;
    }
    if (m_selected) m_selected->setSelected(false);
    m_selected = touched;
    m_selected->setSelected(true);
    showElementInfo(m_selected->getElementInfo());
    for (const char* handler : kChooseAnimations) dispatchCommand(getCommandHandlers(), Command("play", {}, handler));
}

// Rebuilds the page from nothing. It adds the header with its group tile, element icon and page
// buttons at z 0, the description at z 50 and one block per quote at z 100. Then it scrolls back
// to the top and glides. Nothing happens without the page or a record.
void LayoutEncyclopedia::showElementInfo(Game::ElementInfo* record) {
    auto* page = dynamic_cast<ScrollView*>(findChild("element_info", true));
    if (!page || !record) return;
    page->removeAllItems();
    const bool hidden = setting(ConfigKey::social_net_config_hidden);
    Device* device = getDevice();

    Widget* header = loadedWidget("header", kHeaderFile);
    if (Widget* place = header->findChild("group_placeholder", true)) {
        auto* group = new GroupImage(record->group, "group");
        group->setOwned(true);
        // The tile's name band carries the group's name. Here it is a
        // picture of the element's group: nothing to press.
        group->setShowText(true);
        group->setEnabled(false);
        group->setHoverable(false);
        group->enter();
        place->addChild(group, 100, true);
    }
    if (Widget* place = header->findChild("element_placeholder", true)) {
        auto* icon = new ElementImage(record, "element");
        icon->setOwned(true);
        place->addChild(icon, 0, true);
    }
    // Looks in the header first, then anywhere in the screen; each button found reports to this
    // screen.
    const auto pageButton = [&](const char* name, bool shown) {
        Widget* found = header->findChild(name, true);
        if (!found) found = findChild(name, true);
        if (auto* button = dynamic_cast<YButton*>(found)) {
            button->setDelegate(this);
            button->setVisible(shown);
        }
    };
    const bool kidsSafe = setting(ConfigKey::options_kids_safe);
    // The wiki button is hidden in kids-safe mode or when social configuration is hidden.
    pageButton("wiki", !kidsSafe && !hidden);
    // The share box offers only the networks the device has; with none its
    // "Yes" would do nothing.
    pageButton("facebook", !kidsSafe && !hidden && device && device->hasAnySocialNetworkSupport());
    page->addChild(header, 0, true);

    // Quotes exist for a few elements only; the description, which every
    // element has, keeps the page from being a bare picture.
    const std::string description = record->name + kDescriptionSuffix;
    const Localization* texts = Localization::instance();
    // The text key is the element name plus kDescriptionSuffix; an empty localized text means the
    // element has no description block.
    const bool described = texts && !texts->getText(description, true).empty();
    if (described) {
        Widget* block = loadedWidget("description", kDescriptionFile);
        if (auto* text = dynamic_cast<Label*>(block->findChild("text", false))) {
            text->setText(true, description);
            text->fitToChildren(false);
        }
        block->fitToChildren(false);
        page->addChild(block, 50, true);
    }

    WidgetServices* widgets = widgetServices();
    const QuoteTable* quotes = widgets ? widgets->getQuoteTable() : nullptr;
    size_t quoteCount = 0;
    if (quotes) {
        for (const StringTriple& quote : quotes->getList(record->name)) {
            ++quoteCount;
            Widget* block = loadedWidget("quote", kQuoteFile);
            auto* text = dynamic_cast<Label*>(block->findChild("quote", false));
            auto* author = dynamic_cast<Label*>(block->findChild("author", false));
            if (text) {
                text->setText(false, quote.second);
                text->fitToChildren(false);
            }
            if (author) {
                author->setText(false, quote.third);
                const ofRectangle under = text ? text->getFrame() : ofRectangle();
                // The author goes 5 units below the quote: quote text at y 20 and 40 high puts the
                // author at y 65. Without a quote label the author goes to y 5.
                author->setPosition(author->getPosition().x, under.y + under.height + 5.0f);
                author->fitToChildren(false);
            }
            block->fitToChildren(false);
            page->addChild(block, 100, true);
        }
    }
    // Each of these buttons needs its own device support as well as visible social configuration.
    pageButton("win8", device && device->hasFourthSocialNetworkSupport() && !hidden);
    pageButton("twitter", device && device->hasTwitterSupport() && !hidden);
    pageButton("googleplus", device && device->hasGooglePlusSupport() && !hidden);

    page->enter();
    // Entered only after every block is in. The content is then reset to the top before the glide,
    // so each element's page starts the same way.
    page->getContent()->setPosition(0.0f, 0.0f);
    page->glideBy(kPageGlide);
    if (described)
        logMessage(OF_VERBOSE, "Encyclopedia page: %s with its description and %zu quotes", record->name.c_str(),
                   quoteCount);
    else
        logMessage(OF_WARNING, "Encyclopedia page: %s has no text %s; %zu quotes", record->name.c_str(),
                   description.c_str(), quoteCount);
}

void LayoutEncyclopedia::buttonClicked(YButton* button) {
    // Nothing happens without a selection.
    if (!button || !m_selected) return;
    const std::string& name = button->getName();
    if (name == "wiki") {
        if (MenuServices* menus = menuServices()) menus->openUrlFromKey(m_selected->getElementName());
        return;
    }
    if (name == "facebook" || name == "twitter" || name == "win8" || name == "googleplus") {
        // The button's name is passed as the asked network; a toggle whose network equals it
        // starts ON.
        openShareBox({name});
        return;
    }
    for (const Toggle& toggle : kToggles)
        if (name == toggle.button) button->setState(button->getState() == "ON" ? "OFF" : "ON");
}

void LayoutEncyclopedia::openShareBox(const std::vector<std::string>& params) {
    BoxServices* boxes = boxServices();
    if (!boxes) return;
    // The box opens with an empty message and the Yes and No buttons, tagged kShareTag, with this
    // screen as its delegate.
    boxes->fillMessageBox(m_shareBox.get(), this, kShareTag, std::string(), "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    for (const Toggle& toggle : kToggles) {
        auto* button = dynamic_cast<YButton*>(m_shareBox->findChild(toggle.button, true));
        if (!button) continue;
        button->setDelegate(this);
        const bool asked = !params.empty() && params[0] == toggle.network;
        // A toggle starts ON when its network is the one asked for or is logged in; otherwise it
        // starts OFF.
        button->setState(asked || loggedIn(toggle.network) ? "ON" : "OFF");
    }
}

void LayoutEncyclopedia::dialogDidShow(Dialog* dialog, int32_t) {
    if (!m_selected || !dialog) return;
    Device* device = getDevice();
    // Switches the box to element mode: the artifact is hidden, the element part is shown, a fresh
    // owned icon of the selection is placed and the element message is set. The winshare, twitter
    // and googleplus toggles are shown only with device support.
    if (Widget* artifact = dialog->findChild("artifact", true)) artifact->setVisible(false);
    if (Widget* element = dialog->findChild("element", true)) element->setVisible(true);
    if (Widget* place = dialog->findChild("element_placeholder", true)) {
        auto* icon = new ElementImage(m_selected->getElementInfo(), "element_template");
        icon->setOwned(true);
        place->addChild(icon, 0, true);
    }
    if (auto* message = dynamic_cast<Label*>(dialog->findChild("message", true)))
        message->setText(true, "MESSAGEBOX_SHARE_ELEMENT");
    const auto show = [dialog](const char* name, bool shown) {
        if (Widget* widget = dialog->findChild(name, true)) widget->setVisible(shown);
    };
    show("winshare_button", device && device->hasFourthSocialNetworkSupport());
    show("twitter_button", device && device->hasTwitterSupport());
    show("googleplus_button", device && device->hasGooglePlusSupport());
}

void LayoutEncyclopedia::dialogDidClose(Dialog* dialog, int32_t) {
    if (!m_selected || !dialog) return;
    if (Widget* artifact = dialog->findChild("artifact", true)) artifact->setVisible(false);
    if (Widget* element = dialog->findChild("element", true)) element->setVisible(true);
    // Empties the placeholder and restores the artifact message before anything is shared.
    if (Widget* place = dialog->findChild("element_placeholder", true)) place->removeAllChildren();
    if (auto* message = dynamic_cast<Label*>(dialog->findChild("message", true)))
        message->setText(true, "MESSAGEBOX_SHARE_ARTIFACT");
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // Shares go out only when the box closed with its left choice.
    if (!box || box->result != YMessageBox::kLeft) return;
    for (const Toggle& toggle : kToggles) {
        auto* button = dynamic_cast<YButton*>(dialog->findChild(toggle.button, true));
        if (button && button->getState() == "ON") shareElement(toggle.network);
    }
}

void LayoutEncyclopedia::shareElement(const std::string& network) {
    if (!m_selected) return;
    const std::string name = m_selected->getElementName();
    // The message key is the screen property named after the network, or MESSAGE_SHARE_ELEMENT
    // when there is none. Its printf-style placeholder receives the localized element name.
    auto own = properties().find(network);
    const std::string key = own != properties().end() ? own->second : std::string("MESSAGE_SHARE_ELEMENT");
    // A shared message is read elsewhere, unwrapped: no break marks.
    const std::string text =
        stripBreakMarks(formatPrintfPlaceholders(Localization::textFor(key), {Localization::textFor(name)}));
    SocialShareInfo record(network, text, elementImagePath(name), makeShareLink());
    record.action = "share";
    SocialRequestQueue* queue = SocialRequestQueue::instance();
    std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
    // A network without a handler gets no request.
    if (!handler) return;
    handler->setRequest(record, nullptr);
    queue->push(std::move(handler));
}

bool LayoutAlphabetViewPortrait::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    // Handles only "selectElement". The first parameter, when given, is posted under
    // kSelectMessage, and then the screen goes back. The command counts as handled even without
    // app services.
    if (name != "selectElement") return false;
    AppServices* services = appServices();
    if (!services) return true;
    if (!params.empty()) services->getMessageQueue().addMessage(kSelectMessage, params[0]);
    dispatchCommand(getCommandHandlers(), Command("layout", {"back"}, std::string()));
    return true;
}
