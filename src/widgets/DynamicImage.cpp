/*
 * Chooses the picture when resources load instead of when the layout is read. loadFromXml keeps
 * the layout's path as the fallback and reads the property key. loadResources overwrites the
 * inherited m_imagePath with the game's choice and then hands over to the base loading.
 */
#include "widgets/DynamicImage.h"

#include <tinyxml.h>

#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "utils/XmlHelpers.h"

void DynamicImage::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    YImage::loadFromXml(basePath, element);
    // Copied right after the base load because loadResources overwrites m_imagePath; without this
    // copy, the previous episode's picture would become the fallback.
    m_defaultImage = m_imagePath;
    if (element->Attribute("property")) m_propertyName = xmlGetString(element, "property", "");
}

void DynamicImage::loadResources(bool async) {
    std::string path = m_defaultImage;
    if (!m_propertyName.empty()) {
        GameFlow* flow = currentGameFlow();
        Game* game = flow ? flow->getCurrentGame() : nullptr;
        // The episode's definition names its picture; a value the game keeps
        // in its own properties (its save) wins over it.
        if (game) {
            const std::string named =
                game->episode() ? game->episode()->getValue(m_propertyName, m_defaultImage) : m_defaultImage;
            path = game->getValue(m_propertyName, named);
        }
    }
    // With no property, game or value, this puts the layout's picture back.
    m_imagePath = path;
    YImage::loadResources(async);
}
