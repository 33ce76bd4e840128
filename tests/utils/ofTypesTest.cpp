/*
 * Checks the default values of the point, rectangle, colour and 2D vector types, and their
 * arithmetic. The point operators work component-wise, and a zero divisor leaves that component
 * unchanged. Vector rotation and angle are in degrees, counter-clockwise, and signed.
 */
#include "utils/ofTypes.h"

#include <gtest/gtest.h>

TEST(ofTypes, DefaultsMatchTheKit) {
    EXPECT_EQ(ofPoint(), ofPoint(0, 0, 0));
    EXPECT_EQ(ofRectangle(), ofRectangle(0, 0, 0, 0));
    ofColor white;
    EXPECT_EQ(white, ofColor(255, 255, 255, 255));
    EXPECT_EQ(ofxVec2f(), ofxVec2f(0, 0));
}

TEST(ofTypes, PointArithmeticAndDivisionByZero) {
    ofPoint p(1, 2, 3);
    EXPECT_EQ(p + ofPoint(1, 1, 1), ofPoint(2, 3, 4));
    EXPECT_EQ(p * 2.0f, ofPoint(2, 4, 6));
    EXPECT_EQ(-p, ofPoint(-1, -2, -3));
    // Dividing by zero leaves the value alone rather than making infinities.
    EXPECT_EQ(p / 0.0f, p);
    // Component-wise: x becomes 1/2, y is divided by 0 and stays 2, z becomes 3/3.
    EXPECT_EQ(p / ofPoint(2, 0, 3), ofPoint(0.5f, 2, 1));
}

TEST(ofTypes, VectorRotationAngleAndLength) {
    ofxVec2f x(1, 0);
    // Rotating (1,0) by 90 degrees turns it counter-clockwise to (0,1).
    ofxVec2f r = x.rotated(90);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    EXPECT_NEAR(x.angle(ofxVec2f(0, 1)), 90.0f, 1e-4f);
    EXPECT_NEAR(x.angle(ofxVec2f(0, -1)), -90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ofxVec2f(3, 4).length(), 5.0f);
    EXPECT_EQ(ofxVec2f(0, 0).normalized(), ofxVec2f(0, 0));
    ofxVec2f v(6, 8);
    // limit scales (6,8), of length 10, down to length 5, giving (3,4).
    EXPECT_EQ(v.limit(5), ofxVec2f(3, 4));
    // (0,2) is normalized to (0,1) and then turned a quarter counter-clockwise, giving (-1,0).
    EXPECT_EQ(ofxVec2f(0, 2).perpendicular(), ofxVec2f(-1, 0));
}
