// The loading steps that prepare the texts and their characters: element
// pictures, the glyphs of the string tables, the quotes and messages, and the
// small font made of exactly the characters those texts use.

#include "app/Application.h"

#include <algorithm>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "kit/ofFontCharacterSet.h"
#include "utils/ofLog.h"
#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "core/QuoteTable.h"
#include "utils/Utf8.h"
#include "widgets/GroupImagesManager.h"

namespace {

// Characters every font must draw whatever the texts hold: prices, numbers
// and names typed by the player may use them before any text is loaded.
const char kFixedCharacters[] =
    " 0123456789~!@#$%^&*()_+|\\/?><'-=.,:;`"
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "£¥€"
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
    "₽";

} // namespace

std::set<std::string> Application::fixedGlyphs() {
    std::set<std::string> glyphs;
    utf8CharacterSet(glyphs, kFixedCharacters);
    return glyphs;
}

std::string Application::chooseTextLanguage(Localization& localization, const std::string& wanted) {
    const std::set<std::string> offered = localization.getLanguages();
    const std::string resolved = localization.resolveLanguage(wanted);
    if (offered.count(resolved)) return resolved;
    if (offered.count("EN")) return "EN";
    if (!offered.empty()) return *offered.begin();
    logMessage(OF_ERROR, "no language folder under %s; texts stay empty", resourcePath("localization").c_str());
    return "EN";
}

namespace {

const char kElementImagesDescription[] = "elements/elements.xml";

}  // namespace

void Application::loadElementImages() {
    if (m_elementImages && !m_elementImages->isLoaded())
        m_elementImages->load(kElementImagesDescription, m_imageManager.get());
    // The managers hold what they use now.
    if (m_imageManager)
        for (const std::string& path : m_picturesUploaded) m_imageManager->releaseImage(path);
    m_picturesUploaded.clear();
}

size_t Application::decodeLoadingPicturesAhead() {
    ImageManager* images = m_imageManager.get();
    if (!images) return 0;
    // Only the descriptions are read here: the managers belong to the main
    // thread, and the cache skips a picture it already has.
    std::vector<std::string> paths;
    if (m_groupImages) paths = GroupImagesManager::picturePaths(groupImagesDescription(images));
    if (m_elementImages) {
        const auto more = ElementImagesManager2::picturePaths(kElementImagesDescription, images);
        paths.insert(paths.end(), more.begin(), more.end());
    }
    size_t steps = 0;
    for (const std::string& path : paths) {
        if (loaderStopping()) return 0;
        images->load(path, false, false, 0);
        steps += static_cast<size_t>(std::max(1, images->decodedBandCount(path, kPictureBandBytes)));
    }
    std::lock_guard<std::mutex> hold(m_loaderLock);
    m_picturesAhead.insert(m_picturesAhead.end(), paths.begin(), paths.end());
    return steps;
}

void Application::uploadNextLoadingPicture() {
    std::string path;
    {
        std::lock_guard<std::mutex> hold(m_loaderLock);
        if (m_nextPictureAhead >= m_picturesAhead.size()) return;
        path = m_picturesAhead[m_nextPictureAhead];
    }
    if (m_imageManager && m_imageManager->uploadDecodedBand(path, kPictureBandBytes)) return;
    {
        std::lock_guard<std::mutex> hold(m_loaderLock);
        ++m_nextPictureAhead;
    }
    // A picture missing from every set is looked for once, here.
    if (m_imageManager && m_imageManager->acquireImage(path)) m_picturesUploaded.push_back(path);
}

void Application::collectGlyphs() {
    loadTextLanguage();
    for (size_t i = 0; i < kGlyphSlices; ++i) collectGlyphSlice();
}

void Application::loadTextLanguage() {
    const std::string wanted = m_config ? m_config->getString(ConfigKey::options_language) : std::string();
    glyphSet = fixedGlyphs();
    if (!m_localization) {
        m_localization = std::make_unique<Localization>(resourcePath("localization"), "EN");
        Localization::setInstance(m_localization.get());
    }
    // Switching to the language already loaded reads nothing; its
    // characters are gathered all the same, from what it holds.
    m_localization->loadLanguage(chooseTextLanguage(*m_localization, wanted));
    m_nextGlyphText = 0;
    m_glyphSliceSize = (m_localization->textCount() + kGlyphSlices - 1) / kGlyphSlices;
}

void Application::collectGlyphSlice() {
    if (!m_localization) return;
    m_nextGlyphText += m_localization->addCharacters(glyphSet, m_nextGlyphText, m_glyphSliceSize);
}

void Application::loadQuotes() {
    if (m_quotes)
        *m_quotes = QuoteTable();
    else
        m_quotes = std::make_unique<QuoteTable>();
    if (!m_localization) {
        logMessage(OF_WARNING, "quotes are read after the texts' language is chosen; none read");
        return;
    }
    const std::string folder = m_localization->currentLanguageFolder();
    if (folder.empty()) return;
    m_quotes->loadLanguageFolder(folder, glyphSet);
}

void Application::createSmallFont() {
    beginSmallFont();
    finishSmallFont();
}

void Application::beginSmallFont() {
    ofFontCharacterSet::setShared(nullptr);
    ofFontCharacterSet::setShared(std::make_shared<const ofFontCharacterSet>(joinCharacterSet(glyphSet)));
    if (!m_fontManager) return;
    const std::string language =
        m_localization ? m_localization->resolveLanguage(m_localization->currentLanguage()) : std::string("EN");
    m_fontManager->beginLanguage(language, {"small"});
}

void Application::buildNextSmallFont() {
    if (m_fontManager) m_fontManager->buildNextFont();
}

void Application::finishSmallFont() {
    if (m_fontManager) m_fontManager->commitLanguage();
}
