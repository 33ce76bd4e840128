#pragma once
// The desktop device's real file access (LocalFileDevice) with scripted
// answers for the rest: it records the URLs it is asked to open, loads no
// pictures and makes no vertex buffers.

#include <string>
#include <vector>

#include "core/LocalFileDevice.h"
#include "ScriptableDevice.h"

class LocalFilesDevice : public ScriptedAnswers<LocalFileDevice> {
public:
    std::vector<std::string> openedURLs;

    void openURL(const std::string& url) override { openedURLs.push_back(url); }
    void sendMail(const std::string& to, const std::string& subject, const std::string& body) override {
        openURL("mailto:" + to + "?subject=" + subject + "&body=" + body);
    }
    void openLink(const std::string& link) override { openURL(link); }
    int loadImage(const std::string&, bool, ScalingImage* image) override { return image ? 0 : 1; }
    VertexBuffer* createVertexBuffer(unsigned) override { return nullptr; }
};
