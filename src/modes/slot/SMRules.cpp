#include "modes/slot/SMRules.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/GlobalConstants.h"
#include "utils/Random15.h"
#include "utils/RandomMT.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"

namespace {

const char* const kDefaultWinning[] = {"Lust", "Gluttony", "Greed", "Sloth", "Wrath", "Envy", "Pride", "Demon"};
const char* const kDefaultRubbish[] = {"Religion", "Friendship", "Human",   "Soul",     "Prayer",
                                       "Angel",    "Heavens",    "Knowledge", "Life"};
const int32_t kDefaultOdds[] = {10, 20, 50, 100, 200, 300, 500, 1000, 10000, 100000};

int32_t weightOfOdds(int32_t odds) { return SMWeightedRandom::kTotal / odds; }

// The log line stores symbols joined by ":" one record a line, skipping
// empty pieces when it reads them back; a symbol it could not give back
// whole is refused with the rules that hold it.
bool loggable(const std::string& symbol) {
    return !symbol.empty() && symbol.find_first_of(":\r\n") == std::string::npos;
}

// A symbol as a log line can show it: line breaks written as "\n" and "\r".
std::string printable(const std::string& symbol) {
    std::string out;
    for (char c : symbol) out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    return out;
}

// Why rules outside these limits cannot be played, or empty when they can:
// they would divide by zero, give a negative lose weight, read past the
// symbol lists or write log lines that do not read back.
std::string refusalOf(const std::vector<std::string>& winning, const std::vector<std::string>& rubbish,
                      const std::vector<int32_t>& odds) {
    int64_t paying = 0;
    for (int32_t value : odds) {
        if (value < 1) return "a \"value\" of " + std::to_string(value) + " is below 1";
        paying += weightOfOdds(value);
    }
    if (paying > SMWeightedRandom::kTotal)
        return "the weights add up to " + std::to_string(paying) + ", more than 100000";
    if (winning.size() < SMRules::kLeastWinning)
        return std::to_string(winning.size()) + " winning symbols are fewer than 8";
    const std::set<std::string> distinctRubbish(rubbish.begin(), rubbish.end());
    if (distinctRubbish.size() < SMRules::kLeastDistinctRubbish)
        return std::to_string(distinctRubbish.size()) + " distinct rubbish symbols are fewer than 3";
    if (odds.size() > winning.size() + 2)
        return std::to_string(odds.size()) + " weights are more than the winning symbols and two";
    for (const std::vector<std::string>* list : {&winning, &rubbish})
        for (const std::string& symbol : *list)
            if (!loggable(symbol))
                return "the symbol \"" + printable(symbol) + "\" is empty or holds \":\" or a line break";
    return std::string();
}

}  // namespace

SMWeightedRandom::SMWeightedRandom(const std::vector<int32_t>& payingWeights) : m_weights(payingWeights) {
    int32_t sum = 0;
    for (int32_t weight : payingWeights) sum += weight;
    m_weights.push_back(kTotal - sum);
}

int32_t SMWeightedRandom::draw() const {
    if (m_weights.empty()) return -1;
    uint32_t total = 0;
    for (int32_t weight : m_weights) total += static_cast<uint32_t>(weight);
    if (total == 0) return -1;
    const int32_t r = static_cast<int32_t>(RandomMT::next() % total);
    int32_t running = 0;
    for (size_t i = 0; i < m_weights.size(); ++i) {
        running += m_weights[i];
        if (running > r) return static_cast<int32_t>(i);
    }
    return -1;
}

SMRules SMRules::defaults() {
    SMRules rules;
    rules.m_winning.assign(std::begin(kDefaultWinning), std::end(kDefaultWinning));
    rules.m_rubbish.assign(std::begin(kDefaultRubbish), std::end(kDefaultRubbish));
    std::vector<int32_t> weights;
    for (int32_t odds : kDefaultOdds) weights.push_back(weightOfOdds(odds));
    rules.m_outcomes = SMWeightedRandom(weights);
    return rules;
}

SMRules SMRules::fromText(const std::string& text, const std::string& source) {
    if (text.empty()) return defaults();
    TiXmlDocument document;
    if (!xmlParseText(&document, text)) {
        logMessage(OF_ERROR, "slot machine: %s does not parse (%s); the built-in rules apply", source.c_str(),
                   document.ErrorDesc() ? document.ErrorDesc() : "");
        return defaults();
    }
    const TiXmlElement* root = document.FirstChildElement("Slotmachine");
    if (!root) return defaults();

    SMRules rules;
    std::vector<int32_t> odds;
    for (const TiXmlElement* e = root->FirstChildElement("WinningSlotElement"); e;
         e = e->NextSiblingElement("WinningSlotElement"))
        rules.m_winning.push_back(xmlGetString(e, "name", ""));
    for (const TiXmlElement* e = root->FirstChildElement("RubbishSlotElement"); e;
         e = e->NextSiblingElement("RubbishSlotElement"))
        rules.m_rubbish.push_back(xmlGetString(e, "name", ""));
    for (const TiXmlElement* e = root->FirstChildElement("WeightedRandom"); e;
         e = e->NextSiblingElement("WeightedRandom"))
        odds.push_back(xmlGetInt(e, "value", 0));

    const std::string refusal = refusalOf(rules.m_winning, rules.m_rubbish, odds);
    if (!refusal.empty()) {
        logMessage(OF_ERROR, "slot machine: %s is refused: %s; the built-in rules apply", source.c_str(),
                   refusal.c_str());
        return defaults();
    }

    std::vector<int32_t> weights;
    for (int32_t value : odds) weights.push_back(weightOfOdds(value));
    rules.m_outcomes = SMWeightedRandom(weights);
    return rules;
}

SMRules SMRules::loadShipped() {
    AppServices* services = appServices();
    Device* device = getDevice();
    if (!services || !device) return defaults();
    const std::string path = services->resourcePath(FileName::slotMachineRules);
    std::string text;
    if (!device->readResource(path, text)) return defaults();
    return fromText(text, path);
}

bool SMRules::isWinning(const std::string& symbol) const {
    return std::find(m_winning.begin(), m_winning.end(), symbol) != m_winning.end();
}

SMLine SMRules::losingLine() const {
    std::vector<std::string> left = m_rubbish;
    SMLine line;
    for (std::string& cell : line) {
        const size_t at = static_cast<size_t>(rand15()) % left.size();
        cell = left[at];
        left.erase(left.begin() + static_cast<long>(at));
    }
    return line;
}

const std::string& SMRules::randomWinning() const {
    return m_winning[static_cast<size_t>(rand15()) % m_winning.size()];
}

SMLine SMRules::composeLine(int32_t index) const {
    // A table of the lose weight alone makes index 0 the loss.
    if (index < 0 || index >= m_outcomes.loseIndex()) return losingLine();
    if (index == 0) return oneWinnerLine();
    if (index == 1) {
        SMLine line = losingLine();
        const int32_t k = rand15() % 3;
        for (int32_t column = 0; column < 3; ++column)
            if (column != k) line[column] = randomWinning();
        return line;
    }
    return threeOfAKind(index - 2);
}

SMLine SMRules::oneWinnerLine() const {
    SMLine line = losingLine();
    // The column is drawn before the symbol.
    const int32_t k = rand15() % 3;
    line[k] = randomWinning();
    return line;
}

SMLine SMRules::threeOfAKind(int32_t symbol) const {
    if (symbol < 0 || static_cast<size_t>(symbol) >= m_winning.size()) return losingLine();
    const std::string& kind = m_winning[static_cast<size_t>(symbol)];
    SMLine line = {kind, kind, kind};
    if (rand15() % 2 == 0) line[rand15() % 3] = wild();
    return line;
}

// One winning symbol pays 2 and two pay 3, whatever they are. Three pay only
// as one kind, which the wild joins: the kind is the first symbol that is
// not the wild (three wilds are the wild's own kind), and a third symbol
// that is neither the kind nor the wild breaks it.
int32_t SMRules::lineMultiplier(const SMLine& line) const {
    const auto winners = std::count_if(line.begin(), line.end(), [this](const std::string& s) { return isWinning(s); });
    if (winners == 0) return 0;
    if (winners == 1) return 2;
    if (winners == 2) return 3;
    std::string kind = line[0];
    for (size_t column = 1; column < line.size(); ++column) {
        const std::string& symbol = line[column];
        if (symbol == kind) continue;
        if (kind == wild()) {
            kind = symbol;
        } else if (symbol != wild()) {
            return 0;
        }
    }
    const size_t index = static_cast<size_t>(std::find(m_winning.begin(), m_winning.end(), kind) - m_winning.begin());
    return index < kKindMultipliers.size() ? kKindMultipliers[index] : 0;
}

void reseedSlotRandom(int64_t nowSeconds) { RandomMT::seed(static_cast<uint32_t>(nowSeconds)); }
