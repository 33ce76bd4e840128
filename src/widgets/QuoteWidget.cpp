/*
 * Picks a quote for the result screen, then lays out and animates its two labels. loadSources
 * builds the ordered lookup keys and calls chooseQuote. chooseQuote tries each key until one
 * yields a quote, then falls back to a random fallback entry. fitFont and layoutTexts size the
 * labels from their first frames, and placeAndAnimate centres them and attaches fade and sway
 * effects. update then drives those effects every frame.
 */
#include "widgets/QuoteWidget.h"

#include <algorithm>

#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMoveSin.h"
#include "ui/Label.h"
#include "core/QuoteTable.h"
#include "utils/json/JsonDocument.h"
#include "widgets/WidgetServices.h"

namespace {

// Names joined in the given order, without separator.
std::string joinNames(const std::vector<std::string>& names, bool reversed) {
    std::string joined;
    if (reversed) {
        for (auto it = names.rbegin(); it != names.rend(); ++it) joined += *it;
    } else {
        for (const std::string& name : names) joined += name;
    }
    return joined;
}

}  // namespace

std::string QuoteWidget::shortenQuote(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    // Back to the first byte of the character the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
    return text.substr(0, cut) + "...";
}

const QuoteTable* QuoteWidget::quoteTable() const {
    WidgetServices* services = widgetServices();
    return services ? services->getQuoteTable() : nullptr;
}

void QuoteWidget::loadSources(JsonDocument& document, const std::vector<std::string>& fallbackKeys) {
    std::vector<std::string> sources;
    JsonValue list = document.child("sources");
    if (list.type() == JSON_ARRAY) {
        for (int i = 0; i < list.childCount(); ++i) {
            JsonValue entry = list.at(i);
            if (entry.type() == JSON_STRING) sources.push_back(entry.asString());
        }
    }
    JsonValue game = document.child("game");
    const std::string prefix = (game.type() == JSON_STRING ? game.asString() : std::string()) + "_";
    const std::string forward = joinNames(sources, false);
    const std::string backward = joinNames(sources, true);
    // Example: sources ["water","fire"] and game "chem" give "waterfire", "firewater",
    // "chem_waterfire" and "chem_firewater", tried in that order. Without a game the prefix is
    // just "_".
    m_sourceKeys = {forward, backward, prefix + forward, prefix + backward};
    m_fallbackKeys = fallbackKeys;
    std::sort(m_fallbackKeys.begin(), m_fallbackKeys.end());
    // Sorting first lets unique drop every duplicate fallback, not only adjacent ones.
    m_fallbackKeys.erase(std::unique(m_fallbackKeys.begin(), m_fallbackKeys.end()), m_fallbackKeys.end());
    chooseQuote();
}

void QuoteWidget::chooseQuote() {
    m_quoteLabel = dynamic_cast<Label*>(findChild("quote_text", true));
    m_authorLabel = dynamic_cast<Label*>(findChild("quote_author", true));
    if (!m_quoteLabel || !m_authorLabel) return;
    // Base frames are captured only when the found labels differ from those recorded, so repeated
    // choices on the same labels keep the layout file's frames.
    if (m_basesOf[0] != m_quoteLabel || m_basesOf[1] != m_authorLabel) {
        m_quoteBase = m_quoteLabel->getFrame();
        m_authorBase = m_authorLabel->getFrame();
        m_basesOf[0] = m_quoteLabel;
        m_basesOf[1] = m_authorLabel;
    }

    const QuoteTable* table = quoteTable();
    const QuoteTable empty;
    const QuoteTable& quotes = table ? *table : empty;
    m_quote = StringTriple();
    bool found = false;
    for (const std::string& key : m_sourceKeys) {
        StringTriple drawn = quotes.randomQuote(key);
        // A draw counts as found only when its first field is non-empty; the text shown is the
        // second field and the author the third.
        if (!drawn.first.empty()) {
            m_quote = drawn;
            found = true;
            break;
        }
    }
    // Without fallbacks there is nothing about the results to say: the lines
    // stay empty rather than showing a quote about something else.
    if (!found && !m_fallbackKeys.empty()) {
        m_quote = pickRandomEntry(m_fallbackKeys, quotes);
        found = !m_quote.first.empty();
    }
    // Only a found quote is shortened; an empty one is laid out as is.
    if (found) m_quote.second = shortenQuote(m_quote.second);
    fitFont();
    placeAndAnimate();
}

void QuoteWidget::fitFont() {
    // The "medium" font is tried first; "font" is used only when the laid-out lines are taller
    // than the container.
    m_quoteLabel->setFont("medium");
    layoutTexts();
    Widget* container = findChild("quote_container", true);
    if (container && container->getFrame().height < m_totalHeight) {
        m_quoteLabel->setFont("font");
        layoutTexts();
    }
}

void QuoteWidget::layoutTexts() {
    // Each layout starts from the frames the layout file gave, so one long
    // quote does not narrow the next.
    const ofRectangle quoteFrame = m_quoteBase;
    m_quoteLabel->setText(false, m_quote.second);
    m_quoteLabel->layoutText(quoteFrame.width, true);
    const ofRectangle quoteSize = m_quoteLabel->getTextSize();
    m_quoteLabel->setFrame(ofRectangle(quoteFrame.x, quoteFrame.y, quoteFrame.width, quoteSize.height));
    m_textWidth = quoteSize.width;
    m_totalHeight = quoteSize.height;

    const ofRectangle authorFrame = m_authorBase;
    m_authorLabel->setText(false, m_quote.third);
    m_authorLabel->layoutText(authorFrame.width, true);
    const ofRectangle authorSize = m_authorLabel->getTextSize();
    m_authorLabel->setFrame(
        ofRectangle(authorFrame.x, authorFrame.y + quoteSize.height, authorFrame.width, authorSize.height));
    m_authorWidth = authorSize.width;
    // Example: a quote 60 high and an author 20 high give a total of 60 + 1.5 × 20 = 90, leaving
    // half an author line as a gap.
    m_totalHeight += 1.5f * authorSize.height;
}

void QuoteWidget::placeAndAnimate() {
    m_effects.clear();
    const float width = std::max(m_authorWidth, m_textWidth);
    Widget* container = findChild("quote_container", true);
    // Example: a container 150 high and a total of 90 give top 30, so the quote sits at 30 and the
    // author at 30 + 60 + 10 = 100.
    const float top = container ? (container->getFrame().height - m_totalHeight) * 0.5f : 0.0f;

    ofRectangle quote = m_quoteLabel->getFrame();
    // Both labels take the wider text width and are shifted so that their centres stay where their
    // frames' centres were.
    const float quoteX = quote.x + (quote.width - width) * 0.5f;
    if (container) quote.y = top;
    m_quoteLabel->setFrame(ofRectangle(quoteX, quote.y, width, quote.height));
    addLineEffects(m_quoteLabel, 500.0, 500.0);

    ofRectangle author = m_authorLabel->getFrame();
    const float authorX = author.x + (author.width - width) * 0.5f;
    if (container) author.y = top + quote.height + author.height * 0.5f;
    m_authorLabel->setFrame(ofRectangle(authorX, author.y, width, author.height));
    addLineEffects(m_authorLabel, 600.0, 500.0);
}

void QuoteWidget::addLineEffects(Label* label, double delayMs, double durationMs) {
    auto* fade = new EffectorWidgetAlpha(label, static_cast<float>(delayMs / 1000.0),
                                         static_cast<float>(durationMs / 1000.0), 0.0f, 1.0f);
    fade->easing = &easeSinDiminish;
    // Alpha is zeroed at once so the label stays invisible during the delay before the fade
    // begins.
    label->setAlpha(0.0f);
    m_effects.add(fade, true);

    auto* sway = new EffectorWidgetMoveSin(label, ofPoint(0.15f, 0.0f, 0.0f), ofPoint(-15.0f, 0.0f, 0.0f),
                                           ofPoint(0.0f, 0.0f, 0.0f));
    sway->delay = delayMs;
    m_effects.add(sway, true);
}

void QuoteWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    // The effects get a copy, so the caller's elapsedMs is left as Widget::update left it.
    double elapsed = elapsedMs;
    m_effects.update(elapsed);
}
