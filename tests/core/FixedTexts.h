#pragma once
// The texts of one language held in a map, published as the text source
// while the object lives. A missing key is its own text, as the
// localisation's are.

#include <map>
#include <string>
#include <utility>

#include "core/TextSource.h"

class FixedTexts : public TextSource {
public:
    explicit FixedTexts(const std::map<std::string, std::string>& texts = {}, size_t languages = 1)
        : texts(texts), languages(languages)
    {
        setTextSource(this);
    }
    ~FixedTexts() override
    {
        if (textSource() == this)
            setTextSource(nullptr);
    }
    FixedTexts(const FixedTexts&) = delete;
    FixedTexts& operator=(const FixedTexts&) = delete;

    std::string getText(const std::string& key, bool emptyIfMissing = false) const override
    {
        auto found = texts.find(key);
        if (found != texts.end())
            return found->second;
        return emptyIfMissing ? std::string() : key;
    }
    std::string textLanguage() override { return "EN"; }
    size_t languageCount() override { return languages; }

    std::map<std::string, std::string> texts;
    size_t languages;
};
