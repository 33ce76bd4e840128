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
#include "media/ImageLoaderThread.h"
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

void Application::loadElementImages() { getElementImagesManager(); }

void Application::loadGroupImages() { getGroupImagesManager(); }

// The atlases take a fair share of the memory of a start, and the main
// menu shows none of them: they are read when a screen first asks, on the
// main thread, which owns the textures (the loader threads never touch a
// manager).
ElementImagesManager2* Application::getElementImagesManager() const {
    if (m_elementImages && !m_elementImages->isLoaded() && m_mainThreadQueue.isOwnerThread())
        m_elementImages->load(kElementImagesDescription, m_imageManager.get());
    return m_elementImages.get();
}

GroupImagesManager* Application::getGroupImagesManager() const {
    if (m_groupImages && !m_groupImages->isLoaded() && m_mainThreadQueue.isOwnerThread())
        ::loadGroupImages(*m_groupImages, m_imageManager.get());
    return m_groupImages.get();
}

void Application::readIconPicturePaths() {
    const ImageManager* images = m_imageManager.get();
    if (!images) return;
    std::vector<std::string> paths;
    if (m_groupImages) paths = GroupImagesManager::picturePaths(groupImagesDescription(images));
    if (m_elementImages) {
        const auto more = ElementImagesManager2::picturePaths(kElementImagesDescription, images);
        paths.insert(paths.end(), more.begin(), more.end());
    }
    std::lock_guard<std::mutex> hold(m_loaderLock);
    m_iconPictures = std::move(paths);
}

void Application::decodeIconPicturesAhead() {
    if (m_iconPicturesQueued || !m_imageManager || !m_imageManager->getLoader()) return;
    const bool loaded = (!m_groupImages || m_groupImages->isLoaded()) &&
                        (!m_elementImages || m_elementImages->isLoaded());
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> hold(m_loaderLock);
        paths = m_iconPictures;
    }
    if (paths.empty() && !loaded) return;
    m_iconPicturesQueued = true;
    if (loaded) return;
    // The loader serves the newest request first: the screen's own pictures,
    // queued after these, come first; these are decoded while it comes in.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) m_imageManager->getLoader()->enqueue(*path, 0);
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
