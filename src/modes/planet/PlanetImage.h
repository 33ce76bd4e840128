#pragma once
// A picture on the planet: the interface the planet's layers are handled
// through, and its one implementation, an image widget. Every planet picture
// keeps its colour word (a signed 32-bit RGBA value, -1 opaque white) as
// decimal text in its string property "color". The pictures belong to the
// planet widget's tree, like any widget made for a layout.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/YImage.h"

class PlanetGraphics {
public:
    virtual ~PlanetGraphics() = default;

    virtual void show() = 0;
    virtual void hide() = 0;
    // A new, separate picture of the same kind, named `name`.
    virtual std::unique_ptr<PlanetGraphics> clone(const std::string& name) const = 0;
};

class PlanetImage : public YImage, public PlanetGraphics {
public:
    static constexpr char kColorProperty[] = "color";

    PlanetImage() = default;
    explicit PlanetImage(const std::string& name) { setName(name); }

    void show() override { setVisible(true); }
    void hide() override { setVisible(false); }
    std::unique_ptr<PlanetGraphics> clone(const std::string& name) const override;
    // The same image file (and region of it), size and drawing mode; the
    // clone acquires its picture when it loads its resources.
    std::unique_ptr<PlanetImage> cloneImage(const std::string& name) const;

    // The picture file (in the image folder) and the priority of its
    // background load. While the widget has no size it takes the picture's.
    void setPicture(const std::string& path, int32_t prior);

    // The "color" property; -1 (opaque white) when it is missing or no number.
    int32_t color() const;
};
