/*
 * Shows one region of a cached picture and manages that picture's reference. loadFromXml records
 * the path, the source rectangle and the mode. loadResources acquires the picture and sizes the
 * frame to it, drawSelf stretches, fits or fills it, and unloadResources gives the reference back.
 * A stretched draw can go through a cached texture of window pixels; it is remade when the
 * picture's texture, the source rectangle or the window rectangle changes, and dropped whenever
 * the region or the held picture is replaced. m_heldImage and m_heldPath record the single
 * reference this widget took, so that each release matches an acquire.
 */
#include "ui/YImage.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "kit/ofGraphics.h"
#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "utils/ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

TextureRegion TextureRegion::whole(ScalingImage* image) {
    TextureRegion region;
    region.image = image;
    if (image) region.source.set(0.0f, 0.0f, image->getWidth(), image->getHeight());
    return region;
}

// Worked: rect (0,0,90,60) with cw 30 and ch 20 gives piece 4 (column 1, row 1) as (30,20,30,20)
// and piece 8 as (60,40,30,20).
ofRectangle nineSlicePiece(const ofRectangle& rect, int index, float cw, float ch) {
    if (index < 0 || index > 8) return rect;
    const int column = index % 3;
    const int row = index / 3;
    const float xs[3] = {rect.x, rect.x + cw, rect.x + rect.width - cw};
    const float ws[3] = {cw, rect.width - 2.0f * cw, cw};
    const float ys[3] = {rect.y, rect.y + ch, rect.y + rect.height - ch};
    const float hs[3] = {ch, rect.height - 2.0f * ch, ch};
    return ofRectangle(xs[column], ys[row], ws[column], hs[row]);
}

void YImage::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    // fitToTexture does nothing here unless a picture is already set; the size is taken later,
    // when loadResources attaches the picture.
    if (m_frame.width == 0.0f && m_frame.height == 0.0f) {
        m_autoSize = true;
        fitToTexture(false);
    }
    if (const std::string* image = element->Attribute(std::string("image")))
        m_imagePath = resolveRelativePath(basePath, *image);
    if (const std::string* texRect = element->Attribute(std::string("tex_rect"))) {
        // The picture pointer is cleared but the rectangle is kept, so loadResources attaches the
        // picture to this region instead of the whole picture.
        if (!m_imagePath.empty()) {
            int quad[4] = {0, 0, 0, 0};
            // A zero width or height left in quad makes loadResources replace the rectangle with
            // the whole picture.
            parseIntQuad(*texRect, quad);
            m_region.image = nullptr;
            m_region.source.set(static_cast<float>(quad[0]), static_cast<float>(quad[1]), static_cast<float>(quad[2]),
                                static_cast<float>(quad[3]));
        }
    }
    if (const std::string* mode = element->Attribute(std::string("content_mode")))
        m_contentMode = *mode == "AspectFit" ? kAspectFit : *mode == "AspectFill" ? kAspectFill : kStretch;
    m_prior = xmlGetInt(element, "prior", 0);
    setFlipX(xmlGetLeadingInt(element, "flip_x", 0) != 0);
    setFlipY(xmlGetLeadingInt(element, "flip_y", 0) != 0);
}

void YImage::drawSelf() {
    if (!m_region.image || m_frame.width == 0.0f || m_frame.height == 0.0f) return;
    // Opaque white, so that the widget's tint and alpha alone colour the picture.
    ofSetColor(255, 255, 255, 255);
    const ofRectangle source = applyFlip(m_region.source, this);
    const float width = m_localBounds.width;
    const float height = m_localBounds.height;
    if (m_contentMode != kAspectFill && m_contentMode != kAspectFit) {
        // Prerendering is tried only for stretch; when it declines, the picture is drawn directly
        // in the same frame.
        if (m_prerender && drawPrerendered(source, width, height)) return;
        m_region.image->drawSubsection(0.0f, 0.0f, width, height, source.x, source.y, source.width, source.height);
        return;
    }
    // Fit and fill measure the unmirrored size and mirror inside the same
    // rectangle, so a flipped picture lands where the plain one would.
    const float sw = std::fabs(source.width);
    const float sh = std::fabs(source.height);
    // A zero-size source would divide by zero in the scale below.
    if (sw == 0.0f || sh == 0.0f) return;
    // Worked with a 200x100 frame and a 100x100 source: fill gives s = max(2,1) = 2, a 200x200
    // picture at y −50; fit gives s = min(2,1) = 1, a 100x100 picture at x 50.
    const float s =
        m_contentMode == kAspectFill ? std::max(width / sw, height / sh) : std::min(width / sw, height / sh);
    const float w = sw * s;
    const float h = sh * s;
    m_region.image->drawSubsection((m_frame.width - w) * 0.5f, (m_frame.height - h) * 0.5f, w, h, source.x, source.y,
                                   source.width, source.height);
}

YImage::~YImage() { dropPrerendered(); }

void YImage::setPrerendered(bool on) {
    m_prerender = on;
    // Turning it off frees the texture at once; turning it on builds the texture only at the next
    // stretched draw.
    if (!on) dropPrerendered();
}

bool YImage::drawPrerendered(const ofRectangle& source, float width, float height) {
    ofTexture& picture = m_region.image->getTextureReference();
    // Then the stretched draw puts the picture's filtered texels alone over
    // what is under it: blended by their own alpha, or unblended when the
    // picture is opaque. The texture keeps those texels, alpha and all.
    const bool opaque = picture.isOpaque();
    // The texture bakes only the picture's own texels, so a tint, another blend mode or a draw
    // alpha below one would be lost. Such draws go direct, and the stale texture is freed.
    const bool plain = ofGetBlendMode() == BlendMode::Alpha &&
                       ofGetStyle().tint == ofColor(1.0f, 1.0f, 1.0f, 1.0f) && ofGetDrawAlpha() >= 1.0f;
    // Once refused, prerendering is not tried again until unloadResources clears the flag.
    if (!plain || m_prerenderRefused) {
        dropPrerendered();
        return false;
    }
    // The quad the picture itself would draw, in content pixels; its
    // top row takes the texture's last, which holds the window's top row.
    const ScreenScaler& scaler = ScreenScaler::instance();
    // Worked: a width of 400 design units at contentScale 2 gives a quad 800 content pixels wide.
    const float w = width * scaler.contentScale;
    const float h = height * scaler.contentScale;
    const GraphicsVertex corners[4] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {w, 0.0f, 0.0f, 1.0f, 1.0f}, {w, h, 0.0f, 1.0f, 0.0f}, {0.0f, h, 0.0f, 0.0f, 0.0f}};
    GraphicsBackend& backend = ofGetGraphicsBackend();
    int rect[4] = {0, 0, 0, 0};
    // Within the window the texture is never larger than the window.
    if (!backend.quadWindowRect(corners, rect) || rect[0] < 0 || rect[1] < 0 ||
        int64_t(rect[0]) + rect[2] > int64_t(scaler.windowWidth) ||
        int64_t(rect[1]) + rect[3] > int64_t(scaler.windowHeight)) {
        dropPrerendered();
        return false;
    }
    const TextureId from = picture.getTextureData().textureID;
    // A texture is reused only while it still exists with the same width and height. current also
    // needs the same picture texture, source rectangle and window position; in that case the
    // redraw is skipped.
    const bool sameSize = m_prerendered && rect[2] == m_prerenderedRect[2] && rect[3] == m_prerenderedRect[3] &&
                          backend.isTexture(m_prerendered);
    const bool current = sameSize && from == m_prerenderedFrom && source == m_prerenderedSource &&
                         rect[0] == m_prerenderedRect[0] && rect[1] == m_prerenderedRect[1];
    if (!current) {
        if (!sameSize) {
            dropPrerendered();
            TextureId id = 0;
            // If creation fails, the direct draw follows with no texture held, because
            // dropPrerendered already cleared it.
            if (backend.createTexture(rect[2], rect[3], TextureFormat::RGBA8, id) != TextureResult::Created)
                return false;
            m_prerendered = id;
        }
        if (!backend.beginDrawToTexture(m_prerendered, rect)) {
            logMessage(OF_NOTICE, "%s: drawn stretched in every frame (no drawing into textures)",
                       m_imagePath.c_str());
            m_prerenderRefused = true;
            dropPrerendered();
            return false;
        }
        // Disabled blending stores the picture's texels, alpha included, instead of blending them
        // with what the texture already holds.
        backend.setBlendMode(BlendMode::Disabled);
        m_region.image->drawSubsection(0.0f, 0.0f, width, height, source.x, source.y, source.width, source.height);
        backend.endDrawToTexture();
        // Alpha is the mode that plain required on entry, so this restores it.
        backend.setBlendMode(BlendMode::Alpha);
        // These record what the texture was drawn from, for the current test in later frames.
        m_prerenderedFrom = from;
        m_prerenderedSource = source;
        std::copy(rect, rect + 4, m_prerenderedRect);
    }
    if (opaque) backend.setBlendMode(BlendMode::Disabled);
    backend.drawQuad(corners, m_prerendered);
    if (opaque) backend.setBlendMode(BlendMode::Alpha);
    return true;
}

void YImage::dropPrerendered() {
    // Zero means no texture is held. m_prerenderRefused is left as it is.
    if (!m_prerendered) return;
    ofGetGraphicsBackend().deleteTexture(m_prerendered);
    m_prerendered = 0;
    m_prerenderedFrom = 0;
}

bool YImage::coversWindowOpaquely() {
    // The top byte of m_color must be 0xFF; a widget with additive blending or without a picture
    // never covers the window.
    if (!isVisible() || m_additiveBlending || (m_color >> 24) != 0xFF || !m_region.image) return false;
    if (m_contentMode == kAspectFill || m_contentMode == kAspectFit) return false;
    if (m_clipMode != kClipNone && m_clipMode != kClipBounds) return false;
    if (!m_region.image->getTextureReference().isOpaque() || ofGetTintAlpha() < 1.0f) return false;
    const AffineTransform world = getWorldTransform();
    // Nonzero b or c means the widget is turned or skewed, and then the rectangle test below would
    // not hold.
    if (world.b != 0.0f || world.c != 0.0f) return false;
    const ScreenScaler& scaler = ScreenScaler::instance();
    if (!scaler.hasArea()) return false;
    // The window is converted to design units so that it compares with the widget's transformed
    // bounds.
    const ofRectangle window = scaler.toDesignRect(
        ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.windowWidth), static_cast<float>(scaler.windowHeight)));
    const ofRectangle drawn = transformRect(m_localBounds, world);
    // Worked: window (0,0,320,480) and drawn (−10,0,340,480) give true; a drawn x of 1 gives
    // false.
    return drawn.x <= window.x && drawn.y <= window.y && drawn.x + drawn.width >= window.x + window.width &&
           drawn.y + drawn.height >= window.y + window.height;
}

bool YImage::fitToChildren(bool visibleOnly) {
    Widget::fitToChildren(visibleOnly);
    // With a picture set, its source size replaces the children's extent; without one, the extent
    // stays.
    fitToTexture(true);
    return true;
}

void YImage::loadResources(bool async) {
    if (m_imagePath.empty()) return;
    ImageManager* images = mediaImages();
    if (!images) return;
    if (async) {
        // Queuing takes no reference and leaves m_region alone; the picture is attached only by a
        // later load without async.
        images->getLoader()->enqueue(m_imagePath, m_prior);
        return;
    }
    // One reference per widget, whatever the number of loads; a path
    // changed since the last load gives its old picture back first.
    if (!m_heldImage || m_heldPath != m_imagePath) {
        releaseHeldImage(*images);
        m_heldImage = images->acquireImage(m_imagePath);
        if (m_heldImage) m_heldPath = m_imagePath;
    }
    ScalingImage* image = m_heldImage;
    // A region from "tex_rect" keeps its rectangle. If the acquire failed, image is null and the
    // widget draws nothing.
    if (m_region.source.width != 0.0f && m_region.source.height != 0.0f) {
        m_region.image = image;
    } else {
        m_region = TextureRegion::whole(image);
    }
    fitToTexture(false);
}

void YImage::unloadResources() {
    dropPrerendered();
    // Unloading resets the refusal, so the next load tries prerendering again.
    m_prerenderRefused = false;
    // With no path and no held picture, the region and frame stay untouched.
    if (m_imagePath.empty() && !m_heldImage) return;
    if (ImageManager* images = mediaImages()) releaseHeldImage(*images);
    m_region.image = nullptr;
    fitToTexture(false);
}

void YImage::releaseHeldImage(ImageManager& images) {
    // A freed texture's name can be handed to the next picture, which the
    // prerendered texture would then be taken for.
    if (m_heldImage) dropPrerendered();
    // Only what an acquire handed out is given back: a release for a failed
    // acquire would take another holder's reference.
    if (m_heldImage) images.releaseImage(m_heldPath);
    // Both fields are cleared even when nothing was held.
    m_heldImage = nullptr;
    m_heldPath.clear();
}

void YImage::setTexture(ScalingImage* image) {
    dropPrerendered();
    // setTexture leaves m_heldImage alone, so a reference this widget acquired stays held until
    // releaseHeldImage.
    m_region = TextureRegion::whole(image);
    fitToTexture(false);
}

void YImage::clearTexture() {
    dropPrerendered();
    m_region = TextureRegion();
}

void YImage::fitToTexture(bool force) {
    // Worked: with autoSize, a layout frame of 0x0 and a 64x32 source, the frame keeps its x and y
    // and becomes 64x32.
    if (!(m_autoSize || force) || !m_region.image) return;
    if (force || (m_initialFrame.width == 0.0f && m_initialFrame.height == 0.0f)) {
        setFrame(ofRectangle(m_frame.x, m_frame.y, m_region.source.width, m_region.source.height));
    } else {
        setFrame(m_initialFrame);
    }
}

void YImage::setTextureRegion(const TextureRegion& region) {
    // The prerendered texture was drawn from the old region, so any new region frees it.
    dropPrerendered();
    m_region = region;
    fitToTexture(false);
}
