#include "kit/QuadBatch.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t colorByte(float value) {
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

}  // namespace

QuadBatch::QuadBatch() {
    resetMatrix();
    // A pane of icons with captions: a few thousand corners.
    m_vertices.reserve(6 * 1024);
    m_stack.reserve(32);
}

void QuadBatch::resetMatrix() {
    m_matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_stack.clear();
    m_unknown = false;
}

void QuadBatch::pushMatrix() { m_stack.push_back(m_matrix); }

void QuadBatch::popMatrix() {
    if (m_stack.empty()) {
        m_unknown = true;
        return;
    }
    m_matrix = m_stack.back();
    m_stack.pop_back();
}

void QuadBatch::translate(float x, float y, float z) {
    for (int row = 0; row < 4; ++row)
        m_matrix[12 + row] += m_matrix[row] * x + m_matrix[4 + row] * y + m_matrix[8 + row] * z;
}

void QuadBatch::scale(float x, float y, float z) {
    for (int row = 0; row < 4; ++row) {
        m_matrix[row] *= x;
        m_matrix[4 + row] *= y;
        m_matrix[8 + row] *= z;
    }
}

void QuadBatch::rotate(float degrees) {
    const double radians = static_cast<double>(degrees) * M_PI / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    for (int row = 0; row < 4; ++row) {
        const float x = m_matrix[row];
        const float y = m_matrix[4 + row];
        m_matrix[row] = x * c + y * s;
        m_matrix[4 + row] = y * c - x * s;
    }
}

void QuadBatch::multMatrix(const float* matrix4x4) {
    Matrix product{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m_matrix[k * 4 + row] * matrix4x4[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    m_matrix = product;
}

bool QuadBatch::affine() const {
    return !m_unknown && m_matrix[3] == 0.0f && m_matrix[7] == 0.0f && m_matrix[11] == 0.0f && m_matrix[15] == 1.0f;
}

void QuadBatch::add(const GraphicsVertex (&corners)[4], TextureId texture, const float (&color)[4]) {
    m_texture = texture;
    BatchVertex moved[4];
    const uint8_t r = colorByte(color[0]), g = colorByte(color[1]), b = colorByte(color[2]), a = colorByte(color[3]);
    for (int i = 0; i < 4; ++i) {
        const GraphicsVertex& in = corners[i];
        BatchVertex& out = moved[i];
        out.x = m_matrix[0] * in.x + m_matrix[4] * in.y + m_matrix[8] * in.z + m_matrix[12];
        out.y = m_matrix[1] * in.x + m_matrix[5] * in.y + m_matrix[9] * in.z + m_matrix[13];
        out.z = m_matrix[2] * in.x + m_matrix[6] * in.y + m_matrix[10] * in.z + m_matrix[14];
        out.r = r;
        out.g = g;
        out.b = b;
        out.a = a;
        out.u = in.u;
        out.v = in.v;
    }
    for (int i : {0, 1, 2, 0, 2, 3}) m_vertices.push_back(moved[i]);
}
