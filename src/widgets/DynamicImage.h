#pragma once
// An image whose picture the current episode may choose: each episode can
// name its own picture under the property key given by the layout
// ("property"), and the layout's "image" is the fallback. The choice is made
// each time the image's resources load, so a change of episode shows the new
// picture the next time its screen is entered.

#include <string>

#include "ui/YImage.h"

class DynamicImage : public YImage {
public:
    DynamicImage() = default;
    ~DynamicImage() override = default;

    // The image's attributes, then "property".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The picture the current game names under the property (its own
    // properties first, then its episode definition's), else the layout's;
    // then the image's own loading.
    void loadResources(bool async) override;

    const std::string& getPropertyName() const { return m_propertyName; }
    const std::string& getDefaultImage() const { return m_defaultImage; }

protected:
    std::string m_propertyName;
    std::string m_defaultImage;
};
