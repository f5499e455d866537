// Marks rectangles whose layout must be worked out again, and works a layout out.
#pragma once

namespace engine {

class RectTransform;

namespace LayoutRebuilder {

/// Queues the layout around `rect` for the frame's canvas update pass: from the outermost live layout
/// group among its parents (itself when none), or nothing when that root controls no layout. A mark made
/// while the pass is laying out waits for the next frame's pass. Null or inactive rectangles are ignored.
void MarkLayoutForRebuild(RectTransform* rect);

/// Lays out the subtree of `rect` now: element sizes children first and controllers parents first,
/// horizontally, then the same vertically.
void ForceRebuildLayoutImmediate(RectTransform* rect);

}  // namespace LayoutRebuilder

}  // namespace engine
