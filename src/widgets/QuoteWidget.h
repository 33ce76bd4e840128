#pragma once
// The quotation on the reaction result screens ("Quote"): a quote that
// belongs to the pair just combined when the application's quote table has
// one, else a random quote about one of the results. Its two lines, the text
// and the author, are centred in "quote_container", fade in one after the
// other and sway slowly sideways for as long as the screen shows them.
// The children "quote_text" and "quote_author" are Labels the layout file
// provides; the widget owns only its effect group.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/EffectorGroup.h"
#include "utils/StringTriple.h"
#include "ui/Widget.h"

class JsonDocument;
class Label;
class QuoteTable;

class QuoteWidget : public Widget {
public:
    // Quote texts longer than this many bytes are cut and end in "...".
    static constexpr size_t kMaxQuoteBytes = 1020;

    QuoteWidget() = default;

    // The keys from the document's "sources" and "game" (both orders of the
    // joined names, then the same with the game's name and "_" before them),
    // the fallbacks from the set; then a quote is chosen, laid out and
    // animated at once.
    void loadSources(JsonDocument& document, const std::vector<std::string>& fallbackKeys);
    // The widget's tree, then its line effects.
    void update(double& elapsedMs) override;

    const std::vector<std::string>& getSourceKeys() const { return m_sourceKeys; }
    const StringTriple& getQuote() const { return m_quote; }
    EffectorGroup& getEffects() { return m_effects; }
    float getTextWidth() const { return m_textWidth; }
    float getTotalHeight() const { return m_totalHeight; }

    // The text cut to at most max bytes, never inside one UTF-8 character,
    // with "..." after a cut.
    static std::string shortenQuote(const std::string& text, size_t maxBytes = kMaxQuoteBytes);

protected:
    // The table the quotes come from; the application's.
    virtual const QuoteTable* quoteTable() const;

private:
    void chooseQuote();
    void fitFont();
    void layoutTexts();
    void placeAndAnimate();
    void addLineEffects(Label* label, double delayMs, double durationMs);

    float m_textWidth = 0.0f;
    float m_totalHeight = 0.0f;
    float m_authorWidth = 0.0f;
    std::vector<std::string> m_fallbackKeys;
    std::vector<std::string> m_sourceKeys;
    Label* m_quoteLabel = nullptr;
    Label* m_authorLabel = nullptr;
    // The labels' frames as first laid out, which every choice starts from.
    ofRectangle m_quoteBase;
    ofRectangle m_authorBase;
    const Label* m_basesOf[2] = {nullptr, nullptr};
    StringTriple m_quote;
    EffectorGroup m_effects;
};
