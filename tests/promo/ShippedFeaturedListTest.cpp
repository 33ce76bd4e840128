// The shipped featured-banner list is a well-formed list without banners:
// a top-level "Banners" element and no "banner" element anywhere.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

int countElements(const TiXmlNode* node, const std::string& name) {
    int count = 0;
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == name) ++count;
        count += countElements(child, name);
    }
    return count;
}

}  // namespace

TEST(ShippedFeaturedList, IsAListWithoutBanners) {
    TiXmlDocument document;
    const std::string path = std::string(PK_DATA_DIR) + "/featured/feature.xml";
    ASSERT_TRUE(document.LoadFile(path.c_str())) << document.ErrorDesc();
    EXPECT_NE(document.FirstChildElement("Banners"), nullptr);
    EXPECT_EQ(countElements(&document, "banner"), 0);
    EXPECT_EQ(document.FirstChildElement("result"), nullptr);
}
