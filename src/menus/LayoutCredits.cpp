/*
 * Runs the credits slide show. The screen reads the credit elements and the credit list once and
 * turns each accepted credit into a Reaction followed by a Stage. It shows one item at a time in
 * its "stage" container. Each frame, update checks the current item's finished flag, which the
 * item sets on a release, at the end of its animation or after its display time. The item is then
 * replaced by the next one, wrapping to the first. The same item objects are reused on every later
 * entry.
 */
#include "menus/LayoutCredits.h"

#include <tinyxml.h>

#include "animation/ElementsReactionEffector.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/Networking.h"
#include "game/LogicEpisode.h"
#include "media/ElementImagesManager2.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "menus/MenuServices.h"
#include "shop/BoxServices.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/WidgetXmlSymbolResolver.h"
#include "utils/ConditionParser.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"
#include "widgets/ElementImage.h"
#include "widgets/ProductID.h"
#include "widgets/WidgetServices.h"

namespace Credits {

// Takes a press only when it falls inside the slide's own bounds, after converting the point to
// local coordinates.
bool Base::touchDown(const ofPoint& point) { return getLocalBounds().inside(toLocal(point)); }

// --- Reaction ---

Reaction::Reaction(ElementImagesManager2* sizes, const std::string& first, const std::string& second)
    : Base("Reaction"), m_sizes(sizes), m_first(first), m_second(second) {}

// The chain is cleared before the icons go, because its effector was built with pointers to both
// icons.
Reaction::~Reaction() {
    m_chain.clear();
    dropImages();
}

// Detaches each icon that exists and nulls its pointer, so a repeated call, such as leave followed
// by the destructor, finds nothing to remove.
void Reaction::dropImages() {
    for (ElementImage** image : {&m_firstImage, &m_secondImage}) {
        if (*image) removeChild(*image);
        *image = nullptr;
    }
}

// Rebuilds the icons and the effector on every entry, so a slide shown again in a later round
// starts over.
void Reaction::enter() {
    Widget::enter();
    Widget* parent = getParent();
    Widget* field = parent ? parent->findChild("field", false) : nullptr;
    // The icons fly within the frame of the sibling "field", or within this slide's own bounds
    // when there is no such sibling.
    const ofRectangle area = field ? field->getFrame() : getLocalBounds();
    if (SoundLoader* sounds = mediaSounds())
        sounds->playIfEnabled("credits_screen_whoosh");
    m_chain.clear();
    dropImages();

    // The icon size is the largest state image; with no size manager it is zero by zero.
    const ofPoint icon = m_sizes ? m_sizes->largestStateImage : ofPoint();
    const float w = icon.x;
    const float h = icon.y;
    // With the area at y 100, 400 high, and 80-unit icons: centre = 100 + 160 = 260, and each
    // icon's top is 260 - 40 = 220.
    const float centre = area.y + (area.height - h) / 2.0f;
    m_firstImage = new ElementImage(m_first);
    // The first icon starts just past the left edge of the area and the second just past its right
    // edge; the effector brings them in over kDurationMs.
    m_firstImage->setFrame(ofRectangle(area.x - w, centre - h / 2.0f, w, h));
    m_secondImage = new ElementImage(m_second);
    m_secondImage->setFrame(ofRectangle(area.x + area.width, centre - h / 2.0f, w, h));
    for (ElementImage* image : {m_firstImage, m_secondImage}) {
        image->setOwned(true);
        // Entered right away, because the slide itself has already passed its own enter.
        addChild(image, 100);
        image->enter();
    }
    m_chain.add(new ElementsReactionEffector(area, kDurationMs, m_firstImage, m_secondImage));

    // The sibling title, name and flash widgets are hidden while the reaction plays.
    if (parent)
        for (const char* name : {"title", "name", "flash"})
            if (Widget* child = parent->findChild(name, false)) child->setVisible(false);
    m_finished = false;
}

void Reaction::leave() {
    m_chain.clear();
    dropImages();
    Widget::leave();
}

// Any release ends the slide, wherever it lies.
void Reaction::touchUp(const ofPoint& point) {
    (void)point;
    m_finished = true;
}

void Reaction::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    m_chain.update(elapsedMs);
    // The slide also finishes once the effector chain reports that it is done.
    if (m_chain.isFinished()) m_finished = true;
}

// --- Stage ---

Stage::Stage(const std::string& xml, const std::string& title, const std::vector<std::string>& names)
    : Base("credits_stage"), m_xml(xml), m_title(title), m_names(names) {}

void Stage::enter() {
    // Widget::enter loads the file the first time and after another was set.
    if (m_xml != getXmlFile()) setXmlFile(m_xml);
    Widget::enter();
    // A stage that is not yet in a parent keeps its timer and labels; place() adds each item to
    // the container before entering it.
    if (!getParent()) return;
    m_time = 0.0;
    m_finished = false;
    // The i-th name goes into the label "name<i+1>"; three names fill name1 to name3. Names with
    // no matching label are dropped, and labels beyond the names keep their text.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (auto* label = dynamic_cast<Label*>(findChild("name" + std::to_string(i + 1), true)))
            label->setText(true, m_names[i]);
}

void Stage::touchUp(const ofPoint& point) {
    (void)point;
    m_finished = true;
}

void Stage::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // Elapsed time accumulates; past kShownMs (five seconds), the stage is finished.
    m_time += elapsedMs;
    if (m_time > kShownMs) m_finished = true;
}

}  // namespace Credits

// The product line is read once, at construction.
LayoutCredits::LayoutCredits() : m_productText(ProductID::identityString()) {}

LayoutCredits::~LayoutCredits() {
    // Only the current item can be in the container. It is detached so the container keeps no
    // pointer to an item that m_items is about to free.
    if (Credits::Base* item = currentItem()) item->detachFromParent();
}

Credits::Base* LayoutCredits::currentItem() const {
    // Null when the list is empty.
    return m_cursor < m_items.size() ? m_items[m_cursor].get() : nullptr;
}

// Loads the localized element list, builds the record and reference maps from it, has the menu
// load element images and warns about each element without a picture. Without box or menu services
// nothing is read; the table then stays empty and enter tries again.
void LayoutCredits::readElements() {
    BoxServices* boxes = boxServices();
    MenuServices* menus = menuServices();
    if (!boxes || !menus) return;
    LogicEpisode::loadElements(boxes->localizedPath("credits/elements.xml"), m_elementTable);
    makeElementInfoMap(m_elementRecords, m_elementTable.elements);
    makeElementRefMap(m_elementRefs, m_elementRecords);
    menus->loadElementImages();
    WidgetServices* widgets = widgetServices();
    if (ElementImagesManager2* images = widgets ? widgets->getElementImagesManager() : nullptr)
        for (const auto& element : m_elementTable.elements)
            if (!images->imageFor(element.first).image)
                logMessage(OF_WARNING, "credits: no picture for the element %s", element.first.c_str());
}

// Each "Credit" whose create_if passes or is absent, and which has xml, title, e1, e2 and at least
// one Name, adds two items: a Reaction, then a Stage. A missing or unparsable file adds nothing.
void LayoutCredits::readCredits() {
    AppServices* services = appServices();
    WidgetServices* widgets = widgetServices();
    Device* device = getDevice();
    if (!services || !device) return;
    const std::string path = services->resourcePath("credits/credits.xml");
    std::string text;
    TiXmlDocument document;
    if (!device->readResource(path, text) || !xmlParseText(&document, text, true)) {
        logMessage(OF_WARNING, "credits: %s cannot be read; no credits shown", path.c_str());
        return;
    }
    const TiXmlElement* credits = document.FirstChildElement("Credits");
    if (!credits) return;
    for (const TiXmlElement* credit = credits->FirstChildElement("Credit"); credit;
         credit = credit->NextSiblingElement("Credit")) {
        // The condition is evaluated from its start against this screen's symbols; a parse failure
        // skips the credit with a warning.
        if (const char* condition = credit->Attribute("create_if")) {
            WidgetXmlSymbolResolver resolver(this);
            ConditionParser parser(&resolver);
            parser.text = condition;
            parser.position = 0;
            const bool passes = parser.evaluate();
            if (parser.failed()) {
                logMessage(OF_WARNING, "credits: the create_if \"%s\" of %s does not parse; credit left out",
                           condition, path.c_str());
                continue;
            }
            if (!passes) continue;
        }
        const std::string xml = xmlGetString(credit, "xml", "");
        const std::string title = xmlGetString(credit, "title", "");
        const std::string first = xmlGetString(credit, "e1", "");
        const std::string second = xmlGetString(credit, "e2", "");
        std::vector<std::string> names;
        for (const TiXmlElement* name = credit->FirstChildElement("Name"); name; name = name->NextSiblingElement("Name"))
            names.push_back(xmlGetString(name, "value", ""));
        // Names with an empty value still count; only a credit with no Name element at all is
        // skipped.
        if (xml.empty() || title.empty() || first.empty() || second.empty() || names.empty()) continue;
        m_items.push_back(
            std::make_unique<Credits::Reaction>(widgets ? widgets->getElementImagesManager() : nullptr, first, second));
        m_items.push_back(std::make_unique<Credits::Stage>(xml, title, names));
    }
}

// Adds the item to the container, sizes it to the container's bounds and enters it; without a
// container nothing happens.
void LayoutCredits::place(Credits::Base* item) {
    Widget* container = m_container.get();
    if (!container) return;
    container->addChild(item, 0);
    item->setFrame(container->getLocalBounds());
    item->enter();
    logMessage(OF_NOTICE, "credits: item %zu (%s) shown", m_cursor, item->getName().c_str());
}

void LayoutCredits::enter() {
    Layout::enter();
    // Elements and credits are read only while their lists are empty, so a failed read is retried
    // on the next entry.
    if (m_elementTable.elements.empty()) readElements();
    m_container = findChild("stage", false);
    if (m_items.empty()) readCredits();
    // Every entry restarts at the first item.
    m_cursor = 0;
    if (Credits::Base* item = currentItem(); item && m_container) place(item);

    if (auto* button = dynamic_cast<YButton*>(findChild("feedback_please", true))) {
        button->setDelegate(this);
        // Without a support page the button would open nothing.
        Config* config = appConfig();
        button->setVisible(config && !config->getString(ConfigKey::support_url).empty());
    }
    if (auto* product = dynamic_cast<Label*>(findChild("product_id", true))) product->setText(false, m_productText);
    if (Widget* banners = findChild("game_banners", false)) {
        Config* config = appConfig();
        // Without a configuration the banners are shown.
        banners->setVisible(!config || config->getBool(ConfigKey::social_net_show_pellix_universe));
    }
}

void LayoutCredits::leave() {
    // Only an item still in a parent is left and detached; the items stay owned for the next
    // entry.
    if (Credits::Base* item = currentItem(); item && item->getParent()) {
        item->leave();
        item->detachFromParent();
    }
    Layout::leave();
}

void LayoutCredits::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    Credits::Base* current = currentItem();
    // Nothing advances until the current item reports that it has finished.
    if (!current || !m_container || !current->isFinished()) return;
    current->detachFromParent();
    // With four items the cursor runs 0, 1, 2, 3, 0. With one item it stays at 0, and that same
    // item is placed again.
    m_cursor = (m_cursor + 1) % m_items.size();
    Credits::Base* next = currentItem();
    place(next);
    // The old item leaves after the next one has entered. With a single item they are the same, so
    // it is only detached and entered again, without a leave.
    if (next != current) current->leave();
    next->didAppear();
    // The new item is also given this frame's time, so its timer starts counting at once.
    next->update(elapsedMs);
}

void LayoutCredits::buttonClicked(YButton* button) {
    if (!button || button->getName() != "feedback_please") return;
    ShopServices* shop = shopServices();
    Device* device = getDevice();
    Config* config = appConfig();
    if (!shop || !device || !config) return;
    const std::string support = config->getString(ConfigKey::support_url);
    if (support.empty()) {
        logMessage(OF_NOTICE, "credits: no support address is set; nothing opened");
        return;
    }
    Networking* networking = shop->getNetworking();
    // The networking base query follows a "?"; without networking the address ends in a bare "?".
    device->openURL(support + "?" + (networking ? networking->baseQuery() : std::string()));
}
