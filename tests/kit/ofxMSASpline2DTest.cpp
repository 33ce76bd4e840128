/*
 * Checks a 2D spline sampled by a parameter t against reference samples read from a fixture file.
 * It then checks that the curve meets its own control points, how t is clamped, and the empty and
 * one-point cases. readReference groups the fixture's lines into cases. Each test builds a fresh
 * spline with addPoint and observes it only through sampleAt, size and clear.
 */
#include "kit/ofxMSASpline2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/CapturedStdout.h"

namespace {

struct Sample {
    float t, x, y;
};
struct ReferenceCase {
    std::vector<float> coordinates;
    std::vector<Sample> samples;
};

// The samples of tools/make_spline_reference.py, computed apart from this
// code in double precision.
std::vector<ReferenceCase> readReference() {
    // If the file cannot be opened, nothing is read and the empty list makes the test's size
    // assertion fail.
    std::ifstream in(std::string(PK_TESTS_DIR) + "/kit/fixtures/spline_samples.txt");
    std::vector<ReferenceCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        // A "P" line starts a new case with its flat x,y coordinate list, and each "S" line adds
        // one t,x,y sample to the latest case. An "S" line before any "P" line, or a line of any
        // other kind, is ignored.
        if (kind == "P") {
            cases.emplace_back();
            float v;
            while (fields >> v) cases.back().coordinates.push_back(v);
        } else if (kind == "S" && !cases.empty()) {
            Sample s{};
            fields >> s.t >> s.x >> s.y;
            cases.back().samples.push_back(s);
        }
    }
    return cases;
}

TEST(ofxMSASpline2D, SamplesMatchTheIndependentCubicReference) {
    const std::vector<ReferenceCase> cases = readReference();
    ASSERT_EQ(cases.size(), 5u);
    for (const ReferenceCase& c : cases) {
        ofxMSASpline2D spline;
        // Coordinates are taken in pairs, and a trailing odd value is skipped by the i + 1 bound.
        for (size_t i = 0; i + 1 < c.coordinates.size(); i += 2) spline.addPoint(c.coordinates[i], c.coordinates[i + 1]);
        ASSERT_GE(c.samples.size(), 18u);
        for (const Sample& s : c.samples) {
            const ofPoint p = spline.sampleAt(s.t);
            // Single precision against double: a few thousandths of a unit.
            const float tolerance = 2e-3f + 2e-5f * (std::fabs(s.x) + std::fabs(s.y));
            EXPECT_NEAR(p.x, s.x, tolerance) << "points " << spline.size() << " t " << s.t;
            EXPECT_NEAR(p.y, s.y, tolerance) << "points " << spline.size() << " t " << s.t;
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

TEST(ofxMSASpline2D, PassesThroughItsPointsAndStopsShortOfTheLast) {
    ofxMSASpline2D spline;
    const float xs[] = {0, 40, 90, 200};
    const float ys[] = {10, -30, 70, 5};
    for (int i = 0; i < 4; ++i) spline.addPoint(xs[i], ys[i]);
    const struct {
        float t;
        float x, y;
    } cases[] = {{0.0f, 0, 10}, {0.5f / 1.5f, 40, -30}, {2.0f / 3.0f, 90, 70}, {-3.0f, 0, 10}};
    for (const auto& c : cases) {
        const ofPoint p = spline.sampleAt(c.t);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.t;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.t;
    }
    // t is held at 0.9999: the end is approached, and anything above it
    // samples the same place.
    const ofPoint nearEnd = spline.sampleAt(1.0f);
    EXPECT_NEAR(nearEnd.x, 200.0f, 0.1f);
    EXPECT_NEAR(nearEnd.y, 5.0f, 0.1f);
    EXPECT_EQ(spline.sampleAt(7.0f), nearEnd);
    EXPECT_EQ(spline.sampleAt(0.9999f), nearEnd);
}

TEST(ofxMSASpline2D, EmptyLogsAndGivesTheOriginOnePointGivesThatPoint) {
    ofxMSASpline2D spline;
    ofPoint p(5, 5, 5);
    // p starts away from the origin, so the assertion shows that sampleAt really returned (0,0,0).
    const std::string out = capturedStdout([&] { p = spline.sampleAt(0.5f); });
    EXPECT_EQ(p, ofPoint(0, 0, 0));
    EXPECT_NE(out.find("without points"), std::string::npos) << out;

    spline.addPoint(12.5f, -4.0f);
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(spline.sampleAt(t), ofPoint(12.5f, -4.0f, 0.0f));

    spline.clear();
    EXPECT_EQ(spline.size(), 0u);
    EXPECT_EQ(spline.sampleAt(0.3f), ofPoint(0, 0, 0));
}

}  // namespace
