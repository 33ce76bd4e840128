#pragma once
// The widget that shows a picture: a region of one cached picture, mirrored
// by its flips, drawn into the widget's bounds stretched, filled
// ("AspectFill", centred, overflowing the bounds) or fitted ("AspectFit",
// centred, letterboxed). The picture is named by a path in the image folder
// and held through the image cache: acquired when the widget's screen is
// entered or preloaded, released by path when it is left. An image without
// a size in its layout takes its picture's size. Buttons, animated images
// and many game widgets are images.

#include <cstdint>
#include <string>

#include "kit/GraphicsBackend.h"
#include "utils/ofTypes.h"
#include "ui/Flip.h"
#include "ui/Widget.h"

class ImageManager;
class ScalingImage;

// What an image widget draws: a rectangle of a picture in the picture's
// design units. The picture belongs to the image cache.
struct TextureRegion {
    ScalingImage* image = nullptr;
    ofRectangle source;

    // (0, 0, width, height) of the picture; all zero for none.
    static TextureRegion whole(ScalingImage* image);
};

// Piece 0..8 of a nine-slice frame, in rows from the top left, for corners
// of cw x ch: corners keep their size, edges stretch along the rectangle's
// sides and the centre both ways. Another index gives the rectangle itself.
ofRectangle nineSlicePiece(const ofRectangle& rect, int index, float cw, float ch);

class YImage : public Widget, public Flip {
public:
    enum ContentMode { kStretch = 0, kAspectFill = 1, kAspectFit = 2 };

    YImage() = default;
    ~YImage() override;

    // After the widget's attributes: "image" (resolved against the layout
    // file's folder), "tex_rect" (only with a picture path), "content_mode",
    // "prior", "flip_x" and "flip_y". An image whose layout gives no size
    // follows its picture's size.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void drawSelf() override;
    // Stretched over the whole window, untinted, unturned and not added, at
    // full alpha with everything it inherits, with an opaque picture.
    bool coversWindowOpaquely() override;
    // The children's extent, then the picture's size; always true.
    bool fitToChildren(bool visibleOnly) override;
    // Acquires the picture (a "tex_rect" keeps its rectangle), or with async
    // only queues it on the image cache's loader.
    void loadResources(bool async) override;
    // Releases the picture by path and keeps the source rectangle, so that
    // the next load finds the same region.
    void unloadResources() override;

    // The whole picture, without taking a reference on it: whoever hands a
    // picture over keeps and releases its own.
    virtual void setTexture(ScalingImage* image);
    virtual ScalingImage* getTexture() const { return m_region.image; }
    // No picture and an empty source; the frame stays.
    virtual void clearTexture();
    // With autoSize or force and a picture: the source's size when the
    // layout gave no size (or force), else the layout's frame again.
    virtual void fitToTexture(bool force);
    void setTextureRegion(const TextureRegion& region);

    const TextureRegion& getTextureRegion() const { return m_region; }
    const std::string& getImagePath() const { return m_imagePath; }
    // The path a picture handed over with setTexture was acquired by, so
    // that unloadResources releases it.
    void setImagePath(const std::string& path) { m_imagePath = path; }
    bool isAutoSize() const { return m_autoSize; }
    int32_t getContentMode() const { return m_contentMode; }
    int32_t getPrior() const { return m_prior; }

    // A large stretched backdrop costs a software renderer a filtered fill
    // of every pixel in every frame. Prerendered, the stretched picture is
    // drawn once into a texture of the window pixels it covers (the very
    // pixels the stretched draw makes there) and each frame draws that at
    // its own size, sampled one to one. It is made again when the picture
    // or where it lands changes, and freed with the picture. Only a picture
    // stretched, alpha blended (or opaque), untinted and upright on whole
    // pixels inside the window is drawn so; any other is drawn directly.
    void setPrerendered(bool on);

protected:
    std::string m_imagePath;
    bool m_autoSize = false;
    TextureRegion m_region;
    int32_t m_prior = 0;
    int32_t m_contentMode = kStretch;

private:
    void releaseHeldImage(ImageManager& images);
    // Draws the stretched source from the prerendered texture, making it
    // first when needed; false when it must be drawn directly.
    bool drawPrerendered(const ofRectangle& source, float width, float height);
    void dropPrerendered();

    bool m_prerender = false;
    // The texture of window pixels, and what it was drawn from: the
    // picture's texture, its source rectangle and the window rectangle.
    TextureId m_prerendered = 0;
    TextureId m_prerenderedFrom = 0;
    ofRectangle m_prerenderedSource;
    int m_prerenderedRect[4] = {0, 0, 0, 0};
    // The backend could not draw into a texture: not asked again until the
    // picture is loaded again.
    bool m_prerenderRefused = false;

    // The picture this widget acquired itself and the path it named then.
    ScalingImage* m_heldImage = nullptr;
    std::string m_heldPath;
};
