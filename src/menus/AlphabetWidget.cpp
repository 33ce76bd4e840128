/*
 * Rebuilds the alphabetical index and relays touches on its icons. rebuild collects the element
 * map and keys each element by its translated display name. When the language is lexical it groups
 * the elements by the alphabet's sort key. For each group it adds a header, a label on the
 * numbered index button and rows of ElementImage icons that wrap at the view's width. The icons
 * report touches here; they are passed on to touchDelegate with a scroll correction and can send
 * the choose command. The index buttons scroll the content to their header, found by its XML file.
 */
#include "menus/AlphabetWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "core/Command.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/OpenedElementsManager.h"
#include "media/ElementImagesManager2.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "ui/Label.h"
#include "utils/Geometry.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"
#include "widgets/ElementImage.h"
#include "widgets/WidgetServices.h"

namespace {

const char kRebuildEvent[] = "e_alphabet_rebuild";
const char kIndexSound[] = "select_alphabetical_tab";
const char kSlideSound[] = "encyclopedia_sorting_slide_";
// Z order given to every row, header and icon added to the content.
constexpr int kRowZ = 100;

// Orders display names by the language's alphabet. Two different names the
// alphabet calls equal (they share a ranked initial and the alphabet looks no
// further) both stay, in plain text order; only equal texts are one entry.
struct AlphabetOrder {
    const Alphabet* alphabet;
    bool operator()(const std::string& a, const std::string& b) const {
        // Without an alphabet the names keep plain byte order.
        if (!alphabet) return a < b;
        if (alphabet->compare(a, b)) return true;
        if (alphabet->compare(b, a)) return false;
        return a < b;
    }
};

using Members = std::map<std::string, Game::ElementInfo*, AlphabetOrder>;

// Looks only at direct children and returns the first Label among them.
Label* firstLabelOf(Widget* widget) {
    for (Widget* child : widget->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) return label;
    return nullptr;
}

// Steps by firstCharacter's length, so a stray byte counts as one character. For example, "é"
// followed by "a" counts 2.
size_t utf8Characters(const std::string& text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += AlphabetWidget::firstCharacter(text.substr(i)).size()) ++count;
    return count;
}

}  // namespace

// --- AlphabetLine ---

bool AlphabetLine::fitToChildren(bool visibleOnly) {
    (void)visibleOnly;
    // visibleOnly is ignored, so hidden children take room too. For example, children 40 wide by
    // 30 high and 50 wide by 35 high go to x 0 and x 40, and the frame becomes 90 by 35.
    float x = 0.0f;
    float height = 0.0f;
    for (Widget* child : getChildren()) {
        const ofRectangle local = child->getLocalBounds();
        child->setPosition(x, 0.0f);
        x += local.width;
        height = std::max(height, local.height);
    }
    setFrame(ofRectangle(0.0f, 0.0f, x, height));
    return true;
}

// --- AlphabetWidget ---

AlphabetWidget::~AlphabetWidget() { images.clear(); }

std::string AlphabetWidget::firstCharacter(const std::string& text) {
    if (text.empty()) return text;
    const auto lead = static_cast<unsigned char>(text[0]);
    // Five- and six-byte leads belong to no UTF-8 text any more: one byte.
    int length = utf8SequenceLength(lead);
    if (length > 4) length = 1;
    // A sequence cut short by the end of the text returns only the bytes present.
    return text.substr(0, std::min<size_t>(static_cast<size_t>(length), text.size()));
}

void AlphabetWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    ScrollView::loadFromXml(basePath, element);
    // Its elements drag out sideways onto a pane; up and down scrolls.
    setSidewaysDragsToChildren(true);
    // An absent attribute leaves the field as it was.
    if (const std::string* value = element->Attribute(std::string("header_class"))) headerClass = *value;
    if (const std::string* value = element->Attribute(std::string("header_xml")))
        headerFile = resolveRelativePath(basePath, *value);
    if (const std::string* value = element->Attribute(std::string("header_label"))) headerLabelName = *value;
    if (const std::string* value = element->Attribute(std::string("index_label_xml"))) indexLabelFile = *value;
    // Any "sound" attribute, whatever its value, selects the fixed index-tab sound.
    if (element->Attribute("sound")) indexSound = kIndexSound;
    const TiXmlElement* command = element->FirstChildElement("Command");
    // Without a Command child both are emptied, so chooseElement sends nothing.
    chooseCommand = command ? xmlGetString(command, "cmd", std::string()) : std::string();
    chooseHandler = command ? xmlGetString(command, "handler", std::string()) : std::string();
}

void AlphabetWidget::enter() {
    rebuild();
    ScrollView::enter();
}

// The items go before the base leave, which also empties images.
void AlphabetWidget::leave() {
    removeAllItems();
    ScrollView::leave();
}

void AlphabetWidget::removeAllItems() {
    // images is cleared before the base removes the rows that own its icons, so it never points at
    // deleted icons.
    images.clear();
    ScrollView::removeAllItems();
}

void AlphabetWidget::chooseElement(const std::string& name) {
    if (chooseCommand.empty()) return;
    dispatchCommand(getCommandHandlers(), Command(chooseCommand, {name}, chooseHandler));
}

Game::ElementRefMap AlphabetWidget::collectElements() {
    if (elementSource) return elementSource();
    GameFlow* flow = currentGameFlow();
    if (!flow) return {};
    // A current game's own opened elements take precedence over the flow-wide list.
    if (Game* game = flow->getGame(flow->getCurrentGameName())) return game->openedElements();
    return flow->openedElements().visibleMainElements();
}

bool AlphabetWidget::lexical() const {
    const Localization* texts = Localization::instance();
    // Without a Localization the index counts as lexical: headers and index labels are made.
    return texts ? texts->alphabet().isLexical() : true;
}

void AlphabetWidget::rebuild() {
    removeAllItems();
    // Every index child is hidden; setIndexLabel shows the buttons that get a group.
    if (indexWidget)
        for (Widget* child : indexWidget->getChildren()) child->setVisible(false);

    const Localization* texts = Localization::instance();
    const Alphabet* alphabet = texts ? &texts->alphabet() : nullptr;
    const bool byLetter = lexical();
    const AlphabetOrder order{alphabet};
    std::map<std::string, Members, AlphabetOrder> groups(order);
    std::map<std::string, std::string> letters;
    std::map<std::string, std::string> labels;

    for (const auto& entry : collectElements()) {
        // Sorted and grouped as it reads, without its break marks.
        const std::string display = texts ? stripBreakMarks(texts->getText(entry.first)) : entry.first;
        const std::string key = texts ? replaceLetters(texts->letters(), display) : display;
        // When not lexical, every element falls into the single group with an empty key.
        const std::string group = byLetter && alphabet ? alphabet->sortKey(key) : std::string();
        // Members::emplace keeps the first entry, so a second element with the same sort text is
        // dropped.
        groups.try_emplace(group, Members(order)).first->second.emplace(key, entry.second);

        const std::string first = firstCharacter(display);
        // The index label is the shared initial while all members start with the same character.
        // Otherwise it becomes the group key, e.g. members starting "a" and "A" get the group key.
        std::string& label = labels[group];
        if (label.empty())
            label = first;
        else if (label != first)
            label = group;
        // The header lists each distinct initial once, e.g. "A, Ä".
        std::string& header = letters[group];
        if (header.empty())
            header = first;
        else if (header.find(first) == std::string::npos)
            header += ", " + first;
    }

    int headers = 0;
    for (const auto& [group, members] : groups) {
        // createHeader fails only when not lexical, so index buttons are numbered 1, 2, … in group
        // order.
        if (createHeader(letters[group])) setIndexLabel(++headers, labels[group]);
        AlphabetLine* row = nullptr;
        for (const auto& member : members) {
            // When the icon does not fit, a new row is started below.
            if (row && addToRow(member.second, row)) continue;
            row = new AlphabetLine();
            row->owner = this;
            row->setOwned(true);
            m_content->addChild(row, kRowZ, false);
            // A fresh row is empty, so this call always succeeds.
            addToRow(member.second, row);
            row->enter();
        }
    }
    m_content->addChild(nullptr, 0, true);
}

bool AlphabetWidget::createHeader(const std::string& text) {
    if (!lexical()) return false;
    Widget* header = headerClass.empty() ? nullptr : FactoryRegistry::create<Widget>(headerClass);
    // An empty or unknown header_class falls back to a plain Widget.
    if (!header) header = new Widget();
    header->setOwned(true);
    if (!headerFile.empty()) {
        // buttonClicked later recognises headers by this same XML file.
        header->setXmlFile(headerFile);
        header->loadPendingXml();
    }
    // The label may be the header itself or a direct child with that name.
    Widget* labelWidget = header->getName() == headerLabelName ? header : header->findChild(headerLabelName, false);
    if (auto* label = dynamic_cast<Label*>(labelWidget)) label->setText(false, text);
    header->enter();
    m_content->addChild(header, kRowZ, false);
    return true;
}

void AlphabetWidget::setIndexLabel(int n, const std::string& text) {
    if (!lexical() || !indexWidget) return;
    if (auto* button = dynamic_cast<YButton*>(indexWidget->findChild(std::to_string(n), false))) {
        button->setClickSound(indexSound);
        button->setVisible(true);
        Label* label = firstLabelOf(button);
        if (!label) {
            label = new Label();
            label->setOwned(true);
            if (!indexLabelFile.empty()) {
                label->setXmlFile(indexLabelFile);
                label->loadPendingXml();
            }
            button->addChild(label, 0, true);
        }
        label->setText(false, text);
        return;
    }
    // No button for n means there are more groups than buttons. The last button's one-character
    // label gets "..", e.g. "Z" becomes "Z..", and later calls see three characters and leave it.
    YButton* last = nullptr;
    for (Widget* child : indexWidget->getChildren())
        if (auto* button = dynamic_cast<YButton*>(child)) last = button;
    Label* label = last ? firstLabelOf(last) : nullptr;
    if (label && utf8Characters(label->getText()) == 1) label->setText(false, label->getText() + "..");
}

float AlphabetWidget::standardIconWidth() const {
    WidgetServices* widgets = widgetServices();
    const ElementImagesManager2* manager = widgets ? widgets->getElementImagesManager() : nullptr;
    // 0 when no manager is reachable; addToRow then measures each icon itself.
    return manager ? manager->largestStateImage.x : 0.0f;
}

bool AlphabetWidget::addToRow(Game::ElementInfo* record, AlphabetLine* row) {
    float width = standardIconWidth();
    ElementImage* image = nullptr;
    if (width <= 0.0f) {
        // No element pictures known: the icon's own frame is the measure.
        image = new ElementImage(record, record ? record->name : std::string());
        width = image->getLocalBounds().width;
    }
    const bool empty = row->getChildren().empty();
    // The first icon of a row is always accepted, even when wider than the view. For example, with
    // a view 300 wide, a row 250 wide and an icon 60 wide, 310 exceeds 300, so the call returns
    // false.
    if (!empty && row->getLocalBounds().width + width > getLocalBounds().width) {
        delete image;
        return false;
    }
    if (!image) image = new ElementImage(record, record ? record->name : std::string());
    image->setDelegate(this);
    image->setOwned(true);
    // The row owns the icon; images only points at it for searches and draws.
    images.push_back(image);
    row->addChild(image, kRowZ, false);
    row->fitToChildren(false);
    return true;
}

void AlphabetWidget::refresh() {
    removeAllItems();
    // rebuild empties the items again itself, so the earlier removeAllItems only clears them
    // sooner.
    rebuild();
    fitToChildren(false);
    // For tests that drive the window: what the index holds now.
    logMessage(OF_VERBOSE, "Alphabet index: %zu elements", images.size());
    // Sent after the view is fitted, so listeners see the new size.
    sendEventByName(kRebuildEvent, this);
}

BaseElementImage* AlphabetWidget::findOverlappedImage(Widget* w, float* fraction) {
    if (!w) return nullptr;
    const ofRectangle local = w->getLocalBounds();
    // Straight into the content, whose origin moves as the list scrolls.
    const ofPoint inContent = Widget::mapPointToWidget(ofPoint(local.x, local.y, 0.0f), w, m_content.get());
    const ofRectangle dragged(inContent.x, inContent.y, local.width, local.height);
    BaseElementImage* winner = nullptr;
    float best = 0.0f;
    for (BaseElementImage* image : images) {
        if (!image->isVisible()) continue;
        const ofRectangle bounds = image->getLocalBounds();
        const ofPoint origin =
            Widget::mapPointToWidget(ofPoint(bounds.x, bounds.y, 0.0f), image, m_content.get());
        const ofRectangle overlap =
            intersectRects(dragged, ofRectangle(origin.x, origin.y, bounds.width, bounds.height));
        const float area = overlap.width * overlap.height;
        // Ties keep the icon that comes earlier in images.
        if (area > best) {
            best = area;
            winner = image;
        }
    }
    if (winner && fraction) {
        const ofRectangle own = winner->getLocalBounds();
        const float size = own.width * own.height;
        *fraction = size > 0.0f ? best / size : 0.0f;
    }
    return winner;
}

BaseElementImage* AlphabetWidget::randomImage() {
    if (images.empty()) return nullptr;
    const size_t count = images.size();
    // Scales rand15() evenly into 0 to count − 1; the min guards the last index.
    const size_t drawn = static_cast<size_t>(rand15()) * count / (static_cast<size_t>(RAND15_MAX) + 1);
    return images[std::min(drawn, count - 1)];
}

void AlphabetWidget::elementTouchBegan(BaseElementImage* image, const ofPoint& point) {
    if (!touchDelegate) return;
    // Stored only when a delegate exists, since only forwarded moves use it.
    touchStartContentY = m_content->getPosition().y;
    touchDelegate->elementTouchBegan(image, point);
}

void AlphabetWidget::elementTouchMoved(BaseElementImage* image, const ofPoint& point) {
    if (!touchDelegate) return;
    ofPoint corrected = point;
    // For example, a content y of −100 at the start and −160 now shifts the point up by 60.
    corrected.y -= touchStartContentY - m_content->getPosition().y;
    touchDelegate->elementTouchMoved(image, corrected);
}

void AlphabetWidget::elementTouchEnded(BaseElementImage* image, const ofPoint& point) {
    // The delegate may take the icon away (a refresh): its name is read first.
    const bool inside = image && image->getLocalBounds().inside(point);
    const std::string name = image ? image->getName() : std::string();
    if (touchDelegate) touchDelegate->elementTouchEnded(image, point);
    // Chosen after the delegate has run, using the name saved beforehand.
    if (inside) chooseElement(name);
}

void AlphabetWidget::buttonClicked(YButton* button) {
    if (!button) return;
    const std::string& name = button->getName();
    // Only all-digit names count, and "0" is rejected below, so only the index buttons scroll.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) return;
    const unsigned long k = std::strtoul(name.c_str(), nullptr, 10);
    if (k == 0) return;
    unsigned long seen = 0;
    for (Widget* child : m_content->getChildren()) {
        // Headers are the children loaded from headerFile; rows are skipped even if they share it.
        if (child->getXmlFile() != headerFile || dynamic_cast<AlphabetLine*>(child)) continue;
        // The k-th header scrolls into view; k beyond the last header does nothing.
        if (++seen < k) continue;
        scrollToChild(child);
        logMessage(OF_VERBOSE, "Alphabet index: glides to group %lu", k);
        SoundLoader* sounds = mediaSounds();
        if (sounds && sounds->soundsEnabled)
            sounds->playSound(kSlideSound + std::to_string(rand15() % 2));
        return;
    }
}
