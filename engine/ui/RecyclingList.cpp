/*
 * Shows a long list through row views that are reused as the content scrolls. m_sizes and m_starts
 * describe all rows, while m_holders owns the views made so far; m_visible and m_pool point to
 * those on show and those waiting. UpdateVisible is the centre: it turns the scroll offset into a
 * range of rows, finds a view for each, places it and binds it. A change of size or count rebuilds
 * the starts, then the content length, then updates the visible rows. Requests that hooks make
 * during a pass for a new count or a refresh are noted and served when that pass ends.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// Passes of binding that follow one another when hooks change the count or ask for a refresh; a hook that
// does so on every bind would otherwise never let the list settle.
constexpr int kMaxPasses = 8;

// The first index of [0, n) where `pred` turns false (it holds on a prefix of the range).
template <class P>
int FirstFalse(int n, P pred) {
    // Binary search: `pred` holds for what lies below lo and fails from hi on. The result is n
    // when it holds throughout, and 0 when it fails at once or the range is empty.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pred(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

float AxisOf(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

bool ItemViewsHolder::Init(GameObject* prefab, RectTransform* parent, int index, bool activate,
                           bool collectViews) {
    if (!prefab || !parent) {
        Debug::LogError(std::string("recycling list: cannot make a view without ") +
                        (prefab ? "a content rectangle" : "an item prefab"));
        return false;
    }
    GameObject* go = Instantiate(prefab, parent->transform());
    if (!go) return false;
    m_root = go->GetOrAddComponent<RectTransform>();
    itemIndex = index;
    if (activate) go->SetActive(true);
    // Comes after m_root and itemIndex are set, so both can be read while the views are collected.
    if (collectViews) CollectViews();
    return true;
}

// Null once the view has been destroyed; UpdateVisible relies on this to drop such holders.
RectTransform* ItemViewsHolder::root() const {
    return m_root.Get();
}

// For a root made elsewhere, such as a grid line: nothing is instantiated and no views are
// collected.
void ItemViewsHolder::InitWithRoot(RectTransform* root, int index) {
    m_root = root;
    itemIndex = index;
}

RecyclingList::RecyclingList() = default;
RecyclingList::~RecyclingList() = default;

ScrollRect* RecyclingList::scrollRect() const {
    return GetComponent<ScrollRect>();
}

RectTransform* RecyclingList::Content() const {
    if (RectTransform* c = Params().content.Get()) return c;
    const ScrollRect* sr = scrollRect();
    return sr ? sr->content() : nullptr;
}

// The viewport from the parameters wins, then the scroll area's view; without a scroll area the
// list's own rectangle serves.
RectTransform* RecyclingList::View() const {
    if (RectTransform* v = Params().viewport.Get()) return v;
    const ScrollRect* sr = scrollRect();
    return sr ? sr->viewRect() : rectTransform();
}

void RecyclingList::Awake() {
    // The list is dragged like any scroll area.
    if (!scrollRect()) gameObject()->AddComponent<ScrollRect>();
}

void RecyclingList::Start() {
    Init();
}

void RecyclingList::Init() {
    // Init may run before Start, whose call then returns here. After a failure the flag stays
    // down, so Init can be tried again.
    if (m_initialized) return;
    ScrollRect* sr = scrollRect();
    RectTransform* content = Content();
    if (!sr || !content) {
        Debug::LogError("recycling list " + GetName() + " has no " + (sr ? "content" : "scroll area") +
                        "; not initialised");
        return;
    }
    const ListParams& p = Params();
    sr->SetContent(content);
    if (p.viewport.Get()) sr->SetViewport(p.viewport.Get());
    sr->SetHorizontal(p.horizontal);
    sr->SetVertical(!p.horizontal);
    // Must be set before ApplyCount, because UpdateVisible does nothing until the list is
    // initialised.
    m_initialized = true;
    // A pending count of -1 means none was asked for, and the list starts empty.
    const int count = std::max(m_pendingCount, 0);
    m_pendingCount = -1;
    ApplyCount(count);
    OnListInitialized();
}

void RecyclingList::ResetItems(int count) {
    if (count < 0) {
        Debug::LogError("recycling list " + GetName() + ": item count " + std::to_string(count) +
                        " is negative; 0 used");
        count = 0;
    } else if (count > kMaxItems) {
        Debug::LogError("recycling list " + GetName() + ": item count " + std::to_string(count) +
                        " is above " + std::to_string(kMaxItems) + "; " + std::to_string(kMaxItems) +
                        " used");
        count = kMaxItems;
    }
    // The latest count replaces any earlier pending one. Init applies it, or the running pass does
    // when a hook made the call.
    if (!m_initialized || m_inPass) {
        m_pendingCount = count;
        return;
    }
    ApplyCount(count);
}

// Sizes measured so far are discarded and a running smooth scroll is dropped. When UpdateVisible
// itself gets here through ApplyCount, m_inPass is up, so the last call returns at once and the
// outer loop does the binding.
void RecyclingList::ResetLines(int lines) {
    m_smooth = {};
    m_sizes.assign(size_t(std::max(lines, 0)), DefaultLineSize());
    RebuildStarts();
    ApplyContentLength();
    UpdateVisible(true);
}

void RecyclingList::Refresh() {
    if (m_inPass) {
        m_pendingRefresh = true;
        return;
    }
    UpdateVisible(true);
}

float RecyclingList::DefaultLineSize() const {
    const ListParams& p = Params();
    if (p.defaultItemSize > 0) return p.defaultItemSize;
    const GameObject* prefab = p.itemPrefab.Get();
    const RectTransform* rt = prefab ? prefab->GetComponent<RectTransform>() : nullptr;
    return rt ? std::max(0.f, AxisOf(rt->size(), p.horizontal ? 0 : 1)) : 0.f;
}

float RecyclingList::GetItemSize(int line) const {
    return line >= 0 && line < LineCount() ? m_sizes[size_t(line)] : 0.f;
}

void RecyclingList::SetItemSize(int line, float size) {
    if (line < 0 || line >= LineCount() || !std::isfinite(size)) return;
    size = std::max(size, 0.f);
    // A hook that reports the same size on each bind causes no new layout.
    if (m_sizes[size_t(line)] == size) return;
    m_sizes[size_t(line)] = size;
    RebuildStarts();
    ApplyContentLength();
    // Rows on show are moved here because UpdateVisible returns at once when a hook makes this
    // call during a pass.
    for (ItemViewsHolder* h : m_visible)
        Place(*h);
    UpdateVisible(false);
}

void RecyclingList::RebuildStarts() {
    const ListParams& p = Params();
    // One entry more than there are rows; the last is where a further row would start. Padding 10,
    // spacing 5 and sizes 50 and 30 give 10, 65 and 100. The sum runs in double to keep rounding
    // small over long lists.
    m_starts.resize(m_sizes.size() + 1);
    double at = p.paddingStart;
    for (size_t i = 0; i < m_sizes.size(); ++i) {
        m_starts[i] = at;
        at += double(m_sizes[i]) + p.spacing;
    }
    m_starts[m_sizes.size()] = at;
}

float RecyclingList::ContentLength() const {
    const ListParams& p = Params();
    if (m_sizes.empty()) return std::max(0.f, p.paddingStart + p.paddingEnd);
    // The last start includes a spacing that follows no row, so it is taken off: 100 - 5 + an end
    // padding of 10 gives 105.
    return std::max(0.f, float(m_starts.back() - p.spacing + p.paddingEnd));
}

void RecyclingList::ApplyContentLength() {
    RectTransform* content = Content();
    if (!content) return;
    const int axis = Params().horizontal ? 0 : 1;
    const float length = ContentLength();
    if (AxisOf(content->size(), axis) == length) return;
    // The start edge (top, or left) stays where it is on the screen: rows appended or grown below it do
    // not move what the player is looking at.
    auto startEdge = [&] {
        const Rect r = content->rect();
        return content->transform()->TransformPoint(axis == 0 ? Vector3{r.xMin(), 0, 0}
                                                              : Vector3{0, r.yMax(), 0});
    };
    const Vector3 before = startEdge();
    content->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, length);
    // Resizing keeps the pivot in place, so the start edge moves. With pivot y 0.5, growing from
    // 100 to 200 lifts the top by 50, and the content must go down by 50. The difference is taken
    // in world space and converted to the parent's space, in which anchored positions are
    // measured.
    const Vector3 shift = before - startEdge();
    const Transform* parent = content->transform()->parent();
    const Vector3 local = parent ? parent->InverseTransformVector(shift) : shift;
    if (local.x != 0 || local.y != 0)
        content->SetAnchoredPosition(content->anchoredPosition() + Vector2{local.x, local.y});
    // Content that fits is lined up with the view's start; longer content is left to the scroll
    // area to clamp, as the old offset may now lie past the end.
    if (ContentLength() <= ViewLength())
        SetScrollOffset(0);
    else if (ScrollRect* sr = scrollRect())
        sr->ClampContent();
}

namespace {
// The view's extent along the list in the content's space: [lo, hi] of x or y.
bool ViewExtent(const RectTransform& view, const RectTransform& content, int axis, float& lo, float& hi) {
    bool first = true;
    // Taking the range over all four corners also covers a view that is rotated against the
    // content.
    for (const Vector3& corner : view.GetWorldCorners()) {
        const Vector3 p = content.transform()->InverseTransformPoint(corner);
        const float v = axis == 0 ? p.x : p.y;
        if (!std::isfinite(v)) return false;
        lo = first ? v : std::min(lo, v);
        hi = first ? v : std::max(hi, v);
        first = false;
    }
    return true;
}
}  // namespace

float RecyclingList::ScrollOffset() const {
    const RectTransform* content = Content();
    const RectTransform* view = View();
    if (!content || !view) return 0;
    const int axis = Params().horizontal ? 0 : 1;
    float lo = 0, hi = 0;
    if (!ViewExtent(*view, *content, axis, lo, hi)) return 0;
    const Rect r = content->rect();
    // Offsets grow towards the end of the list on both axes. As y points up, the vertical one is
    // measured down from the top: with the content's top at 0 and the view's upper edge at -150,
    // the offset is 150.
    return axis == 0 ? lo - r.xMin() : r.yMax() - hi;
}

float RecyclingList::ViewLength() const {
    const RectTransform* content = Content();
    const RectTransform* view = View();
    if (!content || !view) return 0;
    float lo = 0, hi = 0;
    // Measured in the content's space, so it compares directly with row starts and sizes even when
    // the content is scaled.
    return ViewExtent(*view, *content, Params().horizontal ? 0 : 1, lo, hi) ? hi - lo : 0.f;
}

void RecyclingList::SetScrollOffset(float offset) {
    ScrollRect* sr = scrollRect();
    RectTransform* content = Content();
    if (!sr || !content || !std::isfinite(offset)) return;
    // Content 1000 long in a view of 400 hides 600. An offset of 150 is then the fraction 0.25,
    // passed on as 0.25 horizontally and 0.75 vertically.
    const float hidden = ContentLength() - ViewLength();
    if (hidden > 0) {
        // Through the scroll area, so its listeners hear of the move.
        const float f = std::clamp(offset, 0.f, hidden) / hidden;
        if (Params().horizontal)
            sr->SetNormalizedPosition(f, 0);
        else
            sr->SetNormalizedPosition(1 - f, 1);  // 1 is the top
        return;
    }
    // Content no longer than the view does not scroll: it starts where the view starts (the scroll area
    // leaves such content where it is).
    const float shift = ScrollOffset();
    if (shift == 0) return;
    // A positive vertical offset means the content's top lies above the view's, so the content
    // moves down, hence the minus sign.
    const Vector3 world = content->transform()->TransformVector(Params().horizontal ? Vector3{shift, 0, 0}
                                                                                    : Vector3{0, -shift, 0});
    const Transform* parent = content->transform()->parent();
    const Vector3 local = parent ? parent->InverseTransformVector(world) : world;
    content->SetAnchoredPosition(content->anchoredPosition() + Vector2{local.x, local.y});
}

float RecyclingList::TargetOffset(int line, float viewportOffset, float itemPivot) const {
    // A row starting at 500 with size 100, in a view of 400 with both fractions 0.5, gives 500 +
    // 50 - 200 = 350: the row's middle meets the view's middle. Near the ends of the list the
    // clamp wins over the requested spot.
    const float want =
        float(m_starts[size_t(line)]) + itemPivot * m_sizes[size_t(line)] - viewportOffset * ViewLength();
    return std::clamp(want, 0.f, std::max(0.f, ContentLength() - ViewLength()));
}

void RecyclingList::ScrollTo(int item, float viewportOffset, float itemPivot) {
    if (!m_initialized || LineCount() == 0 || !std::isfinite(viewportOffset) || !std::isfinite(itemPivot))
        return;
    // An item outside the list scrolls to the nearest end instead of failing.
    const int line = std::clamp(LineOfItem(item), 0, LineCount() - 1);
    // A smooth scroll still running would pull the list away again on the next Update.
    m_smooth = {};
    SetScrollOffset(TargetOffset(line, viewportOffset, itemPivot));
    UpdateVisible(false);
}

bool RecyclingList::SmoothScrollTo(int item, float duration, float viewportOffset, float itemPivot,
                                   std::function<bool(float)> onProgress, std::function<void()> onDone,
                                   bool overrideCurrent) {
    if (!m_initialized || LineCount() == 0) return false;
    if (m_smooth.active && !overrideCurrent) return false;
    if (!std::isfinite(viewportOffset) || !std::isfinite(itemPivot) || std::isnan(duration)) return false;
    m_smooth = {};
    m_smooth.active = true;
    m_smooth.line = std::clamp(LineOfItem(item), 0, LineCount() - 1);
    m_smooth.from = ScrollOffset();
    // A duration of zero or less ends on the next step rather than in this call, so the callbacks
    // still run from StepSmooth.
    m_smooth.duration = std::max(duration, 0.f);
    m_smooth.viewportOffset = viewportOffset;
    m_smooth.itemPivot = itemPivot;
    m_smooth.onProgress = std::move(onProgress);
    m_smooth.onDone = std::move(onDone);
    return true;
}

void RecyclingList::StepSmooth() {
    if (!m_smooth.active) return;
    if (m_smooth.line >= LineCount()) {
        m_smooth = {};
        return;
    }
    m_smooth.elapsed += Time::unscaledDeltaTime();
    const float t = m_smooth.duration > 0 ? std::min(1.f, m_smooth.elapsed / m_smooth.duration) : 1.f;
    // Eases in and out: t = 0.25 gives 0.0625 * 2.5 = 0.15625, and t = 1 gives exactly 1.
    const float eased = t * t * (3 - 2 * t);
    // The target is worked out again each step: rows may have been measured since the start.
    const float target = TargetOffset(m_smooth.line, m_smooth.viewportOffset, m_smooth.itemPivot);
    SetScrollOffset(m_smooth.from + (target - m_smooth.from) * eased);
    // Copied because a callback may call ScrollTo or SmoothScrollTo, which reset m_smooth and
    // would destroy the function while it runs.
    std::function<bool(float)> progress = m_smooth.onProgress;
    std::function<void()> done = m_smooth.onDone;
    // Cleared before the callbacks, so that a scroll started by `done` is not wiped out.
    if (t >= 1) m_smooth = {};
    // A false result stops the scroll where it is, and `done` is not called. At t = 1 the result
    // makes no difference.
    const bool keep = progress ? progress(t) : true;
    if (t >= 1) {
        if (done) done();
    } else if (!keep) {
        m_smooth = {};
    }
}

ItemViewsHolder* RecyclingList::GetHolderOfLine(int line) const {
    for (ItemViewsHolder* h : m_visible)
        if (h->itemIndex == line) return h;
    return nullptr;
}

// Pins the row's anchors and pivot to the content's start edge, so that its anchored position
// along the list equals its start. Anchors and pivot go first because size and position are worked
// out against them. Values are compared before they are set, so a row already in place is not
// touched; its layout across the list is kept.
void RecyclingList::Place(ItemViewsHolder& h) const {
    RectTransform* root = h.root();
    if (!root || h.itemIndex < 0 || h.itemIndex >= LineCount()) return;
    const float size = m_sizes[size_t(h.itemIndex)];
    const float start = float(m_starts[size_t(h.itemIndex)]);
    const Vector2 amin = root->anchorMin(), amax = root->anchorMax(), pivot = root->pivot();
    if (Params().horizontal) {
        if (amin.x != 0 || amax.x != 0) {
            root->SetAnchorMin({0, amin.y});
            root->SetAnchorMax({0, amax.y});
        }
        if (pivot.x != 0) root->SetPivot({0, pivot.y});
        if (root->size().x != size) root->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size);
        const Vector2 at = root->anchoredPosition();
        if (at.x != start) root->SetAnchoredPosition({start, at.y});
    } else {
        if (amin.y != 1 || amax.y != 1) {
            root->SetAnchorMin({amin.x, 1});
            root->SetAnchorMax({amax.x, 1});
        }
        if (pivot.y != 1) root->SetPivot({pivot.x, 1});
        if (root->size().y != size) root->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size);
        // y points up from the top edge, so a row starting at 65 sits at -65.
        const Vector2 at = root->anchoredPosition();
        if (at.y != -start) root->SetAnchoredPosition({at.x, -start});
    }
}

std::unique_ptr<ItemViewsHolder> RecyclingList::CreateHolder(int line) {
    auto h = std::make_unique<ItemViewsHolder>();
    if (!h->Init(Params().itemPrefab.Get(), Content(), line)) return nullptr;
    return h;
}

// Brings the views in line with the scroll offset. Rows that stay keep their view and are bound
// again only with `rebindAll`; a row coming into view takes a leaving view first, then a pooled
// one, then a new one.
void RecyclingList::UpdateVisible(bool rebindAll) {
    if (!m_initialized || m_inPass) return;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // While this is up, ResetItems and Refresh only record their request and a nested
        // UpdateVisible returns, so hooks cannot replace m_visible during the walk.
        m_inPass = true;
        const int n = LineCount();
        // An empty range: without rows, content or view, whatever is on show counts as leaving.
        int first = 0, last = -1;
        if (n > 0 && Content() && View()) {
            // With rows at 10 to 60, 65 to 95 and 100 to 150 and a view from 60 to 100, only row 1
            // is shown. Both binary searches need row starts and ends that do not decrease along
            // the list.
            const double s0 = ScrollOffset();
            const double s1 = s0 + ViewLength();
            // A row is visible when it overlaps the view; rows that only touch its edge are not.
            first = FirstFalse(n, [&](int i) { return m_starts[size_t(i)] + m_sizes[size_t(i)] <= s0; });
            last = FirstFalse(n, [&](int i) { return m_starts[size_t(i)] < s1; }) - 1;
        }
        std::vector<ItemViewsHolder*> staying, leaving;
        for (ItemViewsHolder* h : m_visible) {
            if (!h->root()) {
                // A script destroyed the view: it is dropped (its binding forgotten), never reused.
                Debug::LogWarning("recycling list " + GetName() + ": the view of item " +
                                  std::to_string(h->itemIndex) + " was destroyed; a new one is made");
                UnbindHolder(*h, -1);
                h->itemIndex = -1;
                continue;
            }
            (h->itemIndex >= first && h->itemIndex <= last ? staying : leaving).push_back(h);
        }
        std::vector<ItemViewsHolder*> visible;
        // m_visible was built in line order, so `staying` is in order too and one cursor is enough
        // to match it with the lines.
        size_t s = 0, l = 0;
        for (int line = first; line <= last; ++line) {
            if (s < staying.size() && staying[s]->itemIndex == line) {
                ItemViewsHolder* h = staying[s++];
                Place(*h);
                if (rebindAll) BindHolder(*h);
                visible.push_back(h);
                continue;
            }
            ItemViewsHolder* h = nullptr;
            if (l < leaving.size()) {
                h = leaving[l++];
                // The view is told which row it takes next. It stays active, which spares hiding
                // and showing it again.
                UnbindHolder(*h, line);
            } else {
                while (!m_pool.empty() && !h) {
                    h = m_pool.back();
                    m_pool.pop_back();
                    if (!h->root()) h = nullptr;  // destroyed while pooled
                }
                // Views are unbound and hidden when they enter the pool, so activation is all that
                // is needed here.
                if (h) h->root()->gameObject()->SetActive(true);
            }
            if (!h) {
                std::unique_ptr<ItemViewsHolder> made = CreateHolder(line);
                if (!made || !made->root()) break;  // logged by the holder; the rest of the rows wait
                h = made.get();
                // m_holders takes ownership; h stays valid because moving the unique_ptr does not
                // move the holder.
                m_holders.push_back(std::move(made));
            }
            // Index and place are set before the bind, so the hook finds the row where it belongs.
            h->itemIndex = line;
            Place(*h);
            BindHolder(*h);
            visible.push_back(h);
        }
        for (; l < leaving.size(); ++l) {
            ItemViewsHolder* h = leaving[l];
            UnbindHolder(*h, -1);
            h->itemIndex = -1;
            if (RectTransform* root = h->root()) root->gameObject()->SetActive(false);
            m_pool.push_back(h);
        }
        m_visible = std::move(visible);
        m_inPass = false;
        if (m_pendingCount < 0 && !m_pendingRefresh) return;
        rebindAll = m_pendingRefresh;
        m_pendingRefresh = false;
        if (m_pendingCount >= 0) {
            const int count = m_pendingCount;
            m_pendingCount = -1;
            m_smooth = {};
            // ApplyCount would start a pass of its own; set the rows here and go round again instead.
            m_inPass = true;
            ApplyCount(count);
            m_inPass = false;
            // After a reset the same index may stand for another item, so rows that stay must be
            // bound again as well.
            rebindAll = true;
        }
    }
    Debug::LogError("recycling list " + GetName() +
                    ": its hooks keep changing the items; binding stopped for this frame");
}

void RecyclingList::Update() {
    if (!m_initialized) return;
    // The scroll step comes first, so the rows for the new offset are bound in the same frame.
    StepSmooth();
    UpdateVisible(false);
}

void RecyclingList::LateUpdate() {
    if (m_initialized && m_remeasure) Remeasure();
}

void RecyclingList::Remeasure() {
    // Cleared first, so a mark set again by hooks during the work below lasts until the next
    // LateUpdate.
    m_remeasure = false;
    const int axis = Params().horizontal ? 0 : 1;
    bool changed = false;
    for (ItemViewsHolder* h : m_visible) {
        RectTransform* root = h->root();
        if (!root || h->itemIndex < 0 || h->itemIndex >= LineCount()) continue;
        // The layout is rebuilt at once because the preferred size read next has to reflect the
        // row's present contents.
        LayoutRebuilder::ForceRebuildLayoutImmediate(root);
        float size = LayoutUtility::GetPreferredSize(*root, axis);
        // The negated test also catches NaN; the row then counts with the size its rectangle has
        // now.
        if (!(size > 0)) size = AxisOf(root->size(), axis);
        if (!std::isfinite(size)) continue;
        float& kept = m_sizes[size_t(h->itemIndex)];
        if (kept != size) {
            kept = size;
            changed = true;
        }
    }
    if (!changed) return;
    // The starts are rebuilt once after all rows are measured, not per row.
    RebuildStarts();
    ApplyContentLength();
    for (ItemViewsHolder* h : m_visible)
        Place(*h);
    // Rows that shrank may let further rows into view, and these are bound now instead of on the
    // next Update.
    UpdateVisible(false);
}

}  // namespace engine
