#pragma once
// The texts of the player's language as the code below the media layer sees
// them. The localisation publishes itself here while it is the process-wide
// one; without it every key stands for itself.

#include <string>

class TextSource {
public:
    virtual ~TextSource() = default;

    // The key's text; the key itself when the text is missing.
    virtual std::string getText(const std::string& key, bool emptyIfMissing = false) const = 0;
    // The language the texts are in, as the game server knows it ("EN").
    virtual std::string textLanguage() = 0;
    // How many languages the texts are offered in.
    virtual size_t languageCount() = 0;
};

// The published source, null when none is. The pointer does not own it.
TextSource* textSource();
void setTextSource(TextSource* source);

// The key's text through the published source; the key without one.
std::string lookupText(const std::string& key);

// Whether the text of keyA comes before the text of keyB in the alphabet of
// the player's language. The shell installs the media layer's order at start;
// without one, and for a null order, the keys' byte order decides.
using TextOrder = bool (*)(const std::string& keyA, const std::string& keyB);
void setTextOrder(TextOrder order);
bool lessByText(const std::string& keyA, const std::string& keyB);
