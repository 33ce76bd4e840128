#pragma once
// A fresh temporary folder on disk under the desktop device's file access:
// the settings store's real files, replaced in one rename.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/LocalFilesDevice.h"

class ConfigOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/config_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        installDevice(std::unique_ptr<Device>(new LocalFilesDevice));
    }
    void TearDown() override {
        installDevice(nullptr);
        std::filesystem::remove_all(m_root);
    }
    std::filesystem::path m_root;
};
