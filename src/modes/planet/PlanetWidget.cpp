/*
 * Builds the planet widget's layer tree and sets it up on entering. loadFromXml calls buildLayers,
 * which reads the meta file's scale and the planet file's layers. It then makes a scaled "root"
 * child holding one PlanetImage per layer, and links each planet element named by a layer to its
 * picture. preload queues the recorded pictures. enter sets up the clouds once, applies the
 * element layers' visibility every time and centres the widget once. The "once" flags are string
 * properties on the widget itself, so they persist across repeated enter calls.
 */
#include "modes/planet/PlanetWidget.h"

#include <cstdio>
#include <memory>

#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScreenScaler.h"
#include "modes/planet/PlanetControl.h"
#include "modes/planet/PlanetElement.h"
#include "modes/planet/PlanetFiles.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetImage.h"
#include "modes/planet/PlanetLogic.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"

namespace {

const char kMetaFile[] = "/planet/planet_meta.xml";

// The colour is written as a signed decimal, so 0xFFFFFFFF becomes "-1".
std::string colorText(uint32_t color) { return std::to_string(static_cast<int32_t>(color)); }

} // namespace

PlanetWidget::PlanetWidget() : Widget(kDefaultName) {}

PlanetLogic& PlanetWidget::planet() const { return *PlanetLogic::instance(); }

Widget* PlanetWidget::root() { return findChild(kRootName, true); }

void PlanetWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    buildLayers();
}

void PlanetWidget::buildLayers() {
    // A built root makes repeated loads leave the tree as it is.
    if (root()) return;
    PlanetLogic& logic = planet();
    PlanetHost& files = logic.host();

    float scale = 1.0f;
    std::string meta;
    // The scale stays 1 when the meta file is missing or empty.
    if (files.readResource(files.imagePath(kMetaFile, 0), meta) && !meta.empty()) scale = readPlanetScale(meta);

    const std::string path = planetFilePath(files);
    std::string text;
    std::vector<PlanetLayer> layers;
    // On either failure no root is made, so a later buildLayers call tries again.
    if (path.empty() || !files.readResource(path, text)) {
        logMessage(OF_WARNING, "The planet file %s cannot be read; the planet widget shows no planet", path.c_str());
        return;
    }
    if (!readPlanetLayers(text, layers)) {
        logMessage(OF_WARNING, "The planet file %s has no layers; the planet widget shows no planet", path.c_str());
        return;
    }

    auto rootWidget = std::make_unique<Widget>(kRootName);
    rootWidget->setScale(scale);
    rootWidget->setOwned(true);
    // The raw pointer is taken before release hands ownership to the widget tree.
    Widget* layerParent = rootWidget.get();
    addChild(rootWidget.release(), 0, true);

    // File coordinates are divided by the content scale: x 200 at scale 2 is placed at 100. A
    // scale of 0 leaves them as written.
    const float contentScale = ScreenScaler::instance().contentScale;
    m_pictures.clear();
    m_pictures.reserve(layers.size());
    for (const PlanetLayer& layer : layers) {
        auto image = std::make_unique<PlanetImage>(layer.name);
        ofPoint position(layer.x, layer.y);
        if (contentScale != 0.0f) position = ofPoint(layer.x / contentScale, layer.y / contentScale);
        // A frame is set only when both sizes are given; otherwise the image keeps its own size
        // and is only moved.
        if (layer.width != 0 && layer.height != 0) {
            image->setFrame(ofRectangle(position.x, position.y, static_cast<float>(layer.width),
                                        static_cast<float>(layer.height)));
        } else {
            image->setPosition(position.x, position.y);
        }
        const std::string picture = layer.path.empty() ? std::string() : planetLayerPicture(layer.path);
        image->setPicture(picture, layer.prior);
        // Only layers with a picture are recorded, so preload queues no empty paths.
        if (!picture.empty()) m_pictures.push_back({picture, layer.prior});
        image->set(PlanetImage::kColorProperty, colorText(image->getColor()));
        image->setOwned(true);
        PlanetImage* placed = image.get();
        // All at z 0 in file order: each later layer draws on top.
        layerParent->addChild(image.release(), 0, false);
        // The element is looked up by the layer's name as written.
        PlanetElement* element = layer.name.empty() ? nullptr : logic.findElement(layer.name);
        if (!element) continue;
        // The picture stays hidden until its element is opened and shown; showElementLayers
        // applies the same rule again on every enter.
        if (!element->opened || element->showed == 0) placed->setVisible(false);
        element->image = placed;
    }
    layerParent->addChild(nullptr, 0, true);
}

void PlanetWidget::preload(PreloadQueue& queue, bool async) {
    Widget::preload(queue, async);
    // Synchronous preloads get only the base behaviour.
    if (!async) return;
    ImageManager* images = mediaImages();
    ImageLoaderThread* loader = images ? images->getLoader() : nullptr;
    // Without an image manager or a loader nothing is queued.
    if (!loader) return;
    for (const LayerPicture& picture : m_pictures) loader->enqueue(picture.path, picture.prior);
}

void PlanetWidget::enter() {
    Widget::enter();
    setUpClouds();
    // Visibility is reapplied on each enter because elements may be opened or shown while the
    // screen is away.
    showElementLayers();
    centre();
}

bool PlanetWidget::isPropertySet(const char* key) const {
    bool ok = false;
    // A property that is missing, "0" or not an integer counts as unset: "1" is set, "abc" is not.
    const int32_t value = parseInt(getValue(key, "0"), ok);
    return ok && value != 0;
}

void PlanetWidget::setUpClouds() {
    if (isPropertySet(kCloudsReady)) return;
    set(kCloudsReady, "1");
    const ofRectangle bounds = getLocalBounds();
    const ofPoint centre(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f);
    // Numbering runs from cloud_01 up to the first missing name, so cloud_03 is never reached when
    // cloud_02 is missing.
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "cloud_%02d", n);
        // A child of that name that is not a YImage also ends the loop.
        auto* cloud = dynamic_cast<YImage*>(findChild(name, true));
        if (!cloud) break;
        const ofPoint position = cloud->getPosition();
        // The pivot is the planet centre, so the cloud circles the planet.
        cloud->getTransform().setAnchor(ofPoint(centre.x - position.x, centre.y - position.y, 0.0f));
        // Each cloud starts at its own random angle.
        cloud->getTransform().setRotation(normalizeDegrees(ofRandom(0.0f, 360.0f)));
        // The animation's layout replaces the picture's properties; its colour
        // word stays with it.
        const bool hadColor = cloud->has(PlanetImage::kColorProperty);
        const std::string color = cloud->getValue(PlanetImage::kColorProperty, std::string());
        // The file is set only when it differs, so a cloud already on the animation is not
        // reloaded.
        if (cloud->getXmlFile() != kCloudAnimation) cloud->setXmlFile(kCloudAnimation);
        cloud->enter();
        if (hadColor && !cloud->has(PlanetImage::kColorProperty)) cloud->set(PlanetImage::kColorProperty, color);
    }
}

void PlanetWidget::showElementLayers() {
    for (const auto& entry : planet().elements()) {
        const PlanetElement& element = *entry.second;
        if (PlanetImage* image = element.image.get()) image->setVisible(element.opened && element.showed != 0);
    }
}

void PlanetWidget::centre() {
    Widget* layers = root();
    // Returns before writing the flag when there is no root, so centring is tried again on the
    // next enter.
    if (!layers || isPropertySet(kCentred)) return;
    set(kCentred, "1");
    const float scale = layers->getTransform().getScale().x;
    const ofRectangle bounds = getLocalBounds();
    // With bounds 0,0,800,600 and a root scale of 1.5, the size becomes 1200×900 and the centre
    // (600, 450).
    const ofRectangle scaled(bounds.x, bounds.y, bounds.width * scale, bounds.height * scale);
    const ofPoint centre(scaled.x + scaled.width * 0.5f, scaled.y + scaled.height * 0.5f);
    // Turns and scales of the widget then pivot on that centre.
    getTransform().setAnchor(ofPoint(centre.x, centre.y, 0.0f));
    setSize(scaled);
    const ofRectangle rootBounds = layers->getLocalBounds();
    // The root scales about the centre of its bounds, which stays in place.
    layers->setPosition(centre.x - rootBounds.width * 0.5f, centre.y - rootBounds.height * 0.5f);
}
