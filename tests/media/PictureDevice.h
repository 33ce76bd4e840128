#pragma once
// The device of the tests from the media layer up: the real file access of
// LocalFileDevice, pictures, vertex buffers and the post-processing (made
// with the device) as a desktop device makes them (media/DesktopMedia.h),
// the scripted answers of ScriptedAnswers for every identity, variant and
// capability question, and addresses noted instead of opened.

#include <string>
#include <vector>

#include "core/LocalFileDevice.h"
#include "core/ScriptableDevice.h"
#include "media/DesktopMedia.h"

class PictureDevice : public ScriptedAnswers<LocalFileDevice> {
public:
    PictureDevice() { installDesktopPostProcessing(); }

    void openURL(const std::string& url) override { openedURLs.push_back(url); }
    void sendMail(const std::string& to, const std::string& subject, const std::string& body) override {
        openURL("mailto:" + to + "?subject=" + subject + "&body=" + body);
    }
    void openLink(const std::string& link) override { openURL(link); }
    int loadImage(const std::string& path, bool keepPixels, ScalingImage* image) override {
        return loadDesktopPicture(path, keepPixels, image);
    }
    VertexBuffer* createVertexBuffer(unsigned vertexCount) override {
        return createDesktopVertexBuffer(vertexCount);
    }

    std::vector<std::string> openedURLs;
};
