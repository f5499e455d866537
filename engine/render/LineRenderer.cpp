/*
 * Keeps the points of a line in a resizable array, where SetPositionCount must make room before
 * SetPosition can fill it; a bad index is logged and otherwise ignored.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

void LineRenderer::SetPositionCount(int n) {
    // Negative counts become 0. Growing keeps the existing points, and shrinking drops those at
    // the end.
    m_positions.resize(n > 0 ? static_cast<size_t>(n) : 0u);
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " out of bounds (" +
                        std::to_string(positionCount()) + " points)");
        return;
    }
    m_positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.GetPosition: index " + std::to_string(index) + " out of bounds (" +
                        std::to_string(positionCount()) + " points)");
        // Callers get a default vector, so the log is the only sign of a bad index.
        return {};
    }
    return m_positions[static_cast<size_t>(index)];
}

}  // namespace engine
