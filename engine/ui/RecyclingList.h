// A recycling list: a long list of items of which only the visible ones exist as views; a view that scrolls
// out is handed to the item that scrolls in.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;
class RectTransform;
class ScrollRect;

/// One view of a recycling list: the root of a row and the item (from 0) it shows.
class ItemViewsHolder {
public:
    virtual ~ItemViewsHolder() = default;

    /// Makes the view as a copy of `prefab` under `parent`, for item `itemIndex`; `activate` shows it,
    /// `collectViews` runs CollectViews. False (logged) when there is no prefab or parent.
    bool Init(GameObject* prefab, RectTransform* parent, int itemIndex, bool activate = true,
              bool collectViews = true);
    /// Adopts an existing object as the view's root (the grid's line groups).
    void InitWithRoot(RectTransform* root, int itemIndex);

    RectTransform* root() const;
    /// -1 while the view shows nothing (pooled).
    int itemIndex = -1;

protected:
    /// Finds the views that the binding fills; derived holders call the base first.
    virtual void CollectViews() {}

private:
    Ref<RectTransform> m_root;
};

/// Settings of a list, set on its template.
struct ListParams {
    /// Parent of the views; the scroll area's content when unset.
    Ref<RectTransform> content;
    /// What the content is seen through; the scroll area's viewport (else its rectangle) when unset.
    Ref<RectTransform> viewport;
    /// The view each row is copied from (a template kept inactive under the list).
    Ref<GameObject> itemPrefab;
    /// Rows run left to right; otherwise top to bottom.
    bool horizontal = false;
    /// Canvas units between two rows, and before the first and after the last.
    float spacing = 0;
    float paddingStart = 0;
    float paddingEnd = 0;
    /// Size of a row along the list until it is set or measured; 0 or less takes the prefab's size.
    float defaultItemSize = 0;
};

/// The list. It sits on a scroll area's object (one is added when missing) and drives its content: the
/// content's size along the list is the rows' total (its start edge kept in place), each visible row's
/// view is placed at its virtual position, and the views are pooled. Derived adapters fill the views in
/// the hooks: CreateHolder (a new view), BindHolder (a view takes an item; again on a refresh) and
/// UnbindHolder (a view leaves its item, with the item it takes next or -1, always before it is bound to
/// another). Views are created, bound and unbound in the list's Update, after the scroll area moved; the
/// first pass is at Start (initialisation), then OnListInitialized runs.
class RecyclingList : public UIBehaviour {
public:
    /// At most this many items; more are refused with an Error line.
    static constexpr int kMaxItems = 1'000'000;

    RecyclingList();
    ~RecyclingList() override;

    virtual ListParams& Params() = 0;
    const ListParams& Params() const { return const_cast<RecyclingList*>(this)->Params(); }

    bool IsInitialized() const { return m_initialized; }
    /// Initialises now when it has not (otherwise at Start).
    void Init();

    /// The number of items (for a grid, cells), 0 to kMaxItems; a new count resets every size and binds the
    /// visible views again. Before initialisation (or from inside a bind) the count waits for it.
    void ResetItems(int count);
    virtual int GetItemsCount() const { return LineCount(); }
    /// Binds every visible view again (without unbinding it): the data changed.
    void Refresh();

    /// A row's size along the list (0 outside the items); setting one moves the rows after it.
    float GetItemSize(int line) const;
    void SetItemSize(int line, float size);
    /// In LateUpdate, lays the bound views out and reads their sizes from their layout (the preferred
    /// size, else their rectangle), keeping the content's start edge in place.
    void RemeasureAfterLayout() { m_remeasure = true; }
    bool RemeasurePending() const { return m_remeasure; }

    /// Moves at once so that the point at `itemPivot` (0 its start edge, 1 its end edge) of the item's row
    /// sits at `viewportOffset` of the view (0 its start edge, 1 its end), within the scrolling bounds.
    void ScrollTo(int item, float viewportOffset = 0, float itemPivot = 0);
    /// The same over `duration` seconds (unscaled, eased in and out). `onProgress(t)` sees each step
    /// (false stops the scroll there), `onDone` runs at the end. Refused (false) while another smooth scroll
    /// runs unless `overrideCurrent`, and when there is nothing to scroll to.
    bool SmoothScrollTo(int item, float duration, float viewportOffset = 0, float itemPivot = 0,
                        std::function<bool(float)> onProgress = {}, std::function<void()> onDone = {},
                        bool overrideCurrent = false);
    bool IsSmoothScrolling() const { return m_smooth.active; }
    void CancelSmoothScroll() { m_smooth = {}; }

    /// The visible views, in item order.
    const std::vector<ItemViewsHolder*>& visibleHolders() const { return m_visible; }
    int VisibleCount() const { return static_cast<int>(m_visible.size()); }
    /// The visible view of a row, or null.
    ItemViewsHolder* GetHolderOfLine(int line) const;
    /// Views made so far (visible and pooled).
    int HolderCount() const { return static_cast<int>(m_holders.size()); }

    /// Distance from the content's start edge to the view's start edge, along the list (canvas units).
    float ScrollOffset() const;
    /// The content's length along the list: paddings, rows and spacings.
    float ContentLength() const;
    ScrollRect* scrollRect() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    /// After the list's own initialisation.
    virtual void OnListInitialized() {}
    /// A new view for row `line`: by default a plain holder copied from the item prefab.
    virtual std::unique_ptr<ItemViewsHolder> CreateHolder(int line);
    virtual void BindHolder(ItemViewsHolder& /*holder*/) {}
    virtual void UnbindHolder(ItemViewsHolder& /*holder*/, int /*nextLine*/) {}
    /// The row a script's item index scrolls to (a grid's line of a cell).
    virtual int LineOfItem(int item) const { return item; }

    /// Takes a new item count (ResetItems, checked): the list makes one row per item.
    virtual void ApplyCount(int count) { ResetLines(count); }
    /// Sets the number of rows (the grid counts lines of cells).
    void ResetLines(int lines);
    int LineCount() const { return static_cast<int>(m_sizes.size()); }
    /// Size of a new row along the list: the default, else the prefab's.
    virtual float DefaultLineSize() const;
    /// The parent of the views and the rectangle they are seen through (see ListParams).
    RectTransform* Content() const;
    RectTransform* View() const;

private:
    struct Smooth {
        bool active = false;
        int line = 0;
        float from = 0, duration = 0, elapsed = 0, viewportOffset = 0, itemPivot = 0;
        std::function<bool(float)> onProgress;
        std::function<void()> onDone;
    };

    void RebuildStarts();
    void RunPending();
    void ApplyContentLength();
    void UpdateVisible(bool rebindAll);
    void Place(ItemViewsHolder& h) const;
    float TargetOffset(int line, float viewportOffset, float itemPivot) const;
    void SetScrollOffset(float offset);
    float ViewLength() const;
    void StepSmooth();
    void Remeasure();

    bool m_initialized = false;
    bool m_inPass = false;
    bool m_remeasure = false;
    int m_pendingCount = -1;  // a count set before initialisation or during a pass
    bool m_pendingRefresh = false;
    std::vector<float> m_sizes;
    std::vector<double> m_starts;  // start of each row from the content's start edge; one more at the end
    std::vector<std::unique_ptr<ItemViewsHolder>> m_holders;
    std::vector<ItemViewsHolder*> m_visible;
    std::vector<ItemViewsHolder*> m_pool;
    Smooth m_smooth;
};

}  // namespace engine
