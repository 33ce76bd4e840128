#pragma once
// The planet drawn as a stack of picture layers: one child "root", scaled by
// the planet's meta file, holding one PlanetImage per "Layer" of the planet
// file in drawing order. A layer named after a planet element is that
// element's picture: the element's record points at it through a weak
// handle and it shows only once the element is opened and shown. Layers
// named "cloud_01", "cloud_02", … circle the planet centre. The planet screen
// holds the widget (layout key "PlanetWidget") and turns, scales and pans it
// through the planet controls. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Widget.h"

class PlanetLogic;

class PlanetWidget : public Widget {
public:
    static constexpr char kDefaultName[] = "Planet";
    static constexpr char kRootName[] = "root";
    static constexpr char kCloudAnimation[] = "/planet/cloud_ani.xml";
    // Written "1" once the clouds and the centring are set up.
    static constexpr char kCloudsReady[] = "init_cloud";
    static constexpr char kCentred[] = "init";

    PlanetWidget();

    // The widget's attributes, then the layers (once).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // With async, also queues every layer's picture, by its "prior", on the
    // image cache's loader; the textures are made when the pictures are
    // acquired on entering.
    void preload(PreloadQueue& queue, bool async) override;
    // The base enter, then the clouds (once), the element layers' visibility
    // and the centring (once).
    void enter() override;

    // Builds "root" and the layers from the planet files of the planet's
    // host; nothing when a descendant "root" exists already or the planet
    // file cannot be read or has no layer.
    void buildLayers();
    // Null until the layers are built.
    Widget* root();

private:
    struct LayerPicture {
        std::string path;
        int32_t prior = 0;
    };

    void setUpClouds();
    // Each planet element's picture shows exactly when it is opened and shown.
    void showElementLayers();
    void centre();
    bool isPropertySet(const char* key) const;
    PlanetLogic& planet() const;

    // Every layer's picture in file order, for the preload.
    std::vector<LayerPicture> m_pictures;
};
