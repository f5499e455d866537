// The layout contracts: elements report sizes, controllers set rectangles, and LayoutUtility reads the
// sizes an object's elements report.
#pragma once

namespace engine {

class RectTransform;

/// Something that reports sizes to the layout (texts, images, LayoutElement). Sizes below 0 mean "no
/// opinion". The layout pass calls the Calculate hooks children first, horizontal before vertical, so an
/// element may compute its heights from the width it was given.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    /// Among the elements of one object, the highest priority with an opinion wins. Texts and images 0,
    /// LayoutElement 1.
    virtual int layoutPriority() const = 0;
};

/// An element sized by its content (a text): no minimum, no flexibility, priority 0; the content gives the
/// preferred sizes.
class ContentLayoutElement : public ILayoutElement {
public:
    float minWidth() const override { return 0; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }
};

/// Sets rectangles in the layout pass: all horizontal settings of the pass first, then all vertical ones.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

/// A controller that lays out its children. A mark for rebuild below a layout group rebuilds from the
/// outermost group of the chain.
class ILayoutGroup : public virtual ILayoutController {};

/// A controller that sizes its own rectangle. On one object, self-controllers run before the others. A
/// controller may be a group and a self-controller at once (the bases are virtual); it then runs once, with
/// the self-controllers.
class ILayoutSelfController : public virtual ILayoutController {};

/// An element that asks to be left out of its parent group's layout.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

/// Sizes an object's live layout elements report, combined: per size, the value of the highest-priority
/// element with an opinion (the largest among equals); 0 when none has one. Axis 0 is horizontal.
namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis);
/// At least the minimum size.
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
float GetMinWidth(const RectTransform& rect);
float GetPreferredWidth(const RectTransform& rect);
float GetFlexibleWidth(const RectTransform& rect);
float GetMinHeight(const RectTransform& rect);
float GetPreferredHeight(const RectTransform& rect);
float GetFlexibleHeight(const RectTransform& rect);
}  // namespace LayoutUtility

}  // namespace engine
