// Every text the shipped layouts show, in every shipped language, laid out
// by the game's own word wrap and fonts at the size of the place that shows
// it: no word is cut where the wrap finds no blank and no "|" mark that
// fits, no label of a fixed size splits at a "|" a word it could hold whole
// (a label that grows with its text is a paragraph, hyphenated), and no line
// lies outside its label (below its height, unless the label grows with its
// text; wider than it, for a label that does not wrap). A button's caption
// keeps its words whole and lies on the face of the button's picture, clear
// of its rim; a label drawn over a framed tile picture keeps off its rim.
//
// The places: every label of every layout file (the aspect folder's and each
// language's own) with the text its layout names or the property it reads;
// the labels the screens fill from code with names of the world, templates
// that take a name, the quests' status lines, achievements, quotes,
// tutorial lines, credits and the shop rows' amounts
// (kFilledLabels, with every such text); the element tiles' captions with
// every element name, in their boxes and, as the tiles draw them at every
// size a screen gives them, on their cards; the group tiles' name bands with
// every group name at every size a screen gives the tiles. Texts, names and
// layouts are read from the shipped data; nothing is listed here but which
// label shows what. In all of these places the letters are drawn tall
// enough to read in the smallest window (kLeastCapitalHeight).
//
// The tutorials' tips are checked where the tutorials place them on the
// shipped screens, in each language and window size: their texts whole,
// text and arrow inside the design area however far the arrow sways, the
// text off what the arrow points at, and neither on another toolbar button.
// A failure names the file, the widget, the language and the text.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/ApplicationEnvironment.h"
#include "app/PKCloudSyncProgressLabel.h"
#include "app/ShellCreators.h"
#include "app/pkTutorial.h"
#include "app/PaneGroups.h"
#include "app/ShippedScreensWorld.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameList.h"
#include "game/LogicEpisode.h"
#include "game/ReactionInfo.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofImage.h"
#include "kit/ofFontCharacterSet.h"
#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/Localization.h"
#include "media/ScalingFont.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "media/TextLayout.h"
#include "menus/GalleryWidget.h"
#include "menus/LayoutEncyclopedia.h"
#include "menus/LayoutPinCode.h"
#include "menus/TeaserWidgets.h"
#include "menus/TutorialArrow.h"
#include "menus/TutorialCreateLava.h"
#include "menus/TurorialMng.h"
#include "menus/TutorialPopup.h"
#include "modes/PlanetTutorials.h"
#include "modes/slot/SMRules.h"
#include "modes/slot/SlotMachine.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "core/GlobalConstants.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Label.h"
#include "ui/WidgetXml.h"
#include "ui/YButton.h"
#include "ui/YImageScale9.h"
#include "utils/AffineTransform.h"
#include "utils/Geometry.h"
#include "utils/CSVParser.h"
#include "utils/Placeholders.h"
#include "utils/Utf8.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"
#include "widgets/GroupImagesManager.h"

namespace fs = std::filesystem;

namespace {

// The keys that start-up enters (the teaser's widgets, the edition's): the
// layouts make them as the game does.
const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

const std::string kRoot = PK_DATA_DIR;
const std::string kAspect = kRoot + "/aspect/1024x768/";

// --- What a text does in a place ---

struct Fit {
    int forced = 0;   // lines cut inside a word
    int widest = 0;   // the widest line, design units
    int height = 0;   // all lines
    std::string wrapped;
    std::string splitWord;  // a word split at a "|" though it would fit a line whole
    int wholeHeight = 0;    // the lines with every such word kept whole
    int lineHeight = 0;     // one line
};

// The text with the "|" marks taken out of the words that fit a line of
// that width whole (of all of them, or only of the one counted `only`): such
// a word need never be split, it can go to the next line instead. `count`
// gets how many there are.
std::string withFittingWordsWhole(const ScalingFont& font, const std::string& text, int width, int only = -1,
                                  int* count = nullptr, std::string* word = nullptr) {
    std::string out;
    int fitting = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" _\n", start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        if (piece.find('|') != std::string::npos) {
            int forced = 0;
            const std::string whole = stripBreakMarks(piece);
            if (TextLayout::wrapText(whole, font, width, 0, nullptr, nullptr, &forced) == whole && forced == 0) {
                if (only < 0 || only == fitting) {
                    piece = whole;
                    if (word) *word = whole;
                }
                ++fitting;
            }
        }
        out += piece;
        if (end < text.size()) out += text[end];
        start = end + 1;
    }
    if (count) *count = fitting;
    return out;
}

// `splits`: whether a word split though it fits a line whole is looked for.
Fit layOut(const ScalingFont& font, const std::string& text, float width, int lineHeight, bool wrap,
           bool splits = true) {
    Fit fit;
    fit.lineHeight = lineHeight != 0 ? lineHeight : static_cast<int>(font.getLineHeight());
    if (!wrap || width <= 0.0f) {
        // Shown as it is: its marks vanish, its own line breaks stay.
        fit.wrapped = stripBreakMarks(text);
        std::vector<TextMark> marks;
        const std::string plain = TextLayout::parseColorMarkup(fit.wrapped, marks);
        size_t start = 0;
        int lines = 0;
        while (start <= plain.size()) {
            size_t end = plain.find('\n', start);
            if (end == std::string::npos) end = plain.size();
            fit.widest = std::max(fit.widest, static_cast<int>(font.stringWidth(plain.substr(start, end - start), true)));
            ++lines;
            start = end + 1;
        }
        fit.height = lines * (lineHeight != 0 ? lineHeight : static_cast<int>(font.getLineHeight()));
        return fit;
    }
    fit.wrapped = TextLayout::wrapText(text, font, static_cast<int>(width), lineHeight, &fit.widest, &fit.height,
                                       &fit.forced);
    // The wrap takes the last mark that fits, even in a word that would fit
    // the next line whole.
    if (!splits) return fit;
    const int w = static_cast<int>(width);
    int fitting = 0;
    const std::string whole = withFittingWordsWhole(font, text, w, -1, &fitting);
    if (fitting == 0 || TextLayout::wrapText(whole, font, w, lineHeight, nullptr, &fit.wholeHeight) == fit.wrapped)
        return fit;
    for (int i = 0; i < fitting && fit.splitWord.empty(); ++i) {
        std::string word;
        if (TextLayout::wrapText(withFittingWordsWhole(font, text, w, i, nullptr, &word), font, w, lineHeight) !=
            fit.wrapped)
            fit.splitWord = word;
    }
    return fit;
}

// What is wrong with the text in a place of that size ("" when nothing):
// a height of 0 grows with the text, a width of 0 takes the text's.
std::string faults(const Fit& fit, float width, float height, bool wrap) {
    std::string found;
    if (fit.forced > 0) found += " a word is cut where no break fits;";
    // A label of a fixed height that holds the text with the word whole has
    // no use for the hyphen, which only breaks the word it names. One that
    // grows with its text shows a paragraph, where the wrap's hyphens keep
    // the lines full.
    if (!fit.splitWord.empty() && height > 0.0f && static_cast<float>(fit.wholeHeight) <= height)
        found += " \"" + fit.splitWord + "\" is split though it fits a line whole and the label holds it so;";
    if (!wrap && width > 0.0f && static_cast<float>(fit.widest) > width)
        found += " the line is " + std::to_string(fit.widest) + " wide in " + std::to_string(int(width)) + ";";
    if (height > 0.0f && static_cast<float>(fit.height) > height)
        found += " the lines are " + std::to_string(fit.height) + " high in " + std::to_string(int(height)) + ";";
    return found;
}

std::string shown(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\n') c = '/';
    return "\"" + out + "\"";
}

// --- The shipped data in one language, as the game sets it up ---

class ShippedTexts {
public:
    ShippedTexts() : environment(kRoot, "1024x768"), texts(kRoot + "/localization", "EN") {
        auto fonts = std::make_unique<FontManager>(kRoot);
        fonts->load("resolution/1024x768/fontconfig.xml");
        m_fonts = fonts.get();
        environment.application.setFontManager(std::move(fonts));
        Localization::setInstance(&texts);
        environment.application.getElementImagesManager()->load("elements/elements.xml", &environment.images());
        loadGroupImages(*environment.application.getGroupImagesManager(), &environment.images());
    }
    ~ShippedTexts() {
        Localization::setInstance(nullptr);
        ofFontCharacterSet::setShared(nullptr);
    }
    ShippedTexts(const ShippedTexts&) = delete;
    ShippedTexts& operator=(const ShippedTexts&) = delete;

    // Every language, with its glyphs drawn at each scale the shipped window
    // sizes give them (the smallest window, on a 1024x600 screen, 1024x768,
    // 1366x768 and 1920x1080): a glyph's width differs a little from one
    // scale to the other.
    std::vector<std::pair<std::string, float>> settings() {
        std::set<float> scales;
        for (const auto& [width, height] : kWindowSizes)
            scales.insert(FontManager::fontScaleForViewScale(std::min(width / 1024.0f, height / 768.0f)));
        std::vector<std::pair<std::string, float>> out;
        for (const std::string& code : texts.getLanguages())
            for (const float scale : scales) out.emplace_back(code, scale);
        return out;
    }
    static constexpr std::pair<float, float> kWindowSizes[] = {{922, 518}, {1024, 768}, {1366, 768}, {1920, 1080}};

    // The language's texts, and its fonts over a glyph set of every
    // character its texts and quotes use (as the game collects them).
    void setLanguage(const std::string& code, float fontScale = 1.0f) {
        // "H": the capital the letters' height is measured on.
        std::set<std::string> characters{"H"};
        texts.setLanguage(code, characters);
        for (const char* file : {"/quotes.txt", "/messages.txt"}) {
            for (const auto& row : csvRows(texts.currentLanguageFolder() + file))
                for (const std::string& cell : row) addCharacters(cell, characters);
        }
        ofFontCharacterSet::setShared(std::make_shared<const ofFontCharacterSet>(joinCharacterSet(characters)));
        m_fonts->setFontScale(fontScale);
        m_fonts->setLanguage(code, {});
        language = fontScale == 1.0f ? code : code + " glyphs x" + std::to_string(int(fontScale));
    }

    ScalingFont* font(const std::string& name) const { return m_fonts->getFont(name); }
    std::string text(const std::string& key) const { return texts.getText(key); }

    static void addCharacters(const std::string& text, std::set<std::string>& characters) {
        for (size_t i = 0; i < text.size();) {
            const size_t start = i;
            utf8Next(text, i);
            characters.insert(text.substr(start, i - start));
        }
    }
    static std::vector<std::vector<std::string>> csvRows(const std::string& path) {
        CSVParser parser;
        parser.parseFile(path);
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; !parser.cell(row, 0).empty(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < 4; ++column) cells.push_back(parser.cell(row, column));
            rows.push_back(cells);
        }
        return rows;
    }

    ScopedRecordingBackend backend;
    ApplicationEnvironment environment;
    // Mutable: asking its folder is not const.
    mutable Localization texts;
    std::string language;

private:
    FontManager* m_fonts = nullptr;
};

// Keys of a string table file of the language.
std::vector<std::string> tableKeys(const std::string& path) {
    std::vector<std::string> keys;
    TiXmlDocument document;
    if (!xmlLoadFile(&document, path) || !document.RootElement()) return keys;
    for (const TiXmlElement* s = document.RootElement()->FirstChildElement("String"); s;
         s = s->NextSiblingElement("String"))
        keys.push_back(xmlGetString(s, "name", std::string()));
    return keys;
}

// The world's names, read from the shipped games: element ids and group ids.
struct WorldNames {
    std::set<std::string> elements;
    std::set<std::string> groups;
    std::vector<std::string> episodes;  // title keys
    std::set<std::string> questStatuses;  // text keys the quests' "set_status" commands name
};

WorldNames worldNames() {
    WorldNames names;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot + "/data/games")) {
        if (entry.path().filename() != "elements.xml") continue;
        TiXmlDocument document;
        if (!xmlLoadFile(&document, entry.path().string()) || !document.RootElement()) continue;
        for (const TiXmlElement* e = document.RootElement()->FirstChildElement("Element"); e;
             e = e->NextSiblingElement("Element")) {
            if (e->GetText()) names.elements.insert(e->GetText());
            names.groups.insert(xmlGetString(e, "group", std::string()));
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(kRoot + "/data/games")) {
        if (entry.path().filename() != "episode.xml") continue;
        TiXmlDocument document;
        const TiXmlElement* root = xmlLoadFile(&document, entry.path().string()) ? document.RootElement() : nullptr;
        const TiXmlElement* type = root ? root->FirstChildElement("GameType") : nullptr;
        const TiXmlElement* actions = root ? root->FirstChildElement("Actions") : nullptr;
        if (!type || !type->GetText() || std::string(type->GetText()) != "quest" || !actions) continue;
        for (const TiXmlElement* condition = actions->FirstChildElement("Condition"); condition;
             condition = condition->NextSiblingElement("Condition"))
            for (const TiXmlElement* action = condition->FirstChildElement("Action"); action;
                 action = action->NextSiblingElement("Action"))
                if (xmlGetString(action, "cmd", std::string()) == "set_status")
                    names.questStatuses.insert(xmlGetString(action, "param", std::string()));
    }
    for (const std::string& key : tableKeys(kRoot + "/localization/EN/episodes.xml"))
        if (key.compare(0, 13, "EPISODE_NAME_") == 0) names.episodes.push_back(key);
    return names;
}

// --- The layouts ---

// Every layout file a language shows: the aspect folder's and the
// language's own (boxes and teaser scripts), with its root widget's key.
std::vector<std::string> layoutFiles(const std::string& language) {
    std::vector<std::string> files;
    for (const std::string& folder : {kAspect, kRoot + "/localization/" + language})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".xml") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string shortName(const std::string& file) { return fs::relative(file, kRoot).string(); }

// The file read into a widget tree made by the game's own factory keys, or
// null when its root is no widget (an animation, a string table).
std::unique_ptr<Widget> loadTree(const std::string& file) {
    const TiXmlElement* root = getXmlDocument(file)->RootElement();
    if (!root) return nullptr;
    std::unique_ptr<Widget> tree(createWidgetByName(root->ValueStr()));
    if (!tree) return nullptr;
    const bool inAspect = file.compare(0, kAspect.size(), kAspect) == 0;
    tree->loadFromXml(inAspect ? file.substr(kAspect.size()) : file, root);
    return tree;
}

void forEachLabel(Widget* widget, const std::function<void(Label&)>& visit) {
    if (auto* label = dynamic_cast<Label*>(widget)) visit(*label);
    for (Widget* child : widget->getChildren()) forEachLabel(child, visit);
}

// The widget's path below the file's root, for the messages.
std::string pathIn(const Widget& widget) {
    std::string path;
    for (const Widget* w = &widget; w && w->getParent(); w = w->getParent())
        path = "/" + w->getName() + path;
    return path.empty() ? "/" : path;
}

// A text shown in a label: what it is called in the message, and the text.
struct Shown {
    std::string what;
    std::string text;
};

// Placeholders the game fills with numbers and durations, filled with a
// wide number for the check.
std::string withNumbers(const std::string& text) {
    static const std::regex placeholder(R"(%[0-9]*[sd]|\{[0-9a-z]+\})");
    return std::regex_replace(text, placeholder, "9999");
}

// Checks one label with each text; every fault is one failure.
void checkLabel(const ShippedTexts& shipped, const std::string& file, Label& label, const std::vector<Shown>& texts) {
    ScalingFont* font = shipped.font(label.getFontName());
    if (!font) return;
    const ofRectangle frame = label.getFrame();
    for (const Shown& item : texts) {
        if (item.text.empty()) continue;
        const Fit fit = layOut(*font, item.text, frame.width, label.getLineHeight(), !label.isNoFormat());
        const std::string found = faults(fit, frame.width, frame.height, !label.isNoFormat());
        EXPECT_EQ(found, "") << shortName(file) << " " << pathIn(label) << " [" << shipped.language << "] "
                             << item.what << " " << shown(item.text) << " lays out as " << shown(fit.wrapped)
                             << " at " << frame.width << "x" << frame.height << " in \"" << label.getFontName()
                             << "\"";
    }
}

// --- Labels the screens fill from code ---

enum class Source {
    ElementNames,       // the name of any element
    ElementTexts,       // the description of any element
    GroupNames,         // the name of any group
    EpisodeTitles,      // the title of any episode
    ElementTemplate,    // the template `key` with any element name
    EpisodeTemplate,    // the template `key` with any episode title
    AchievementNames,   // the name of any achievement
    AchievementTexts,   // the description of any achievement
    QuoteTexts,         // the line of any quote of the result screen
    QuoteAuthors,       // its author
    TutorialLines,      // any line of the tutorials' arrows
    BoxCaptions,        // any caption the program gives a box's button
    ShopQuantities,     // what a shop row's badge says of the amount it sells
    QuestStatuses,      // any status line a quest episode sets
};

// Which labels show what: `file` is a layout file under the aspect folder,
// or a folder there ending in "/" for every file in it; `label` the end of
// the label's path below the file's root.
struct FilledLabel {
    const char* file;
    const char* label;
    Source source;
    const char* key;  // the template of the *Template sources
};

const FilledLabel kFilledLabels[] = {
    {"reaction_result_landscape.xml", "/title_element", Source::ElementNames, ""},
    {"reaction_result.xml", "/title_element", Source::ElementNames, ""},
    {"hint1.xml", "/whatif", Source::ElementTemplate, "HINT1_WHATIF"},
    {"status_bar/status_bar.xml", "/goal/text", Source::ElementTemplate, "PUZ_TARGET_MSG"},
    {"status_bar/status_bar.xml", "/goal/text", Source::ElementTemplate, "PUZZLE_WIN_TITLE"},
    {"message_box/message_box.xml", "/message", Source::ElementTemplate, "MESSAGEBOX_GHOST_ELEMENT_BUY"},
    {"message_box/message_box.xml", "/message", Source::EpisodeTemplate, "SWITCHED_TO_EPISODE"},
    {"message_box/message_box_mission.xml", "/title", Source::ElementTemplate, "MISSION_ELEMENT_NAME"},
    {"message_box/message_box_mission.xml", "/message", Source::ElementTemplate, "MISSION_ELEMENT_DESC"},
    {"message_box/message_box_mission_congratulation.xml", "/message", Source::ElementTemplate,
     "MISSION_ELEMENT_CONGRATULATION"},
    {"notification/notification.xml", "/msg", Source::EpisodeTemplate, "NOTIFICATION_EPISODE_UNLOCKED"},
    {"achievements.xml", "/atext_name", Source::AchievementNames, ""},
    {"achievements.xml", "/atext", Source::AchievementTexts, ""},
    {"message_box/message_box_achievement.xml", "/caption", Source::AchievementNames, ""},
    {"message_box/message_box_achievement.xml", "/desc", Source::AchievementTexts, ""},
    {"reaction_result_landscape.xml", "/quote_text", Source::QuoteTexts, ""},
    {"reaction_result_landscape.xml", "/quote_author", Source::QuoteAuthors, ""},
    {"reaction_result.xml", "/quote_text", Source::QuoteTexts, ""},
    {"reaction_result.xml", "/quote_author", Source::QuoteAuthors, ""},
    {"encyclopedia/encyclopedia_description.xml", "/text", Source::ElementTexts, ""},
    {"encyclopedia/encyclopedia_quote.xml", "/quote", Source::QuoteTexts, ""},
    {"encyclopedia/encyclopedia_quote.xml", "/author", Source::QuoteAuthors, ""},
    {"status_bar/status_bar.xml", "/quest_end/text", Source::QuestStatuses, ""},
    {"tutorial/", "/text", Source::TutorialLines, ""},
    {"message_box/", "/left_text", Source::BoxCaptions, ""},
    {"message_box/", "/middle_text", Source::BoxCaptions, ""},
    {"message_box/", "/right_text", Source::BoxCaptions, ""},
    {"shop/item_row.xml", "/qty", Source::ShopQuantities, ""},
};

// The captions the program gives the buttons of its boxes.
const char* const kBoxCaptions[] = {"MESSAGEBOX_YES", "MESSAGEBOX_NO", "MESSAGEBOX_CANCEL", "MESSAGEBOX_CONTINUE",
                                    "DISMISS", "CONTINUE", "SHOP_SCR_BUY", "MESSAGEBOX_RESTORE_INAPPS_OK",
                                    "MESSAGEBOX_RESTORE_INAPPS_CANCEL", "AVOID_INAPPS_ENABLE"};

// The tutorials' arrows take their lines from these keys.
const char* const kTutorialPrefixes[] = {"TUTORIAL_", "TUT_", "HINT_DLG_"};

// Every shop row of the layouts, as its badge words the amount of its good:
// the row's "qty", else the catalogue's amount, with the row's "qty_text".
std::vector<Shown> shopQuantities(const ShippedTexts& shipped) {
    std::map<std::string, std::string> amounts;
    TiXmlDocument catalogue;
    if (xmlLoadFile(&catalogue, kRoot + "/shop/commodities.xml") && catalogue.RootElement())
        for (const TiXmlElement* good = catalogue.RootElement()->FirstChildElement("Commodity"); good;
             good = good->NextSiblingElement("Commodity"))
            amounts[xmlGetString(good, "name", std::string())] = xmlGetString(good, "amount", std::string());
    std::vector<Shown> out;
    std::function<void(const TiXmlElement&)> walk = [&](const TiXmlElement& element) {
        if (element.ValueStr() == "ShopItem") {
            const std::string good = xmlGetString(&element, "commodity", std::string());
            const std::string amount = xmlGetString(&element, "qty", amounts[good]);
            const std::string key = xmlGetString(&element, "qty_text", std::string());
            const std::string format = key.empty() ? std::string() : shipped.text(key);
            if (!amount.empty() && amount != "0")
                out.push_back({"the amount of " + good,
                               format.empty() ? "+" + amount : formatPrintfPlaceholders(format, {amount})});
        }
        for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
            walk(*child);
    };
    for (const auto& entry : fs::recursive_directory_iterator(kAspect)) {
        TiXmlDocument document;
        if (entry.path().extension() == ".xml" && xmlLoadFile(&document, entry.path().string()) &&
            document.RootElement())
            walk(*document.RootElement());
    }
    return out;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Every text of a source in the current language.
std::vector<Shown> textsOf(const ShippedTexts& shipped, const WorldNames& world, const FilledLabel& filled) {
    std::vector<Shown> out;
    const auto named = [&](const std::set<std::string>& ids, const char* what) {
        for (const std::string& id : ids) out.push_back({std::string(what) + " " + id, shipped.text(id)});
    };
    const auto filledWith = [&](const std::vector<std::string>& keys, const char* what) {
        const std::string format = shipped.text(filled.key);
        for (const std::string& key : keys)
            out.push_back({std::string(filled.key) + " with " + what + " " + key,
                           formatPrintfPlaceholders(format, {shipped.text(key)})});
    };
    const auto achievementTexts = [&](const char* attribute) {
        TiXmlDocument document;
        if (!xmlLoadFile(&document, kRoot + "/data/achievements.xml") || !document.RootElement()) return;
        for (const TiXmlElement* a = document.RootElement()->FirstChildElement("Achievement"); a;
             a = a->NextSiblingElement("Achievement")) {
            const std::string key = xmlGetString(a, attribute, std::string());
            out.push_back({"achievement " + key, shipped.text(key)});
        }
    };
    const auto quotes = [&](int textColumn) {
        const std::string folder = shipped.texts.currentLanguageFolder();
        for (const auto& row : ShippedTexts::csvRows(folder + "/quotes.txt"))
            out.push_back({"quote of " + row[0], row[size_t(textColumn)]});
        for (const auto& row : ShippedTexts::csvRows(folder + "/messages.txt"))
            out.push_back({"quote of " + row[0] + " + " + row[1], row[size_t(textColumn) + 1]});
    };
    switch (filled.source) {
    case Source::ElementNames:
        named(world.elements, "element");
        break;
    case Source::ElementTexts:
        for (const std::string& id : world.elements)
            out.push_back({"description of " + id, shipped.text(id + LayoutEncyclopedia::kDescriptionSuffix)});
        break;
    case Source::GroupNames:
        named(world.groups, "group");
        break;
    case Source::EpisodeTitles:
        for (const std::string& key : world.episodes) out.push_back({key, shipped.text(key)});
        break;
    case Source::ElementTemplate:
        filledWith(std::vector<std::string>(world.elements.begin(), world.elements.end()), "element");
        break;
    case Source::EpisodeTemplate:
        filledWith(world.episodes, "the title");
        break;
    case Source::AchievementNames:
        achievementTexts("name");
        break;
    case Source::AchievementTexts:
        achievementTexts("desc");
        break;
    case Source::QuoteTexts:
        quotes(1);
        break;
    case Source::QuoteAuthors:
        quotes(2);
        break;
    case Source::TutorialLines:
        for (const auto& entry : fs::directory_iterator(shipped.texts.currentLanguageFolder()))
            for (const std::string& key : tableKeys(entry.path().string()))
                for (const char* prefix : kTutorialPrefixes)
                    if (startsWith(key, prefix)) out.push_back({key, shipped.text(key)});
        break;
    case Source::BoxCaptions:
        for (const char* key : kBoxCaptions) out.push_back({key, shipped.text(key)});
        break;
    case Source::ShopQuantities:
        out = shopQuantities(shipped);
        break;
    case Source::QuestStatuses:
        for (const std::string& key : world.questStatuses) out.push_back({key, shipped.text(key)});
        break;
    }
    return out;
}

// The credits' stage files and the names each fills into its labels
// "name1", "name2", ...: label name -> text key, by the stage's file.
std::map<std::string, std::map<std::string, std::string>> creditNames() {
    std::map<std::string, std::map<std::string, std::string>> stages;
    TiXmlDocument document;
    if (!xmlLoadFile(&document, kRoot + "/credits/credits.xml") || !document.RootElement()) return stages;
    for (const TiXmlElement* credit = document.RootElement()->FirstChildElement("Credit"); credit;
         credit = credit->NextSiblingElement("Credit")) {
        auto& labels = stages[xmlGetString(credit, "xml", std::string())];
        int n = 0;
        for (const TiXmlElement* name = credit->FirstChildElement("Name"); name; name = name->NextSiblingElement("Name"))
            labels["name" + std::to_string(++n)] = xmlGetString(name, "value", std::string());
    }
    return stages;
}

// The texts a label of a layout file shows by itself: its text key (with
// numbers where the game fills them), or the key a "$name" property names.
std::vector<Shown> ownTexts(const ShippedTexts& shipped, Label& label) {
    if (label.getText().empty()) return {};
    if (dynamic_cast<PropertyLabel*>(&label) && label.getText()[0] == '$') {
        // A property the layout itself holds; one the screen sets is listed
        // among the filled labels.
        const std::string key = label.findProperty(label.getText().substr(1));
        if (key.empty()) return {};
        return {{key, withNumbers(shipped.text(key))}};
    }
    if (!label.isLocalised()) return {{"text", label.getText()}};
    const std::string text = shipped.texts.getText(label.getText(), label.isEmptyWhenMissing());
    return {{label.getText(), withNumbers(text)}};
}

// Calls `visit` with every label of every layout file the language shows
// and every text the label shows there: its own, a teaser stage's line, a
// credit's name, and what the screens fill in.
void forEachShownLabel(const ShippedTexts& shipped, const WorldNames& world, const std::string& language,
                       const std::function<void(const std::string&, Label&, const std::vector<Shown>&)>& visit) {
    static const auto credits = creditNames();
    EXPECT_FALSE(credits.empty());
    for (const std::string& file : layoutFiles(language)) {
        std::unique_ptr<Widget> tree = loadTree(file);
        if (!tree) continue;
        // The teaser's caption shows each stage's line in turn.
        std::vector<Shown> stages;
        const TiXmlElement* root = getXmlDocument(file)->RootElement();
        for (const TiXmlElement* stage = root->FirstChildElement("Stage"); stage;
             stage = stage->NextSiblingElement("Stage"))
            if (const char* key = stage->Attribute("text")) stages.push_back({key, shipped.text(key)});
        const std::string relative = startsWith(file, kAspect) ? file.substr(kAspect.size()) : std::string();
        forEachLabel(tree.get(), [&](Label& label) {
            std::vector<Shown> texts = ownTexts(shipped, label);
            if (dynamic_cast<TeaserCaption*>(&label)) texts.insert(texts.end(), stages.begin(), stages.end());
            const auto stage = credits.find(relative);
            if (stage != credits.end()) {
                const auto name = stage->second.find(label.getName());
                if (name != stage->second.end()) texts.push_back({name->second, shipped.text(name->second)});
            }
            for (const FilledLabel& filled : kFilledLabels) {
                const std::string place = filled.file;
                const bool inFile = endsWith(place, "/") ? startsWith(relative, place) : relative == place;
                if (!inFile || !endsWith(pathIn(label), filled.label)) continue;
                const std::vector<Shown> more = textsOf(shipped, world, filled);
                texts.insert(texts.end(), more.begin(), more.end());
            }
            visit(file, label, texts);
        });
    }
}

class ShippedTextFit : public testing::Test {
protected:
    ShippedTexts shipped;
    WorldNames world = worldNames();
};

}  // namespace

TEST_F(ShippedTextFit, EveryLabelOfEveryLayoutFitsTheTextsItShows) {
    size_t labels = 0;
    for (const auto& [language, scale] : shipped.settings()) {
        shipped.setLanguage(language, scale);
        forEachShownLabel(shipped, world, language,
                          [&](const std::string& file, Label& label, const std::vector<Shown>& texts) {
                              ++labels;
                              checkLabel(shipped, file, label, texts);
                          });
    }
    EXPECT_GT(labels, 500u) << "the layouts were not read";
}

TEST_F(ShippedTextFit, EveryFilledLabelIsInItsLayout) {
    shipped.setLanguage("EN");
    for (const FilledLabel& filled : kFilledLabels) {
        size_t found = 0;
        for (const std::string& file : layoutFiles("EN")) {
            if (!startsWith(file, kAspect)) continue;
            const std::string relative = file.substr(kAspect.size());
            const std::string place = filled.file;
            if (endsWith(place, "/") ? !startsWith(relative, place) : relative != place) continue;
            std::unique_ptr<Widget> tree = loadTree(file);
            if (tree)
                forEachLabel(tree.get(), [&](Label& label) { found += endsWith(pathIn(label), filled.label); });
        }
        EXPECT_GT(found, 0u) << filled.file << " has no label " << filled.label;
        EXPECT_FALSE(textsOf(shipped, world, filled).empty()) << filled.file << " " << filled.label;
    }
}

TEST_F(ShippedTextFit, EveryElementNameFitsTheCaptionOfItsTile) {
    std::set<std::string> names = world.elements;
    // The PIN screen's pictures are elements of their own.
    for (const char* digit : LayoutPinCode::kDigitElements) names.insert(digit);
    for (const auto& [language, scale] : shipped.settings()) {
        shipped.setLanguage(language, scale);
        for (const std::string& name : names) {
            ElementImage tile(name);
            ScalingFont* font = tile.captionLevelFont();
            ASSERT_NE(font, nullptr);
            const ofRectangle box = tile.getCaptionRect();
            const float pictureBottom = tile.getPictureOffset().y + tile.getPictureLayer().rect.height;
            if (name == *names.begin()) {
                EXPECT_GE(box.y, pictureBottom) << "element tile " << name << ": the caption starts at " << box.y
                                                << ", under the picture, which ends at " << pictureBottom;
            }
            // The tiles choose their caption font by height alone; the names
            // they split are the world's and not looked for here.
            const Fit fit = layOut(*font, tile.getCaptionText(), box.width, 0, true, false);
            EXPECT_EQ(faults(fit, box.width, box.height, true), "")
                << "element tile [" << shipped.language << "] " << name << " " << shown(tile.getCaptionText())
                << " lays out as " << shown(fit.wrapped) << " at " << box.width << "x" << box.height
                << " in caption font " << tile.getCaptionFontLevel();
        }
    }
}

// Where the screens show element tiles with their captions: a widget of a
// shipped layout, and the frame a tile takes there: its card's own shape
// fitted inside the widget, or the tile's own size where the widget only
// holds it.
struct ElementTilePlace {
    const char* file;
    const char* widget;  // the end of its path of names below the file's root
    bool ownSize;
};
const ElementTilePlace kElementTilePlaces[] = {
    {"landscape/game_page.xml", "/elements_placeholder/0", true},  // the panes' slots
    {"alphabet/search_page.xml", "/search", true},                 // the A-Z lists
    {"encyclopedia/encyclopedia_header.xml", "/element_placeholder", true},
    {"reaction_result_landscape.xml", "/elements", false},
    {"reaction_result.xml", "/elements", false},
    {"reaction_log/reaction_item.xml", "/1", false},  // the log's rows
    {"slot_machine.xml", "/field/0_0", false},
};

// The frame of the layout's widget whose path of names ends in `end`.
ofRectangle layoutWidgetFrame(const std::string& file, const std::string& end) {
    ofRectangle found;
    std::function<bool(const TiXmlElement*, const std::string&)> walk = [&](const TiXmlElement* element,
                                                                           const std::string& path) {
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const std::string here = path + "/" + xmlGetString(child, "name", std::string());
            if (endsWith(here, end)) {
                found = ofRectangle(0.0f, 0.0f, xmlGetFloat(child, "width", 0.0f), xmlGetFloat(child, "height", 0.0f));
                return true;
            }
            if (walk(child, here)) return true;
        }
        return false;
    };
    if (const TiXmlElement* root = getXmlDocument(kAspect + file)->RootElement()) walk(root, "");
    return found;
}

// A frame picture of the element tiles, read from its sheet by the image
// decoder: one pixel to one unit of the tile at its own size.
struct TileFramePicture {
    std::string name;
    std::unique_ptr<ofImage> sheet;
    ofRectangle region;

    // Whether the unit square at (x, y) of the tile lies on the card's pale
    // face, off its border and off the shadow around it.
    bool onFace(int x, int y) const {
        if (x < 0 || y < 0 || x >= int(region.width) || y >= int(region.height)) return false;
        const uint8_t* p = sheet->getPixels() + (size_t(region.y + y) * sheet->getPixelWidth() + size_t(region.x + x)) *
                                                    (sheet->getBitsPerPixel() / 8);
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2] >= 200.0f;
    }
};

// The frame pictures of the states that show a caption, each read from the
// sheet the element picture description puts its region on.
std::vector<TileFramePicture> captionedTileFrames(const ElementImagesManager2& manager) {
    std::vector<TileFramePicture> frames;
    const std::string folder = kRoot + "/resolution/1024x768/";
    TiXmlDocument description;
    if (!xmlLoadFile(&description, folder + "elements/elements.xml") || !description.RootElement()) return frames;
    const TiXmlElement* regions = description.RootElement()->NextSiblingElement("Regions");
    for (const int32_t state : {kStateSolid, kStateNoPair, kStateFinal, kStateGhost}) {
        const auto record = manager.stateImages().find(state);
        if (record == manager.stateImages().end()) continue;
        for (const TiXmlElement* region = regions ? regions->FirstChildElement("Region") : nullptr; region;
             region = region->NextSiblingElement("Region")) {
            if (xmlGetString(region, "name", std::string()) != record->second.path) continue;
            TileFramePicture frame{record->second.path, std::make_unique<ofImage>(), record->second.rect};
            const std::string sheet = folder + "elements/" + xmlGetString(region, "path", std::string());
            if (frame.sheet->decode(sheet) != ofImage::kLoaded || frame.sheet->getBitsPerPixel() < 24 ||
                xmlGetFloat(region, "x", -1.0f) != frame.region.x || xmlGetFloat(region, "y", -1.0f) != frame.region.y)
                continue;
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

// The ink of each glyph the font drew among the backend's commands (its
// drawn cell less the cell's empty margin), in the units the drawing was
// given, and the scale of the last scaled drawing.
struct DrawnGlyphs {
    std::vector<ofRectangle> glyphs;
    float scale = 1.0f;
};

DrawnGlyphs glyphsDrawnWith(const ScalingFont& font, const RecordingGraphicsBackend& backend) {
    DrawnGlyphs drawn;
    std::set<TextureId> pages;
    for (const ofTrueTypeFont::Page& page : font.getPages()) pages.insert(page.texture);
    const float margin = float(ofTrueTypeFont::kMargin) / font.getScale();
    std::vector<float> scales{1.0f};
    for (const GraphicsCommand& c : backend.commands()) {
        if (c.kind == GraphicsCommandKind::PushMatrix) scales.push_back(scales.back());
        if (c.kind == GraphicsCommandKind::PopMatrix && scales.size() > 1) scales.pop_back();
        if (c.kind == GraphicsCommandKind::Scale) scales.back() *= c.values[0];
        if (scales.back() != 1.0f) drawn.scale = scales.back();
        if (c.kind != GraphicsCommandKind::Triangles || !pages.count(c.texture)) continue;
        // Two triangles a glyph.
        for (size_t i = 0; i + 6 <= c.vertices.size(); i += 6) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (size_t v = i; v < i + 6; ++v) {
                x0 = std::min(x0, c.vertices[v].x);
                y0 = std::min(y0, c.vertices[v].y);
                x1 = std::max(x1, c.vertices[v].x);
                y1 = std::max(y1, c.vertices[v].y);
            }
            const float k = scales.back();
            drawn.glyphs.emplace_back((x0 + margin) * k, (y0 + margin) * k, (x1 - x0 - 2 * margin) * k,
                                      (y1 - y0 - 2 * margin) * k);
        }
    }
    return drawn;
}

// The caption as the tile draws it at its frame, in the frame's units, and
// the scale the whole tile is drawn at.
DrawnGlyphs drawCaptionOf(ElementImage& tile, RecordingGraphicsBackend& backend) {
    ScalingFont* font = tile.captionLevelFont();
    if (!font) return {};
    backend.clearCommands();
    tile.drawSelf();
    return glyphsDrawnWith(*font, backend);
}

// What the player reads in every tile: each glyph of every element's caption,
// as the tile draws it at each size a screen gives it, lies on the card's
// pale face, off its border, in every frame a caption is shown in.
TEST_F(ShippedTextFit, EveryElementCaptionIsDrawnOnItsCardAtEverySizeATileIsShown) {
    const std::vector<TileFramePicture> frames =
        captionedTileFrames(*shipped.environment.application.getElementImagesManager());
    ASSERT_EQ(frames.size(), 4u) << "the captioned frame pictures were not read from their sheet";
    std::vector<std::pair<std::string, ofRectangle>> places;
    for (const ElementTilePlace& place : kElementTilePlaces) {
        const ofRectangle frame = layoutWidgetFrame(place.file, place.widget);
        EXPECT_GT(frame.width * frame.height, 0.0f) << place.file << " has no widget " << place.widget;
        places.emplace_back(std::string(place.file) + " " + place.widget, place.ownSize ? ofRectangle() : frame);
    }
    std::set<std::string> names = world.elements;
    for (const char* digit : LayoutPinCode::kDigitElements) names.insert(digit);
    size_t glyphs = 0;
    for (const auto& [language, scale] : shipped.settings()) {
        shipped.setLanguage(language, scale);
        for (const std::string& name : names) {
            ElementImage tile(name);
            const ofRectangle ownFrame = tile.getFrame();
            for (const auto& [where, box] : places) {
                if (box.width > 0.0f) {
                    tile.fitFrameInside(box);
                } else {
                    tile.setFrame(ownFrame);
                }
                const DrawnGlyphs caption = drawCaptionOf(tile, *shipped.backend);
                std::string off;
                for (const ofRectangle& glyph : caption.glyphs) {
                    ++glyphs;
                    // The unit squares just beyond the glyph's corners, in
                    // the tile's own units: ink that touches the border
                    // reads as cut by it.
                    const int x0 = int(std::floor(glyph.x / caption.scale + 0.01f)) - 1;
                    const int y0 = int(std::floor(glyph.y / caption.scale + 0.01f)) - 1;
                    const int x1 = int(std::ceil((glyph.x + glyph.width) / caption.scale - 0.01f));
                    const int y1 = int(std::ceil((glyph.y + glyph.height) / caption.scale - 0.01f));
                    for (const TileFramePicture& frame : frames)
                        for (const auto& [x, y] : {std::pair<int, int>{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}})
                            if (off.empty() && !frame.onFace(x, y))
                                off = "a glyph's ink " + std::to_string(glyph.x) + "," + std::to_string(glyph.y) +
                                      " to " + std::to_string(glyph.x + glyph.width) + "," +
                                      std::to_string(glyph.y + glyph.height) + " leaves the card of " + frame.name +
                                      " at " + std::to_string(x) + "," + std::to_string(y);
                }
                EXPECT_EQ(off, "") << where << ": a tile of " << tile.getFrame().width << "x"
                                   << tile.getFrame().height << " [" << shipped.language << "] " << name << " "
                                   << shown(tile.getCaptionText()) << " in caption font "
                                   << tile.getCaptionFontLevel();
                // One place is enough to name a caption that does not fit.
                if (!off.empty()) break;
            }
        }
    }
    EXPECT_GT(glyphs, names.size() * places.size());
}

// A button's picture as the image decoder reads it, stretched over the
// button as the button draws it. Its face is what its rim rings: the rim is
// the colour at the middle of the picture's left edge (a pale ring on the
// shipped buttons), the face every opaque pixel far from it. A caption
// belongs on the face between the rim's rounded ends, where the face has
// its full height: the columns beyond them are the rim's curve, and ink
// there reads as pressed against the button's edge. A button narrower than
// its picture squeezes the rim and its ends; the clearance a reader needs
// does not shrink with them, so the ink also keeps the rim's own width, as
// the picture has it, from the face's edge.
// A tile or panel picture rings its face with a rim too, but its face may
// be see-through: `faceAlpha` is the least alpha a face pixel has.
class ButtonFace {
public:
    explicit ButtonFace(const std::string& path, int faceAlpha = 255) : m_faceAlpha(faceAlpha) {
        if (m_picture.decode(path) != ofImage::kLoaded || m_picture.getBitsPerPixel() < 32) return;
        const int width = m_picture.getPixelWidth(), height = m_picture.getPixelHeight();
        for (int x = 0; x < width / 2 && m_rim < 0.0f; ++x)
            if (alpha(x, height / 2) == 255) m_rim = luminance(x, height / 2);
        if (m_rim < 0.0f) return;
        std::vector<int> column(size_t(width), 0);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) column[size_t(x)] += onFace(x, y);
        // One pixel less than the middle's counts as full: the edge pixels
        // of a drawn curve are blends.
        const int full = column[size_t(width / 2)] - 1;
        for (int x = 0; x < width; ++x) {
            if (column[size_t(x)] >= full) {
                if (m_flatLeft < 0) m_flatLeft = x;
                m_flatRight = x;
            }
            if (onFace(x, height / 2)) {
                if (m_faceLeft < 0) m_faceLeft = x;
                m_faceRight = x + 1;
            }
        }
        for (int y = 0; y < height; ++y)
            if (onFace(width / 2, y)) {
                if (m_faceTop < 0) m_faceTop = y;
                m_faceBottom = y + 1;
            }
    }
    bool hasFace() const { return m_flatLeft >= 0 && m_flatLeft < m_flatRight; }
    // The point, in the units of a button of that size, lies on the face
    // between the rim's rounded ends.
    bool onFlatFace(float x, float y, const ofRectangle& button) const {
        const float k = button.width / m_picture.getPixelWidth();
        const int px = int(std::floor(x / k));
        const int py = int(std::floor(y * m_picture.getPixelHeight() / button.height));
        // The rim at the middle of the left edge, as wide as the picture draws
        // it, and at the middle of the top edge, as high: a caption of two
        // lines on a low button reads as pressed against its top and bottom.
        const float rim = float(m_faceLeft);
        const float ky = button.height / m_picture.getPixelHeight();
        const float rimHeight = float(m_faceTop);
        return px >= m_flatLeft && px <= m_flatRight && onFace(px, py) && x >= m_faceLeft * k + rim &&
               x <= m_faceRight * k - rim && y >= m_faceTop * ky + rimHeight && y <= m_faceBottom * ky - rimHeight;
    }
    // A ring whose face the middle of the picture shows: a frame, not a
    // picture that merely has a pale left edge.
    bool isFrame() const {
        const int width = m_picture.getPixelWidth(), height = m_picture.getPixelHeight();
        return hasFace() && m_faceLeft > 0 && onFace(width / 2, height / 2) && !onFace(width / 2, 0) &&
               !onFace(0, height / 2);
    }
    // The point, in the units of a picture drawn over `box`, lies on the face
    // and the rim's own width away from wherever the face ends, its rounded
    // corners included.
    bool clearOfRim(float x, float y, const ofRectangle& box) const {
        const float kx = box.width / m_picture.getPixelWidth(), ky = box.height / m_picture.getPixelHeight();
        const int px = int(std::floor(x / kx)), py = int(std::floor(y / ky));
        const int r = m_faceLeft;
        for (int dx = -r; dx <= r; dx += r)
            for (int dy = -r; dy <= r; dy += r)
                if (!onFace(px + dx, py + dy)) return false;
        return true;
    }

private:
    const uint8_t* pixel(int x, int y) const {
        return m_picture.getPixels() + (size_t(y) * m_picture.getPixelWidth() + size_t(x)) * 4;
    }
    int alpha(int x, int y) const { return pixel(x, y)[3]; }
    float luminance(int x, int y) const {
        const uint8_t* p = pixel(x, y);
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
    bool onFace(int x, int y) const {
        if (m_rim < 0.0f || x < 0 || y < 0 || x >= m_picture.getPixelWidth() || y >= m_picture.getPixelHeight())
            return false;
        return alpha(x, y) >= m_faceAlpha && std::abs(luminance(x, y) - m_rim) > 40.0f;
    }

    int m_faceAlpha;
    ofImage m_picture;
    float m_rim = -1.0f;
    int m_flatLeft = -1, m_flatRight = -1;  // the columns where the face has its full height
    int m_faceLeft = -1, m_faceRight = -1;  // where the face starts and ends at mid height
    int m_faceTop = -1, m_faceBottom = -1;  // and at mid width
};

// The ink of the text as the label lays it out and draws it, shadow
// included, in the label's own units.
std::vector<ofRectangle> inkOfLabel(const ShippedTexts& shipped, Label& label, ScalingFont& font,
                                    const std::string& text) {
    ofRectangle box = label.getLocalBounds();
    const bool wrap = !label.isNoFormat();
    // A label without a size takes its text's, as it does on entry.
    if (box.width <= 0.0f || box.height <= 0.0f) {
        int widest = 0, height = 0;
        TextLayout::wrapText(text, font, box.width > 0.0f ? int(box.width) : 1024, label.getLineHeight(), &widest,
                             &height);
        if (box.width <= 0.0f) box.width = float(widest);
        if (box.height <= 0.0f) box.height = float(height);
    }
    std::vector<TextRun> runs =
        TextLayout::layoutRuns(label.getAlign(), font, box, text, wrap, 0xFFFFFFFFu, label.getLineHeight(), nullptr);
    if (label.isShadowOn()) {
        ofRectangle shadow = box;
        shadow.x += label.getShadowOffset().x;
        shadow.y += label.getShadowOffset().y;
        const std::vector<TextRun> more = TextLayout::layoutRuns(label.getAlign(), font, shadow, text, wrap,
                                                                 0xFF000000u, label.getLineHeight(), nullptr);
        runs.insert(runs.end(), more.begin(), more.end());
    }
    shipped.backend->clearCommands();
    TextLayout::drawRuns(label.getLineHeight(), font, 0xFFFFFFFFu, runs, nullptr);
    return glyphsDrawnWith(font, *shipped.backend).glyphs;
}

// The first glyph of the text, as the label draws it at `at` in its
// picture's units, with a corner where `inPlace` says no: "" when every
// corner of every glyph is in place.
std::string inkOffPlace(const ShippedTexts& shipped, Label& label, ScalingFont& font, const std::string& text,
                        const ofPoint& at, const std::function<bool(float, float)>& inPlace) {
    for (const ofRectangle& glyph : inkOfLabel(shipped, label, font, text)) {
        const float x0 = at.x + glyph.x, x1 = x0 + glyph.width;
        const float y0 = at.y + glyph.y, y1 = y0 + glyph.height;
        for (const auto& [x, y] : {std::pair<float, float>{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}})
            if (!inPlace(x, y))
                return "ink " + std::to_string(int(std::floor(x0))) + "," + std::to_string(int(std::floor(y0))) +
                       " to " + std::to_string(int(std::ceil(x1))) + "," + std::to_string(int(std::ceil(y1))) +
                       " reaches the rim";
    }
    return std::string();
}

// The nearest button above the widget, and where the widget stands in it.
YButton* buttonAbove(Widget& widget, ofPoint& offset) {
    offset = ofPoint(0.0f, 0.0f);
    for (Widget* w = &widget; w->getParent(); w = w->getParent()) {
        offset.x += w->getFrame().x;
        offset.y += w->getFrame().y;
        if (auto* button = dynamic_cast<YButton*>(w->getParent())) return button;
    }
    return nullptr;
}

// What a player reads on a button: every caption of a button drawn with
// one of the shipped button pictures (the faces "button*.png" of
// tools/make_button_pictures.sh) lies on its face between the rim's rounded
// ends, and keeps its words whole, since a button can always be given the
// room for them.
TEST_F(ShippedTextFit, EveryButtonCaptionLiesOnItsButtonsFaceAndKeepsItsWordsWhole) {
    const std::string images = kRoot + "/resolution/1024x768/";
    std::map<std::string, std::unique_ptr<ButtonFace>> faces;
    size_t captions = 0;
    for (const auto& [language, scale] : shipped.settings()) {
        shipped.setLanguage(language, scale);
        forEachShownLabel(shipped, world, language,
                          [&](const std::string& file, Label& label, const std::vector<Shown>& texts) {
            ofPoint at;
            YButton* button = buttonAbove(label, at);
            if (!button) return;
            const auto picture = button->getStateImages().find("");
            if (picture == button->getStateImages().end() ||
                !startsWith(fs::path(picture->second).filename().string(), "button"))
                return;
            auto& face = faces[picture->second];
            if (!face) face = std::make_unique<ButtonFace>(images + picture->second);
            EXPECT_TRUE(face->hasFace()) << picture->second << " shows no face inside its rim";
            const ofRectangle frame = button->getFrame();
            ScalingFont* font = shipped.font(label.getFontName());
            if (!face->hasFace() || !font || frame.width <= 0.0f || frame.height <= 0.0f) return;
            for (const Shown& item : texts) {
                if (item.text.empty()) continue;
                ++captions;
                std::string found;
                if (!label.isNoFormat()) {
                    const Fit fit = layOut(*font, item.text, label.getFrame().width, label.getLineHeight(), true);
                    const std::string whole = TextLayout::wrapText(stripBreakMarks(item.text), *font,
                                                                   int(label.getFrame().width), label.getLineHeight());
                    if (fit.forced > 0 || fit.wrapped != whole) found = "a word is split: " + shown(fit.wrapped) + ";";
                }
                const std::string off = inkOffPlace(shipped, label, *font, item.text, at, [&](float x, float y) {
                    return face->onFlatFace(x, y, frame);
                });
                if (!off.empty()) found += " " + off + ";";
                EXPECT_EQ(found, "") << shortName(file) << " " << pathIn(label) << " [" << shipped.language << "] "
                                     << item.what << " " << shown(item.text) << " on a button of " << frame.width
                                     << "x" << frame.height << " (" << picture->second << ") in \""
                                     << label.getFontName() << "\"";
            }
        });
    }
    EXPECT_GT(captions, 200u) << "no button caption was found";
}

// What a player reads on a tile or a panel: a label drawn over a framed
// picture (a plain picture of its own layout, below it and around it, that
// rings a face with a rim) keeps its ink off the rim, a rim's width inside
// the face, corners included, so no caption reads as pressed against the
// tile's border.
TEST_F(ShippedTextFit, EveryLabelOnAFramedPictureKeepsOffItsRim) {
    const std::string images = kRoot + "/resolution/1024x768/";
    std::map<std::string, std::unique_ptr<ButtonFace>> frames;
    size_t labels = 0;
    for (const auto& [language, scale] : shipped.settings()) {
        shipped.setLanguage(language, scale);
        forEachShownLabel(shipped, world, language,
                          [&](const std::string& file, Label& label, const std::vector<Shown>& texts) {
            Widget* parent = label.getParent();
            ScalingFont* font = shipped.font(label.getFontName());
            if (!parent || !font) return;
            const ofRectangle at = label.getFrame();
            for (Widget* sibling : parent->getChildren()) {
                auto* picture = dynamic_cast<YImage*>(sibling);
                if (!picture || dynamic_cast<YImageScale9*>(picture) || picture->getImagePath().empty() ||
                    picture->getZ() > label.getZ())
                    continue;
                const ofRectangle box = picture->getFrame();
                if (box.width <= 0.0f || box.height <= 0.0f || at.x < box.x || at.y < box.y ||
                    at.x + at.width > box.x + box.width || at.y + at.height > box.y + box.height)
                    continue;
                std::string path = picture->getImagePath();
                if (startsWith(path, "/")) path = path.substr(1);
                auto& frame = frames[path];
                if (!frame) frame = std::make_unique<ButtonFace>(images + path, 128);
                if (!frame->isFrame()) continue;
                for (const Shown& item : texts) {
                    if (item.text.empty()) continue;
                    ++labels;
                    const std::string found =
                        inkOffPlace(shipped, label, *font, item.text, ofPoint(at.x - box.x, at.y - box.y),
                                    [&](float x, float y) { return frame->clearOfRim(x, y, box); });
                    EXPECT_EQ(found, "") << shortName(file) << " " << pathIn(label) << " [" << shipped.language
                                         << "] " << item.what << " " << shown(item.text) << " on " << path << " of "
                                         << box.width << "x" << box.height;
                }
            }
        });
    }
    EXPECT_GT(labels, 8u) << "no label on a framed picture was found";
}

// The screens that show group tiles, and the widget whose height a tile
// takes there (its width follows the tile pictures' shape).
struct GroupTilePlace {
    const char* file;
    const char* holder;
};
const GroupTilePlace kGroupTilePlaces[] = {
    {"landscape/game_page.xml", "group_placeholder"},
    {"encyclopedia/encyclopedia_header.xml", "group_placeholder"},
    {"reaction_result_landscape.xml", "groups"},
    {"reaction_result.xml", "groups"},
};

// The heights of the group tiles of the play screen's grid: the cells
// shrink, all alike, until every arrangement of its template fits the grid.
std::vector<std::pair<std::string, float>> gridTileHeights(const ofPoint& cell) {
    std::vector<std::pair<std::string, float>> heights;
    std::unique_ptr<Widget> page = loadTree(kAspect + "landscape/game_page.xml");
    Widget* grid = page ? page->findChild("groups", true) : nullptr;
    std::unique_ptr<Widget> arrangements = loadTree(kAspect + "interface/closed_groups_widget.xml");
    if (!grid || !arrangements) return heights;
    for (Widget* arrangement : arrangements->getChildren()) {
        float columns = 0.0f, rows = 0.0f;
        for (Widget* place : arrangement->getChildren()) {
            columns = std::max(columns, place->getFrame().x + 1.0f);
            rows = std::max(rows, place->getFrame().y + 1.0f);
        }
        const float scale = std::min({1.0f, grid->getFrame().width / columns / cell.x,
                                      grid->getFrame().height / rows / cell.y});
        heights.emplace_back("the grid of " + arrangement->getName(), cell.y * scale);
    }
    return heights;
}

// Every height a group tile is shown at: the grid's, then each screen's.
std::vector<std::pair<std::string, float>> groupTileHeights(const ofPoint& cell) {
    std::vector<std::pair<std::string, float>> heights = gridTileHeights(cell);
    EXPECT_GT(heights.size(), 10u) << "the grid's arrangements were not read";
    for (const GroupTilePlace& place : kGroupTilePlaces) {
        std::unique_ptr<Widget> tree = loadTree(kAspect + place.file);
        Widget* holder = !tree ? nullptr : tree->getName() == place.holder ? tree.get() : tree->findChild(place.holder, true);
        EXPECT_TRUE(holder) << place.file << " has no " << place.holder;
        if (holder) heights.emplace_back(place.file, holder->getFrame().height);
    }
    return heights;
}

// A group tile of the height, in the tile pictures' shape, showing its name.
std::unique_ptr<GroupImage> groupTileShowingItsName(const std::string& group, const ofPoint& cell, float height) {
    auto tile = std::make_unique<GroupImage>(group, "group");
    tile->setShowText(true);
    tile->setFrame(ofRectangle(0.0f, 0.0f, cell.x * height / cell.y, height));
    tile->enter();
    return tile;
}

ScalingFont* nameFontOf(const GroupImage& tile) {
    return tile.isSmallCaption() ? tile.getSmallCaptionFont() : tile.getCaptionFont();
}

TEST_F(ShippedTextFit, EveryGroupNameFitsTheNameBandOfItsTile) {
    const ofPoint cell = shipped.environment.application.getGroupImagesManager()->largestSize;
    ASSERT_GT(cell.y, 0.0f);
    const std::vector<std::pair<std::string, float>> heights = groupTileHeights(cell);
    for (const auto& [language, scale] : shipped.settings()) {
        shipped.setLanguage(language, scale);
        for (const auto& [where, height] : heights) {
            for (const std::string& group : world.groups) {
                const std::unique_ptr<GroupImage> shownTile = groupTileShowingItsName(group, cell, height);
                GroupImage& tile = *shownTile;
                ScalingFont* font = nameFontOf(tile);
                ASSERT_NE(font, nullptr);
                const ofRectangle band = tile.getCaptionRect();
                const std::string name = shipped.text(group);
                const Fit fit = layOut(*font, name, band.width, 0, true);
                EXPECT_EQ(faults(fit, band.width, band.height, true), "")
                    << where << " group tile " << tile.getFrame().width << "x" << height << " [" << shipped.language
                    << "] " << group << " " << shown(name) << " lays out as " << shown(fit.wrapped) << " in a band of "
                    << band.width << "x" << band.height;
            }
        }
    }
}

// The name's box lies on the light band that the tile's picture draws for
// it, at every size a tile is shown: off the band, the dark letters would
// stand on the tile's own colour. The sheets are read by the image decoder
// itself, one pixel of a sheet to one design unit of the largest tile.
TEST_F(ShippedTextFit, EveryGroupNameBoxLiesOnItsPicturesLightBand) {
    GroupImagesManager& manager = *shipped.environment.application.getGroupImagesManager();
    const ofPoint cell = manager.largestSize;
    ASSERT_GT(cell.y, 0.0f);
    const std::string folder = kRoot + "/resolution/1024x768/";
    std::map<ScalingImage*, std::unique_ptr<ofImage>> sheets;
    for (const std::string& path : GroupImagesManager::picturePaths(folder + "groups/groups.xml")) {
        auto sheet = std::make_unique<ofImage>();
        ASSERT_EQ(sheet->decode(folder + path), ofImage::kLoaded) << path;
        ASSERT_GE(sheet->getBitsPerPixel(), 24) << path;
        sheets[manager.getImage(path)] = std::move(sheet);
    }
    ASSERT_FALSE(sheets.empty()) << "no group sheet was read";
    // The band is pale, brighter than any tile colour of the sheets (the
    // gold one, the brightest, is about 160): a luminance that holds for
    // red and blue either way round, since the band is near grey.
    const auto light = [](const ofImage& sheet, int x, int y) {
        const uint8_t* p = sheet.getPixels() + (size_t(y) * sheet.getPixelWidth() + x) * (sheet.getBitsPerPixel() / 8);
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2] >= 200.0f;
    };
    size_t checked = 0;
    for (const auto& [where, height] : groupTileHeights(cell)) {
        for (const std::string& group : world.groups) {
            const GroupImageRecord record = manager.getRecord(group);
            auto found = sheets.find(record.image);
            ASSERT_TRUE(found != sheets.end() && found->second->getPixels()) << group << " has no sheet";
            const ofImage& sheet = *found->second;
            GroupImage tile(group, "group");
            tile.setShowText(true);
            tile.setFrame(ofRectangle(0.0f, 0.0f, cell.x * height / cell.y, height));
            tile.enter();
            const ofRectangle box = tile.getCaptionRect();
            // The box in the sheet's pixels; its rim pixel may be a blend.
            const float k = record.rect.width / tile.getFrame().width;
            const int x0 = int(std::ceil(record.rect.x + box.x * k)) + 1;
            const int x1 = int(std::floor(record.rect.x + (box.x + box.width) * k)) - 2;
            const int y0 = int(std::ceil(record.rect.y + box.y * k)) + 1;
            const int y1 = int(std::floor(record.rect.y + (box.y + box.height) * k)) - 2;
            ASSERT_TRUE(x0 < x1 && y0 < y1 && x1 < sheet.getPixelWidth() && y1 < sheet.getPixelHeight()) << group;
            std::string off;
            for (int y = y0; y <= y1 && off.empty(); ++y)
                for (int x : {x0, (x0 + x1) / 2, x1})
                    if (!light(sheet, x, y)) {
                        off = "pixel " + std::to_string(x - int(record.rect.x)) + "," +
                              std::to_string(y - int(record.rect.y)) + " of the tile";
                        break;
                    }
            ++checked;
            EXPECT_EQ(off, "") << where << " group tile " << tile.getFrame().width << "x" << height << " " << group
                               << ": its name box " << box.x << "," << box.y << " " << box.width << "x"
                               << box.height << " leaves the picture's light band";
        }
    }
    EXPECT_GT(checked, world.groups.size());
}

// WCAG 2's relative luminance of an sRGB colour, and the contrast ratio of
// two such luminances.
double relativeLuminance(double r, double g, double b) {
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The pictures drawn below a widget among its siblings, in drawing order.
std::vector<Widget*> picturesBelow(const Widget& widget) {
    std::vector<Widget*> below;
    for (Widget* child : widget.getParent()->getChildren())
        if (child->getZ() < widget.getZ() && dynamic_cast<YImage*>(child)) below.push_back(child);
    std::stable_sort(below.begin(), below.end(), [](Widget* a, Widget* b) { return a->getZ() < b->getZ(); });
    return below;
}

// The lightest and darkest colour that can stand in a place under the
// pictures below it, and the bands laid across the whole place over the
// last picture that is not one.
struct ColoursBelow {
    double light[3] = {0, 0, 0};
    double dark[3] = {0, 0, 0};
    std::string through;
};

// A picture that reaches the place may show any of its pixels there (it may
// turn, move or be swapped for another of its set), each laid over what was
// below by its alpha: a half-transparent ray over a dark backdrop is as
// light as it shows. A nine-slice band across the whole place shows its
// centre's colour there, laid over what was below. The pictures
// are read by the image decoder; one that does not decode is a failure.
ColoursBelow coloursBelow(const std::vector<Widget*>& below, const ofRectangle& box) {
    static const std::string images = kRoot + "/resolution/1024x768/";
    ColoursBelow out;
    for (Widget* widget : below) {
        const ofRectangle frame = widget->getFrame();
        if (frame.x >= box.x + box.width || box.x >= frame.x + frame.width || frame.y >= box.y + box.height ||
            box.y >= frame.y + frame.height)
            continue;
        ofImage picture;
        const std::string path = static_cast<YImage*>(widget)->getImagePath();
        if (picture.decode(images + path) != ofImage::kLoaded) {
            ADD_FAILURE() << path << " does not decode";
            continue;
        }
        const int bytes = picture.getBitsPerPixel() / 8;
        const auto colourAt = [&](int x, int y, double* rgb) {
            const uint8_t* p = picture.getPixels() + (size_t(y) * picture.getPixelWidth() + x) * bytes;
            for (int c = 0; c < 3; ++c) rgb[c] = p[c];
            return bytes == 4 ? p[3] / 255.0 : 1.0;
        };
        const bool covers = frame.x <= box.x && frame.y <= box.y && frame.x + frame.width >= box.x + box.width &&
                            frame.y + frame.height >= box.y + box.height;
        if (covers && dynamic_cast<YImageScale9*>(widget)) {
            double band[3];
            const double a = colourAt(picture.getPixelWidth() / 2, picture.getPixelHeight() / 2, band);
            for (int c = 0; c < 3; ++c) {
                out.light[c] = a * band[c] + (1 - a) * out.light[c];
                out.dark[c] = a * band[c] + (1 - a) * out.dark[c];
            }
            out.through += " " + widget->getName();
            continue;
        }
        // Each pixel over the lightest and over the darkest colour below; what
        // was below still shows where the picture leaves part of the place.
        const double under[2][3] = {{out.light[0], out.light[1], out.light[2]},
                                    {out.dark[0], out.dark[1], out.dark[2]}};
        double lightest = -1, darkest = 2;
        if (!covers) {
            lightest = relativeLuminance(under[0][0], under[0][1], under[0][2]);
            darkest = relativeLuminance(under[1][0], under[1][1], under[1][2]);
        }
        for (int y = 0; y < picture.getPixelHeight(); ++y)
            for (int x = 0; x < picture.getPixelWidth(); ++x) {
                double rgb[3], over[2][3];
                const double a = colourAt(x, y, rgb);
                for (int c = 0; c < 3; ++c) {
                    over[0][c] = a * rgb[c] + (1 - a) * under[0][c];
                    over[1][c] = a * rgb[c] + (1 - a) * under[1][c];
                }
                const double l = relativeLuminance(over[0][0], over[0][1], over[0][2]);
                const double d = relativeLuminance(over[1][0], over[1][1], over[1][2]);
                if (l > lightest) {
                    lightest = l;
                    std::copy(over[0], over[0] + 3, out.light);
                }
                if (d < darkest) {
                    darkest = d;
                    std::copy(over[1], over[1] + 3, out.dark);
                }
            }
        out.through.clear();
    }
    return out;
}

// The lower of an ink's contrasts with the lightest and the darkest colour
// below it.
double worstContrast(uint32_t ink, const ColoursBelow& under) {
    const double inkLuminance = relativeLuminance((ink >> 16) & 0xFF, (ink >> 8) & 0xFF, ink & 0xFF);
    return std::min(contrastRatio(inkLuminance, relativeLuminance(under.light[0], under.light[1], under.light[2])),
                    contrastRatio(inkLuminance, relativeLuminance(under.dark[0], under.dark[1], under.dark[2])));
}

// The stage lines of a teaser as the screen shows them in a language: from
// the language's copy of the file where there is one, else from the file.
std::vector<std::string> teaserStageKeys(const std::string& file, const std::string& language) {
    const std::string copy = kRoot + "/localization/" + language + "/teaser/" + fs::path(file).filename().string();
    const TiXmlDocument* document = getXmlDocument(fs::exists(copy) ? copy : file);
    std::vector<std::string> keys;
    const TiXmlElement* root = document ? document->RootElement() : nullptr;
    for (const TiXmlElement* e = root ? root->FirstChildElement("Stage") : nullptr; e; e = e->NextSiblingElement("Stage"))
        if (e->Attribute("text")) keys.push_back(e->Attribute("text"));
    return keys;
}

// A teaser's caption runs across the ribbon and its pale diamonds. Over the
// lightest and the darkest colour any picture below it may show there, and
// through every backdrop laid across its lines (a nine-slice band shows its
// centre's colour there), every line of every stage of every shipped teaser
// keeps WCAG's 4.5:1 for body text in every language, wherever it sways.
// The pictures are read by the image decoder.
TEST_F(ShippedTextFit, TheTeaserCaptionStandsOutFromEveryPictureBelowIt) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kAspect + "teaser"))
        if (entry.path().extension() == ".xml") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 1u) << "the shipped teasers were not found";
    size_t lines = 0;
    for (const std::string& file : files) {
        std::unique_ptr<Widget> tree = loadTree(file);
        ASSERT_TRUE(tree) << file;
        TeaserCaption* caption = nullptr;
        forEachLabel(tree.get(), [&](Label& label) {
            if (auto* found = dynamic_cast<TeaserCaption*>(&label)) caption = found;
        });
        ASSERT_NE(caption, nullptr) << shortName(file) << " has no caption";
        ASSERT_NE(caption->getParent(), nullptr);
        float sway = 0.0f;
        const TiXmlElement* root = getXmlDocument(file)->RootElement();
        for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
            if (xmlGetString(e, "name", std::string()) == caption->getName()) sway = xmlGetFloat(e, "amp", 0.0f);
        const uint32_t ink = caption->getTextColor();
        const ofRectangle place = caption->getFrame();
        const std::vector<Widget*> below = picturesBelow(*caption);

        for (const auto& [language, scale] : shipped.settings()) {
            shipped.setLanguage(language, scale);
            ScalingFont* font = shipped.font(caption->getFontName());
            ASSERT_NE(font, nullptr);
            const std::vector<std::string> keys = teaserStageKeys(file, shipped.language);
            EXPECT_FALSE(keys.empty()) << shortName(file) << " [" << shipped.language << "] shows no line";
            for (const std::string& key : keys) {
                ++lines;
                const Fit fit = layOut(*font, shipped.text(key), 0.0f, caption->getLineHeight(), false);
                const float x0 = place.x + (place.width - float(fit.widest)) / 2.0f - sway;
                const ofRectangle box(x0, place.y, float(fit.widest) + 2.0f * sway, place.height);
                const ColoursBelow under = coloursBelow(below, box);
                const double worst = worstContrast(ink, under);
                EXPECT_GE(worst, 4.5) << shortName(file) << " [" << shipped.language << "] " << key << " "
                                      << shown(shipped.text(key)) << " in " << box.x << "," << box.y << " "
                                      << box.width << "x" << box.height << " over the pictures below it"
                                      << (under.through.empty() ? std::string(" with no backdrop")
                                                                : " through" + under.through)
                                      << ": a contrast of " << worst;
            }
        }
    }
    EXPECT_GT(lines, 4u * files.size());
}

// The result screen's quote and its author stand over the screen's turning
// light, its rainbow and its backdrop (the landscape form), or over the
// portrait form's backdrop. Each line is laid out as the quote widget lays
// it: wrapped to its label, in the smaller font when both lines do not fit
// the container's height, centred in the container and swaying sideways by
// the widget's amplitude. Over the lightest and the darkest colour any
// picture below may show in the place that any shipped quote (or author)
// takes, and through every band laid across that whole place, the line's
// ink keeps WCAG's 4.5:1 for body text in every shipped result layout and
// every language.
TEST_F(ShippedTextFit, TheResultScreensQuoteStandsOutFromEveryPictureBelowIt) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kAspect))
        if (startsWith(entry.path().filename().string(), "reaction_result") && entry.path().extension() == ".xml")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 2u) << "the shipped result layouts were not found";
    const float sway = std::abs(SharedValue::quoteSwayLarge.x);
    size_t quotes = 0;
    for (const std::string& file : files) {
        std::unique_ptr<Widget> tree = loadTree(file);
        ASSERT_TRUE(tree) << file;
        Widget* quote = tree->findChild("quote", true);
        ASSERT_NE(quote, nullptr) << shortName(file);
        ASSERT_EQ(quote->getParent(), tree.get()) << shortName(file) << ": the check reads the screen's own pictures";
        Widget* container = quote->findChild("quote_container", true);
        auto* text = dynamic_cast<Label*>(quote->findChild("quote_text", true));
        auto* author = dynamic_cast<Label*>(quote->findChild("quote_author", true));
        ASSERT_TRUE(container && text && author) << shortName(file);
        const ofRectangle holder(quote->getFrame().x + container->getFrame().x,
                                 quote->getFrame().y + container->getFrame().y, container->getFrame().width,
                                 container->getFrame().height);
        const std::vector<Widget*> below = picturesBelow(*quote);

        for (const auto& [language, scale] : shipped.settings()) {
            shipped.setLanguage(language, scale);
            ScalingFont* authorFont = shipped.font(author->getFontName());
            ASSERT_NE(authorFont, nullptr);
            // The places every quote's two lines take, together.
            ofRectangle lines[2];
            bool any = false;
            const auto place = [&](const std::string& line, const std::string& by) {
                Fit said, named;
                for (const char* fontName : {"medium", "font"}) {
                    ScalingFont* font = shipped.font(fontName);
                    ASSERT_NE(font, nullptr) << fontName;
                    said = layOut(*font, line, text->getFrame().width, text->getLineHeight(), true, false);
                    named = layOut(*authorFont, by, author->getFrame().width, author->getLineHeight(), true, false);
                    if (float(said.height) + 1.5f * float(named.height) <= holder.height) break;
                }
                const float total = float(said.height) + 1.5f * float(named.height);
                const float width = float(std::max(said.widest, named.widest));
                const float top = holder.y + (holder.height - total) / 2.0f;
                const ofRectangle saidBox(holder.x + text->getFrame().x + (text->getFrame().width - width) / 2.0f - sway,
                                          top, width + 2.0f * sway, float(said.height));
                const ofRectangle namedBox(holder.x + author->getFrame().x +
                                               (author->getFrame().width - width) / 2.0f - sway,
                                           top + float(said.height) + 0.5f * float(named.height),
                                           width + 2.0f * sway, float(named.height));
                const auto join = [any](ofRectangle& into, const ofRectangle& r) {
                    if (!any) {
                        into = r;
                        return;
                    }
                    const float right = std::max(into.x + into.width, r.x + r.width);
                    const float bottom = std::max(into.y + into.height, r.y + r.height);
                    into.x = std::min(into.x, r.x);
                    into.y = std::min(into.y, r.y);
                    into.width = right - into.x;
                    into.height = bottom - into.y;
                };
                join(lines[0], saidBox);
                join(lines[1], namedBox);
                any = true;
                ++quotes;
            };
            const std::string folder = shipped.texts.currentLanguageFolder();
            for (const auto& row : ShippedTexts::csvRows(folder + "/quotes.txt")) place(row[1], row[2]);
            for (const auto& row : ShippedTexts::csvRows(folder + "/messages.txt")) place(row[2], row[3]);
            ASSERT_TRUE(any) << "[" << shipped.language << "] ships no quote";
            const std::pair<const Label*, const char*> inks[2] = {{text, "quote"}, {author, "author"}};
            for (int i = 0; i < 2; ++i) {
                const ofRectangle& box = lines[i];
                const ColoursBelow under = coloursBelow(below, box);
                const double worst = worstContrast(inks[i].first->getTextColor(), under);
                EXPECT_GE(worst, 4.5) << shortName(file) << " [" << shipped.language << "] the " << inks[i].second
                                      << " lines in " << box.x << "," << box.y << " " << box.width << "x"
                                      << box.height << " over the pictures below them"
                                      << (under.through.empty() ? std::string(" with no backdrop")
                                                                : " through" + under.through)
                                      << ": a contrast of " << worst;
            }
        }
    }
    EXPECT_GT(quotes, 10u * files.size());
}

// The City's tutorial notes lie over its white clouds and beige blocks,
// where the notes' pale ink does not read: the template a City control's
// note takes lays a band over the whole text, and the band's centre keeps
// WCAG's 4.5:1 with the ink over white and over black alike.
TEST_F(ShippedTextFit, TheCitysTutorialNotesStandOnADarkBand) {
    const std::string screen = kAspect + "planet.xml";
    std::unique_ptr<Widget> city = loadTree(screen);
    ASSERT_TRUE(city);
    Widget* toolbar = city->findChild("toolbar", true);
    ASSERT_NE(toolbar, nullptr);
    // The City's tutorials point at its toolbar's back button.
    for (const char* target : {"back"}) {
        SCOPED_TRACE(target);
        Widget* button = toolbar->findChild(target, true);
        ASSERT_NE(button, nullptr);
        const std::string file = button->getValue("tutorial_file", std::string());
        ASSERT_FALSE(file.empty()) << "the note takes the plain arrow of its direction, with no band";
        std::unique_ptr<Widget> arrow = loadTree(kAspect + file);
        ASSERT_TRUE(arrow) << file;
        auto* text = dynamic_cast<Label*>(arrow->findChild("text", true));
        ASSERT_NE(text, nullptr) << file;
        const ofRectangle lines = text->getFrame();
        const YImageScale9* band = nullptr;
        for (Widget* child : arrow->getChildren()) {
            const ofRectangle frame = child->getFrame();
            if (dynamic_cast<YImageScale9*>(child) && child->getZ() <= text->getZ() && frame.x <= lines.x &&
                frame.y <= lines.y && frame.x + frame.width >= lines.x + lines.width &&
                frame.y + frame.height >= lines.y + lines.height)
                band = static_cast<YImageScale9*>(child);
        }
        ASSERT_NE(band, nullptr) << file << ": no band under the whole text";
        ofImage picture;
        ASSERT_EQ(picture.decode(kRoot + "/resolution/1024x768/" + band->getImagePath()), ofImage::kLoaded);
        const int bytes = picture.getBitsPerPixel() / 8;
        ASSERT_EQ(bytes, 4);
        const uint8_t* p =
            picture.getPixels() + (size_t(picture.getPixelHeight() / 2) * picture.getPixelWidth() + picture.getPixelWidth() / 2) * bytes;
        const double a = p[3] / 255.0;
        const uint32_t ink = text->getTextColor();
        const double inkLuminance = relativeLuminance((ink >> 16) & 0xFF, (ink >> 8) & 0xFF, ink & 0xFF);
        for (const double under : {0.0, 255.0}) {
            const double l = relativeLuminance(a * p[0] + (1 - a) * under, a * p[1] + (1 - a) * under,
                                               a * p[2] + (1 - a) * under);
            EXPECT_GE(contrastRatio(inkLuminance, l), 4.5) << file << " over " << under;
        }
    }
}

// An element tile is drawn in its frame picture's shape, scaled until it
// covers the frame the layout gives it: a frame of another shape lets the
// tile stand out of it, over its neighbours (the slot machine's log rows).
TEST_F(ShippedTextFit, EveryElementTileOfALayoutDrawsInsideItsFrame) {
    shipped.setLanguage("EN");
    size_t tiles = 0;
    std::function<void(const std::string&, Widget*)> visit = [&](const std::string& file, Widget* widget) {
        auto* tile = dynamic_cast<ElementImage*>(widget);
        const ofRectangle state = tile ? tile->getStateLayer().rect : ofRectangle();
        const ofRectangle frame = widget->getFrame();
        if (tile && state.width > 0 && state.height > 0 && frame.width > 0 && frame.height > 0) {
            ++tiles;
            const float k = std::max(frame.width / state.width, frame.height / state.height);
            EXPECT_TRUE(state.width * k <= frame.width + 0.5f && state.height * k <= frame.height + 0.5f)
                << shortName(file) << " " << pathIn(*widget) << ": a tile of " << state.width << "x" << state.height
                << " in a frame of " << frame.width << "x" << frame.height << " is drawn " << state.width * k << "x"
                << state.height * k;
        }
        for (Widget* child : widget->getChildren()) visit(file, child);
    };
    for (const std::string& file : layoutFiles("EN")) {
        std::unique_ptr<Widget> tree = loadTree(file);
        if (tree) visit(file, tree.get());
    }
    EXPECT_GT(tiles, 3u) << "no element tile was found in the layouts";
}

// An alignment the game does not know draws the text at the lower left of
// its place, wherever the layout meant it to stand.
TEST_F(ShippedTextFit, EveryAlignmentIsOneTheGameKnows) {
    std::set<std::string> files;
    for (const std::string& language : shipped.texts.getLanguages())
        for (const std::string& file : layoutFiles(language)) files.insert(file);
    size_t aligned = 0;
    std::function<void(const std::string&, const TiXmlElement*)> visit = [&](const std::string& file,
                                                                            const TiXmlElement* element) {
        if (const char* align = element->Attribute("align")) {
            ++aligned;
            EXPECT_NE(alignmentFromName(align), uint32_t{Widget::kAnchorWholeUnits})
                << shortName(file) << " line " << element->Row() << ": align=\"" << align << "\"";
        }
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            visit(file, child);
    };
    for (const std::string& file : files)
        if (const TiXmlElement* root = getXmlDocument(file)->RootElement()) visit(file, root);
    EXPECT_GT(aligned, 100u);
}

// The slot machine puts a tile into each cell of its field in code: the
// tile, its caption with it, stays inside the cell.
TEST_F(ShippedTextFit, TheSlotFieldsTilesDrawInsideTheirCells) {
    shipped.setLanguage("EN");
    // The field alone: the screen's own class is not made here.
    std::function<const TiXmlElement*(const TiXmlElement*)> find = [&](const TiXmlElement* element) {
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (child->Attribute("name") && std::string(child->Attribute("name")) == "field") return child;
            if (const TiXmlElement* found = find(child)) return found;
        }
        return static_cast<const TiXmlElement*>(nullptr);
    };
    const TiXmlElement* root = getXmlDocument(kAspect + "slot_machine.xml")->RootElement();
    const TiXmlElement* place = root ? find(root) : nullptr;
    ASSERT_NE(place, nullptr);
    Widget field;
    field.loadFromXml("slot_machine.xml", place);
    size_t cells = 0;
    for (Widget* widget : field.getChildren()) {
        SMCell cell{"person", widget};
        cell.refresh();
        auto* tile = dynamic_cast<ElementImage*>(widget->findChild("element", false));
        ASSERT_NE(tile, nullptr) << widget->getName();
        ++cells;
        const ofRectangle state = tile->getStateLayer().rect;
        ASSERT_GT(state.width * state.height, 0.0f);
        const ofRectangle frame = tile->getFrame();
        const float k = std::max(frame.width / state.width, frame.height / state.height);
        const ofRectangle caption = tile->getCaptionRect();
        const ofRectangle box = widget->getLocalBounds();
        const float left = frame.x + std::min(0.0f, caption.x) * k;
        const float right = frame.x + std::max(state.width, caption.x + caption.width) * k;
        const float bottom = frame.y + std::max(state.height, caption.y + caption.height) * k;
        EXPECT_TRUE(left >= box.x && frame.y >= box.y && right <= box.x + box.width &&
                    bottom <= box.y + box.height)
            << widget->getName() << ": the tile and its caption span " << left << "," << frame.y << " to " << right
            << "," << bottom << " in a cell of " << box.width << "x" << box.height;
    }
    EXPECT_EQ(cells, 9u);
}

// Labels the screens fill with a number that grows, and the largest value a
// player can plausibly reach there: each keeps it on one line inside its
// label ("10" must not stand as "1" over "0"). `key` is the template the
// number goes into (printf-style, or numbered "{N}"), or "" for the number
// alone. Each "9" stands for any
// digit: glyphs differ in width, so "10" may be wider than "99".
struct Counter {
    const char* file;
    const char* label;
    const char* key;
    std::vector<std::string> values;
};

const Counter kCounters[] = {
    // Arrests made over every shipped game: fewer than a hundred reactions name one.
    {"status_bar/status_bar.xml", "/police_points/value", "", {"99"}},
    // Elements and groups found of the main games, under a thousand each.
    {"status_bar/status_bar.xml", "/status_bar_elements/value", "STATUSBAR_MAIN_ELEMENTS", {"999", "999"}},
    {"status_bar/status_bar.xml", "/groups/value", "", {"99/99"}},
    {"status_bar/status_bar.xml", "/progress/value", "STATUSBAR_PROGRESS", {"100"}},
    {"status_bar/status_bar.xml", "/quest_count/value", "", {"99/99"}},
    {"main_game_menu.xml", "/statsElements", "TITLE_EPISODE_ELEMENTS", {"999", "999"}},
    {"quests_menu.xml", "/statsElements", "TITLE_EPISODE_ELEMENTS", {"99", "99"}},
    // Mana as a player who has bought the largest packs many times holds it.
    {"status_bar_mana.xml", "/value", "", {"999999"}},
    {"slot_machine.xml", "/money/value", "", {"999999"}},
    // The slot machine's bets stop at 100; the jackpot pays a thousand times one.
    {"slot_machine.xml", "/rate_0/value", "", {"100"}},
    {"slot_machine/log_item.xml", "/mul", "", {"x1000"}},
    {"slot_machine/score_up.xml", "/value", "", {"+100000"}},
    // Hints and undos kept, counted on their buttons.
    {"puzzle_landscape.xml", "/count", "", {"99"}},
    {"puzzle_landscape.xml", "/remain", "", {"99"}},
    {"groups_landscape.xml", "/remain", "", {"99"}},
    {"hint/hint.xml", "/remain", "", {"99"}},
    // A timed mission's count-down on its slot, in each of the time texts
    // (days, hours, minutes and seconds fill "{1}" to "{4}").
    {"planet.xml", "/timer", "FORMAT_TIME_DAYS_HOURS", {"99", "99", "99", "99"}},
    {"planet.xml", "/timer", "FORMAT_TIME_HOURS_MINUTES", {"99", "99", "99", "99"}},
    {"planet.xml", "/timer", "FORMAT_TIME_MINUTES_SECONDS", {"99", "99", "99", "99"}},
    {"planet.xml", "/timer", "FORMAT_TIME_SECONDS", {"99", "99", "99", "99"}},
};

// The cloud box's progress lines, a count of elements and where they are
// ("123 elements in the main game"), in every state layout of the box: the
// main games and the quests hold a few hundred elements, the puzzles some
// thirty.
const char kCloudCountPrefix[] = "MESSAGEBOX_CLOUD_";

std::vector<Counter> cloudCounters() {
    std::vector<Counter> counters;
    for (const char* file :
         {"message_box/message_box_cloud_sync_no_facebook.xml", "message_box/message_box_cloud_sync_no_server.xml",
          "message_box/message_box_cloud_sync_no_server_steam.xml",
          "message_box/message_box_cloud_sync_no_steam_connect.xml", "message_box/message_box_cloud_sync_server.xml",
          "message_box/message_box_cloud_sync_server_steam.xml"}) {
        counters.push_back({file, "/main_game", "MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS", {"999"}});
        counters.push_back({file, "/quests", "MESSAGEBOX_CLOUD_QUESTS_ELEMENTS", {"999"}});
        counters.push_back({file, "/puzzles", "MESSAGEBOX_CLOUD_PUZZLES_ELEMENTS", {"99"}});
    }
    return counters;
}

// The labels of a layout file whose path of names ends in `end`, each read
// from its own element: the widgets around them may be of classes that only
// the running game knows.
std::vector<std::unique_ptr<Label>> labelsAt(const std::string& file, const std::string& end) {
    std::vector<std::unique_ptr<Label>> labels;
    std::function<void(const TiXmlElement*, const std::string&)> walk = [&](const TiXmlElement* element,
                                                                           const std::string& path) {
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const std::string here = path + "/" + xmlGetString(child, "name", std::string());
            if (endsWith(here, end)) {
                std::unique_ptr<Widget> widget(createWidgetByName(child->ValueStr()));
                if (auto* label = dynamic_cast<Label*>(widget.get())) {
                    label->loadFromXml(file.substr(kAspect.size()), child);
                    widget.release();
                    labels.emplace_back(label);
                }
            }
            walk(child, here);
        }
    };
    if (const TiXmlElement* root = getXmlDocument(file)->RootElement()) walk(root, "");
    return labels;
}

// The counter's texts with its digits filled in every way that matters for
// width: a first digit, then one digit repeated ("10", "100000", "99").
std::vector<std::string> counterTexts(const ShippedTexts& shipped, const Counter& counter) {
    std::vector<std::string> texts;
    for (char first = '0'; first <= '9'; ++first)
        for (char rest = '0'; rest <= '9'; ++rest) {
            std::vector<std::string> values = counter.values;
            for (std::string& value : values) {
                bool leading = true;
                for (char& c : value)
                    if (c == '9') {
                        c = leading ? first : rest;
                        leading = false;
                    }
            }
            if (!*counter.key) {
                texts.push_back(values.front());
                continue;
            }
            if (startsWith(counter.key, kCloudCountPrefix)) {
                texts.push_back(PKCloudSyncProgressLabel::countText(std::stoi(values.front()), counter.key));
                continue;
            }
            const std::string format = shipped.text(counter.key);
            texts.push_back(format.find('{') != std::string::npos ? formatPlaceholders(format, values)
                                                                  : formatPrintfPlaceholders(format, values));
        }
    return texts;
}

TEST_F(ShippedTextFit, EveryCounterHoldsItsLargestValueOnOneLine) {
    for (const auto& [language, scale] : shipped.settings()) {
        shipped.setLanguage(language, scale);
        std::vector<Counter> counters(std::begin(kCounters), std::end(kCounters));
        const std::vector<Counter> cloud = cloudCounters();
        counters.insert(counters.end(), cloud.begin(), cloud.end());
        for (const Counter& counter : counters) {
            const std::vector<std::unique_ptr<Label>> labels = labelsAt(kAspect + counter.file, counter.label);
            EXPECT_FALSE(labels.empty()) << counter.file << " has no label " << counter.label;
            // The first value that does not fit is enough to name.
            bool reported = false;
            for (const std::string& text : counterTexts(shipped, counter)) {
                for (const auto& label : labels) {
                    if (reported) break;
                    ScalingFont* font = shipped.font(label->getFontName());
                    ASSERT_NE(font, nullptr) << counter.file << " " << counter.label;
                    const ofRectangle frame = label->getFrame();
                    const Fit fit = layOut(*font, text, frame.width, label->getLineHeight(), !label->isNoFormat());
                    std::string wrong = faults(fit, frame.width, frame.height, !label->isNoFormat());
                    if (fit.wrapped.find('\n') != std::string::npos) wrong += " it breaks onto more lines;";
                    if (static_cast<float>(fit.widest) > frame.width) wrong += " it is wider than its label;";
                    EXPECT_EQ(wrong, "") << counter.file << " " << counter.label << " [" << shipped.language << "] "
                                         << shown(text) << " lays out as " << shown(fit.wrapped) << " at " << frame.width
                                         << "x" << frame.height << " in \"" << label->getFontName() << "\"";
                    reported = !wrong.empty();
                }
            }
        }
    }
}

TEST_F(ShippedTextFit, TheCheckFindsACutWordLinesBelowTheirPlaceAndANeedlessSplit) {
    shipped.setLanguage("RU");
    ScalingFont* font = shipped.font("small");
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* text;
        float width, height;
        bool wrap;
        bool cut, tooWide, tooHigh, split;
    };
    // "small" is 22 high a line; "пропустить" fits 180 whole, "Автоматически" not 156.
    const Case cases[] = {
        {"Автоматически", 156.0f, 64.0f, true, true, false, false, false},
        {"Ав|то|ма|ти|че|ски", 156.0f, 64.0f, true, false, false, false, false},
        {"Ав|то|ма|ти|че|ски", 156.0f, 30.0f, true, false, false, true, false},
        {"Ав|то|ма|ти|че|ски", 156.0f, 0.0f, true, false, false, false, false},
        {"Автоматически", 100.0f, 30.0f, false, false, true, false, false},
        // A label that holds the word whole on the next line.
        {"Щелчок — про|пу|стить", 180.0f, 48.0f, true, false, false, false, true},
        {"Щелчок — про|пу|стить", 180.0f, 90.0f, true, false, false, false, true},
        // Not when the word kept whole needs a line the label lacks.
        {"Щелчок — про|пу|стить", 180.0f, 30.0f, true, false, false, true, false},
        // Nor in a paragraph, a label that grows with its text.
        {"Щелчок — про|пу|стить", 180.0f, 0.0f, true, false, false, false, false},
        // Nor where the whole text fits one line.
        {"Щелчок — про|пу|стить", 260.0f, 48.0f, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Fit fit = layOut(*font, c.text, c.width, 0, c.wrap);
        const std::string found = faults(fit, c.width, c.height, c.wrap);
        const std::string where = std::string(c.text) + " at " + std::to_string(int(c.width)) + "x" +
                                  std::to_string(int(c.height)) + " as " + shown(fit.wrapped) + ":" + found;
        EXPECT_EQ(found.find("cut") != std::string::npos, c.cut) << where;
        EXPECT_EQ(found.find("wide") != std::string::npos, c.tooWide) << where;
        EXPECT_EQ(found.find("high") != std::string::npos, c.tooHigh) << where;
        EXPECT_EQ(found.find("split") != std::string::npos, c.split) << where;
    }
}

// --- How tall the letters are drawn ---

namespace {

// The least height of a capital as drawn, in window pixels at 1024x768: the
// smallest window at the design size, a design unit to a pixel (larger
// windows draw everything larger). Character height is the height of a
// capital, as ISO 9241-3 measures it; its least character format, a 5x7
// matrix, draws capitals 7 pixels tall, and it asks for 7x9, capitals of 9,
// where text is read at length. The game's texts are names and short lines
// read at a glance: the floor lies between, at 8, the capital of the
// smallest font the game draws at its own size (DejaVu Sans at 11 pixels).
// The log rows drew the element names at about half their size, capitals
// of 4 to 7 pixels, and could not be read.
constexpr float kLeastCapitalHeight = 8.0f;

// The ink of a capital "H" as the font draws it, in the units it is drawn in.
float capitalHeight(const ShippedTexts& shipped, ScalingFont& font) {
    const std::vector<TextRun> runs = TextLayout::layoutRuns(0x222u, font, ofRectangle(0.0f, 0.0f, 200.0f, 100.0f), "H",
                                                             false, 0xFFFFFFFFu, 0, nullptr);
    shipped.backend->clearCommands();
    TextLayout::drawRuns(0, font, 0xFFFFFFFFu, runs, nullptr);
    const DrawnGlyphs drawn = glyphsDrawnWith(font, *shipped.backend);
    return drawn.glyphs.size() == 1 ? drawn.glyphs.front().height : 0.0f;
}

// The scale the widget is drawn at below its file's root.
float drawnScale(Widget& widget) {
    const AffineTransform m = widget.getWorldTransform();
    const ofPoint a = transformPoint(ofPoint(0.0f, 0.0f, 0.0f), m);
    const ofPoint b = transformPoint(ofPoint(0.0f, 1.0f, 0.0f), m);
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A gallery item whose alpha is under this is a fading ghost at the band's
// edge, not a caption anyone is shown; anything fainter than a tenth is lost
// against the backdrop, and (the gallery scales as it fades) a tenth of the
// size besides.
constexpr float kLeastShownGalleryAlpha = 0.1f;

// The gallery the widget is an item of, and that item; null for a widget
// outside every gallery.
std::pair<GalleryWidget*, Widget*> galleryItemHolding(Widget& widget) {
    for (Widget* item = &widget; item->getParent(); item = item->getParent())
        if (auto* gallery = dynamic_cast<GalleryWidget*>(item->getParent())) return {gallery, item};
    return {nullptr, nullptr};
}

// The places whose letters are drawn too small: how many texts, and the first.
class SmallLetters {
public:
    explicit SmallLetters(const ShippedTexts& shipped) : m_shipped(shipped) {}

    // The font drawn at that scale, showing `what` in `place`.
    void check(const std::string& place, ScalingFont& font, float scale, const std::string& what) {
        ++m_checked;
        const float height = capitalHeight(m_shipped, font) * scale;
        if (height >= kLeastCapitalHeight) return;
        auto& found = m_places[place + " [" + m_shipped.language + "]"];
        if (found.first++ == 0)
            found.second = what + ", capitals " + std::to_string(height).substr(0, 4) + " pixels tall";
    }
    size_t checked() const { return m_checked; }
    std::string report() const {
        std::string out;
        for (const auto& [place, found] : m_places)
            out += "\n  " + place + ": " + std::to_string(found.first) + " texts, first " + found.second;
        return out;
    }

private:
    const ShippedTexts& m_shipped;
    std::map<std::string, std::pair<size_t, std::string>> m_places;
    size_t m_checked = 0;
};

}  // namespace

TEST_F(ShippedTextFit, TheLetterHeightCheckFindsCapitalsBelowTheFloor) {
    struct Case {
        const char* font;
        float scale;
        bool tooSmall;
    };
    const Case cases[] = {
        {"veryverysmall", 1.0f, false},  // the floor's own font
        {"small", 1.0f, false},
        {"veryverysmall", 0.9f, true},
        {"small", 64.0f / 120.0f, true},  // a card fitted into a 64-unit slot
    };
    for (const char* language : {"EN", "RU"}) {
        shipped.setLanguage(language);
        for (const Case& c : cases) {
            ScalingFont* font = shipped.font(c.font);
            ASSERT_NE(font, nullptr) << c.font;
            SmallLetters small(shipped);
            small.check("the case", *font, c.scale, c.font);
            EXPECT_EQ(!small.report().empty(), c.tooSmall)
                << language << " " << c.font << " at " << c.scale << ":" << small.report() << " (capital "
                << capitalHeight(shipped, *font) << ")";
        }
    }
}

// Every text the game shows reads in the smallest window: its capitals are
// drawn at least kLeastCapitalHeight tall in every label of every layout,
// in the element tiles' captions at every size a screen shows the tiles
// (the slot machine's cells show only its symbols) and in the group tiles'
// name bands at every size, in every language; a gallery's captions at the
// size the gallery draws them beside each item it can rest on.
TEST_F(ShippedTextFit, EveryTextIsDrawnTallEnoughToReadInTheSmallestWindow) {
    SmallLetters small(shipped);
    const SMRules rules = SMRules::loadShipped();
    std::set<std::string> symbols(rules.winning().begin(), rules.winning().end());
    symbols.insert(rules.rubbish().begin(), rules.rubbish().end());
    ASSERT_FALSE(symbols.empty()) << "the slot machine's rules were not read";
    std::set<std::string> names = world.elements;
    for (const char* digit : LayoutPinCode::kDigitElements) names.insert(digit);
    const ofPoint cell = shipped.environment.application.getGroupImagesManager()->largestSize;
    const std::vector<std::pair<std::string, float>> groupHeights = groupTileHeights(cell);

    for (const std::string& language : shipped.texts.getLanguages()) {
        shipped.setLanguage(language);
        forEachShownLabel(shipped, world, language,
                          [&](const std::string& file, Label& label, const std::vector<Shown>& texts) {
                              ScalingFont* font = shipped.font(label.getFontName());
                              const auto text = std::find_if(texts.begin(), texts.end(),
                                                             [](const Shown& item) { return !item.text.empty(); });
                              if (!font || text == texts.end()) return;
                              const std::string place = shortName(file) + " " + pathIn(label);
                              const std::string what = text->what + " " + shown(text->text);
                              const auto [gallery, item] = galleryItemHolding(label);
                              if (!gallery) {
                                  small.check(place, *font, drawnScale(label), what);
                                  return;
                              }
                              // A gallery scales and fades its items by their distance from the
                              // centre: the caption is measured as it rests beside each item the
                              // gallery can settle on, wherever it is drawn visibly.
                              gallery->collectItems();
                              for (size_t at = 0; at < gallery->items().size(); ++at) {
                                  gallery->setOffset(-static_cast<float>(at) * gallery->baseDist());
                                  const auto& band = gallery->visibleItems();
                                  const bool drawn = std::any_of(band.begin(), band.end(), [&](const auto& entry) {
                                      return entry.first == item;
                                  });
                                  if (drawn && item->getAlpha() >= kLeastShownGalleryAlpha)
                                      small.check(place + " (the gallery at item " + std::to_string(at) + ")", *font,
                                                  drawnScale(label), what);
                              }
                          });
        for (const ElementTilePlace& place : kElementTilePlaces) {
            const ofRectangle box = place.ownSize ? ofRectangle() : layoutWidgetFrame(place.file, place.widget);
            const bool slot = std::string(place.file) == "slot_machine.xml";
            for (const std::string& name : slot ? symbols : names) {
                ElementImage tile(name);
                if (box.width > 0.0f) tile.fitFrameInside(box);
                const ofRectangle card = tile.getStateLayer().rect;
                ScalingFont* font = tile.captionLevelFont();
                if (!font || tile.getCaptionText().empty() || card.width <= 0.0f || card.height <= 0.0f) continue;
                const float k = std::max(tile.getFrame().width / card.width, tile.getFrame().height / card.height);
                small.check(std::string(place.file) + " " + place.widget + " (element tiles)", *font, k,
                            "element " + name + " " + shown(tile.getCaptionText()));
            }
        }
        for (const auto& [where, height] : groupHeights)
            for (const std::string& group : world.groups)
                if (ScalingFont* font = nameFontOf(*groupTileShowingItsName(group, cell, height)))
                    small.check(where + " (group tiles)", *font, 1.0f, "group " + group);
    }
    EXPECT_EQ(small.report(), "") << "capitals under " << kLeastCapitalHeight << " pixels at 1024x768";
    EXPECT_GT(small.checked(), 1000u);
}

// --- The tutorials' tips as the game places them ---

namespace {

// Design units two edges may share without one covering the other.
constexpr float kTipTouch = 1.0f;

// A rectangle of a widget's own units in design units.
ofRectangle designRectOf(Widget& widget, const ofRectangle& local) {
    return transformRect(local, widget.getWorldTransform());
}

bool covers(const ofRectangle& a, const ofRectangle& b) {
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > kTipTouch &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kTipTouch;
}

std::string rectText(const ofRectangle& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f,%.0f to %.0f,%.0f", r.x, r.y, r.x + r.width, r.y + r.height);
    return text;
}

// How far a rectangle reaches past each edge of the design area ("" when
// it lies inside).
std::string outsideDesign(const ofRectangle& r) {
    const float width = float(ScreenScaler::instance().designWidth);
    const float height = float(ScreenScaler::instance().designHeight);
    std::string out;
    const auto past = [&](float by, const char* edge) {
        if (by > 0.5f) out += " " + std::to_string(int(std::ceil(by))) + " past the " + edge + " edge;";
    };
    past(-r.x, "left");
    past(-r.y, "top");
    past(r.x + r.width - width, "right");
    past(r.y + r.height - height, "bottom");
    return out;
}

// A tip as the player sees it, in design units, over its whole sway: the
// lines of its text with their shadow, the band under them, its arrow's
// picture, and the rectangle the arrow points at.
struct PlacedTip {
    std::string id;
    std::string key;
    Label* label = nullptr;
    ofRectangle note;    // the text's lines and the band under them
    ofRectangle arrow;   // the arrow's picture
    ofRectangle target;  // what it points at
};

PlacedTip placedTip(FontManager& fonts, TutorialArrow& arrow) {
    PlacedTip tip;
    tip.id = arrow.getName();
    tip.key = arrow.text();
    // Where the arrow stands at rest against where it stands now, mid-sway.
    Widget* parent = arrow.getParent();
    const AffineTransform world = parent->getWorldTransform();
    const ofPoint now = transformPoint(arrow.getPosition(), world);
    const ofPoint rest = transformPoint(arrow.anchor() + arrow.offset, world);
    const float swayX = arrow.speed().x != 0.0f ? arrow.amp() : 0.0f;
    const float swayY = arrow.speed().y != 0.0f ? arrow.amp() : 0.0f;
    const auto swept = [&](const ofRectangle& r) {
        return ofRectangle(r.x + rest.x - now.x - swayX, r.y + rest.y - now.y - swayY, r.width + 2 * swayX,
                           r.height + 2 * swayY);
    };
    tip.label = dynamic_cast<Label*>(arrow.findChild("text", true));
    if (tip.label) {
        const ScalingFont* font = fonts.getFont(tip.label->getFontName());
        const float lineHeight =
            tip.label->getLineHeight() != 0 ? float(tip.label->getLineHeight()) : font ? float(font->getLineHeight()) : 0;
        ofRectangle ink;
        for (const TextRun& run : tip.label->getLines()) {
            if (run.text.empty() || !font) continue;
            ofRectangle line(run.x, run.y, font->stringWidth(run.text, false), lineHeight);
            if (tip.label->isShadowOn()) {
                const ofPoint shadow = tip.label->getShadowOffset();
                line = uniteRects(line, ofRectangle(line.x + shadow.x, line.y + shadow.y, line.width, line.height));
            }
            ink = uniteRects(ink, line);
        }
        if (ink.width > 0.0f) tip.note = swept(designRectOf(*tip.label, ink));
    }
    for (Widget* piece : arrow.getChildren()) {
        if (!piece->isVisible() || piece == tip.label) continue;
        const ofRectangle r = swept(designRectOf(*piece, piece->getLocalBounds()));
        if (piece->getName() == "arrow")
            tip.arrow = uniteRects(tip.arrow, r);
        else
            tip.note = uniteRects(tip.note, r);
    }
    tip.target = designRectOf(*parent, arrow.target());
    return tip;
}

// The visible arrows of the screen with a text to show.
void visibleArrows(Widget* widget, std::vector<TutorialArrow*>& found) {
    if (!widget->isVisible()) return;
    if (auto* arrow = dynamic_cast<TutorialArrow*>(widget)) {
        if (!arrow->text().empty()) found.push_back(arrow);
        return;
    }
    for (Widget* child : widget->getChildren()) visibleArrows(child, found);
}

// The buttons of the screen's toolbar, in design units, by path.
std::vector<std::pair<std::string, ofRectangle>> toolbarButtons(Layout& screen) {
    std::vector<std::pair<std::string, ofRectangle>> found;
    std::function<void(Widget*)> walk = [&](Widget* widget) {
        if (!widget->isVisible()) return;
        if (dynamic_cast<YButton*>(widget))
            found.emplace_back(widget->getPath(), designRectOf(*widget, widget->getLocalBounds()));
        for (Widget* child : widget->getChildren()) walk(child);
    };
    if (Widget* toolbar = screen.findChild("toolbar", true)) walk(toolbar);
    return found;
}

struct TipWindow {
    const char* language;
    uint32_t width, height;
};

class ShippedTextFitTips : public testing::TestWithParam<TipWindow> {
protected:
    ShippedTextFitTips() : world(GetParam().language, GetParam().width, GetParam().height) {
        // The game draws its glyphs at the scale of the window.
        FontManager& fonts = *world.app().getFontManager();
        fonts.setFontScale(FontManager::fontScaleForViewScale(ScreenScaler::instance().viewScale));
        fonts.setLanguage(GetParam().language, {});
        // A new player: the process's tutorials have shown nothing yet.
        TurorialMng::instance().resetAll();
    }
    ~ShippedTextFitTips() override { TurorialMng::instance().resetAll(); }

    // Every tip on the current screen, checked; `stage` names the moment.
    void look(const std::string& stage) {
        Layout* screen = world.app().currentLayout();
        ASSERT_NE(screen, nullptr) << stage;
        world.app().draw();
        FontManager& fonts = *world.app().getFontManager();
        std::vector<TutorialArrow*> arrows;
        visibleArrows(screen, arrows);
        const auto buttons = toolbarButtons(*screen);
        for (TutorialArrow* arrow : arrows) {
            const PlacedTip tip = placedTip(fonts, *arrow);
            seen.insert(tip.key);
            const std::string where = std::string(GetParam().language) + " " + std::to_string(GetParam().width) +
                                      "x" + std::to_string(GetParam().height) + ", " + stage + ": " + tip.id + " " +
                                      tip.key;
            ASSERT_NE(tip.label, nullptr) << where << ": no text";
            const ScalingFont* font = fonts.getFont(tip.label->getFontName());
            ASSERT_NE(font, nullptr) << where;
            const ofRectangle frame = tip.label->getFrame();
            const std::string text = tip.label->getResolvedText();
            const Fit fit =
                layOut(*font, text, frame.width, tip.label->getLineHeight(), !tip.label->isNoFormat());
            EXPECT_EQ(faults(fit, frame.width, frame.height, !tip.label->isNoFormat()), "")
                << where << ": " << shown(text) << " lays out as " << shown(fit.wrapped) << " at " << frame.width
                << "x" << frame.height;
            EXPECT_EQ(outsideDesign(tip.note), "") << where << ": the text at " << rectText(tip.note);
            EXPECT_EQ(outsideDesign(tip.arrow), "") << where << ": the arrow at " << rectText(tip.arrow);
            EXPECT_FALSE(covers(tip.note, tip.target))
                << where << ": the text at " << rectText(tip.note) << " covers what it points at, "
                << rectText(tip.target);
            for (const auto& [path, button] : buttons) {
                // The target's own pieces are pointed at.
                if (button.x >= tip.target.x - kTipTouch && button.y >= tip.target.y - kTipTouch &&
                    button.x + button.width <= tip.target.x + tip.target.width + kTipTouch &&
                    button.y + button.height <= tip.target.y + tip.target.height + kTipTouch)
                    continue;
                EXPECT_FALSE(covers(tip.note, button) || covers(tip.arrow, button))
                    << where << ": the text at " << rectText(tip.note) << " and the arrow at " << rectText(tip.arrow)
                    << " cover the toolbar's " << path << " at " << rectText(button);
            }
        }
    }

    void play(int frames) {
        GameFlow& flow = *world.app().getGameFlow();
        for (int i = 0; i < frames; ++i) {
            flow.update(16);
            world.frame(16);
        }
    }

    // The screen, once its entrance has played, told about as the game's
    // switcher tells of a change it finished.
    Layout* show(const std::string& name) {
        Layout* screen = world.show(name, 10);
        sendEventByName(event_widget_did_change, nullptr, EventParameter::fromText(name));
        return screen;
    }

    // Frames until a tip with the text shows (the first game's notes go at
    // the next event after them), at most `frames`.
    void playUntilShown(const std::string& key, int frames) {
        for (int i = 0; i < frames; ++i) {
            play(1);
            std::vector<TutorialArrow*> arrows;
            if (Layout* screen = world.app().currentLayout()) visibleArrows(screen, arrows);
            for (TutorialArrow* arrow : arrows)
                if (arrow->text() == key) return;
        }
    }

    ShippedScreensWorld world;
    std::set<std::string> seen;
};

}  // namespace

// Every tip of the tutorials, placed by the tutorials themselves on the
// shipped screens at the moments a new player meets them: its text whole
// in its label, the text and the arrow inside the design area however far
// the arrow sways, the text off what the arrow points at, and neither on
// another button of the toolbar.
TEST_P(ShippedTextFitTips, EveryTipRestsInsideTheDesignAreaWholeAndOffTheControlsItIsBeside) {
    GameFlow& flow = *world.app().getGameFlow();
    flow.setCurrentGame(flow.gameList().getFirstPackageName());
    finishPendingCommands(flow);
    Layout* screen = show("Groups");
    ASSERT_NE(screen, nullptr);
    Game* game = flow.getCurrentGame();
    ASSERT_NE(game, nullptr);
    LogicEpisode* episode = game->episode();
    ASSERT_NE(episode, nullptr);

    // The first game's tutorial, from its first group to the elements of
    // its second.
    for (const char* pane : {"left", "right", ""}) {
        play(60);
        look(std::string("the first game, before ") + (*pane ? std::string(pane) + " pane's group" : "the reaction"));
        if (!*pane) break;
        ASSERT_TRUE(tapFirstGroupIn(screen, pane)) << "no group in the " << pane << " pane's grid";
    }

    // A player stuck: ten group changes without an element picked, then
    // three reactions that fail.
    for (int i = 0; i < 10; ++i) sendEventByName(event_group_layout_changed, nullptr);
    play(2);
    look("ten group changes");
    for (int i = 0; i < 3; ++i) {
        JsonDocument document("{\"reaction\":\"x\"}");
        sendEventByName(event_element_reaction_failed, nullptr, EventParameter::fromJson(document));
    }
    play(2);
    look("three failed reactions");

    // The planet's own note on its way back, where its first tutorial hands
    // over (when its box closes).
    show("Planet");
    sendEventByName(e_show_tut_02, nullptr);
    play(2);
    look("the planet's own note");
    show("Groups");
    play(2);

    // A first reaction other than the first game's own: the tutorial's note
    // points at the new element's group, first from the planet's way back.
    auto* lava = dynamic_cast<TutorialCreateLava*>(episode->actions.find("y_tutorial"));
    ASSERT_NE(lava, nullptr) << "the first game has no first-game tutorial";
    LogicReactionInfo next;
    for (const LogicReactionInfo& record : game->getReactionTable()) {
        bool open = record.result.names() != std::vector<std::string>{lava->finalElement};
        for (const std::string& source : record.source.names()) open = open && game->isElementOpened(source);
        if (open) {
            next = record;
            break;
        }
    }
    ASSERT_FALSE(next.source.empty()) << "no reaction to make but the tutorial's own";
    flow.performReaction(next.source, next.result);
    flow.update(0);
    finishPendingCommands(flow);
    // As the result screen marks what is new.
    for (const std::string& name : next.result.names()) game->addNewMark(name);
    show("Planet");
    playUntilShown("TUTORIAL_NOTE_NEW_ELEMENT_PLANET", 240);
    look("the planet after a new element");
    show("Groups");
    playUntilShown("TUTORIAL_NOTE_NEW_ELEMENT", 240);
    look("the group of the new element");

    // New missions waiting on the planet.
    auto* missions = dynamic_cast<PlanetTutorial03*>(TurorialMng::instance().find("tut_planet_3"));
    ASSERT_NE(missions, nullptr);
    missions->countdown = 1.0;
    TurorialMng::instance().tickAll(16.0);
    play(2);
    look("new missions");

    // The edition's own tutorial, on its own name of the play screen.
    show("GroupsKavrin");
    auto* police = dynamic_cast<pkTutorial*>(TurorialMng::instance().find(pkTutorial::kId));
    ASSERT_NE(police, nullptr);
    for (int note = 1; note <= 2; ++note) {
        police->delayMs = 1.0;
        TurorialMng::instance().tickAll(16.0);
        play(2);
        look("the police points, note " + std::to_string(note));
    }

    // The first game's notes to close a group show only while a group
    // other than its own is open before the first reaction, and a new game
    // has that one group alone.
    for (const char* key :
         {"TUTORIAL_GOAL", "TUTORIAL_TAP_GROUP_TO_EXPAND_L", "TUTORIAL_TAP_GROUP_TO_EXPAND_R", "TUTORIAL_TAP_ELEMENT",
          "TUTORIAL_DROP_TARGET", "TUTORIAL_NOTE_NEW_ELEMENT", "TUTORIAL_NOTE_NEW_ELEMENT_PLANET", "PLANET_HINT1",
          "NEW_MISSION_AVAILABLE", "TUT_POLICE_KAVRIN_POINTS_1", "TUT_POLICE_KAVRIN_POINTS_2", "HINT_DLG_USE_SEACRH",
          "HINT_DLG_USE_HINT"})
        EXPECT_EQ(seen.count(key), 1u) << key << " was never shown";
}

INSTANTIATE_TEST_SUITE_P(Windows, ShippedTextFitTips,
                         testing::Values(TipWindow{"EN", 1024, 768}, TipWindow{"EN", 1366, 768},
                                         TipWindow{"EN", 1920, 1080}, TipWindow{"RU", 1024, 768},
                                         TipWindow{"RU", 1366, 768}, TipWindow{"RU", 1920, 1080}),
                         [](const testing::TestParamInfo<TipWindow>& info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
