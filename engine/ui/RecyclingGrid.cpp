/*
 * Adapts the recycling list to a grid by making each list row a line that holds several cells. The
 * base class sizes, places and recycles the lines; the code here converts between item and line
 * indices, builds a line's cells when the line is made, and turns the binding of a line into calls
 * for its cells. An itemIndex of -1 marks a cell that shows nothing, which decides what gets
 * unbound and what is reported as visible. The cell count must be stored before the lines are
 * reset, because the binding that follows reads it.
 */
#include "engine/ui/RecyclingGrid.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A line of cells: the root the grid made and the cells under it.
class LineViewsHolder final : public ItemViewsHolder {
public:
    // Owned by the line and kept in order across it: cell k of line n shows item n *
    // CellsPerLine() + k.
    std::vector<std::unique_ptr<CellViewsHolder>> cells;
};

}  // namespace

void RecyclingGrid::ApplyCount(int count) {
    m_cells = count;
    const int per = CellsPerLine();
    // Rounds up so that a partly filled last line counts: 10 items at 4 per line give 2 + 1 = 3
    // lines, 8 items give 2.
    ResetLines(count / per + (count % per ? 1 : 0));
}

float RecyclingGrid::DefaultLineSize() const {
    const GridParams& p = GridParameters();
    if (p.defaultItemSize > 0) return p.defaultItemSize;
    const GameObject* prefab = p.cellPrefab.Get();
    const RectTransform* rt = prefab ? prefab->GetComponent<RectTransform>() : nullptr;
    if (!rt) return 0;
    return std::max(0.f, p.horizontal ? rt->size().x : rt->size().y);
}

std::unique_ptr<ItemViewsHolder> RecyclingGrid::CreateHolder(int line) {
    const GridParams& p = GridParameters();
    RectTransform* content = Content();
    GameObject* prefab = p.cellPrefab.Get();
    if (!content || !prefab) {
        Debug::LogError("recycling grid " + GetName() + ": cannot make a line without " +
                        (prefab ? "a content rectangle" : "a cell prefab"));
        return nullptr;
    }
    GameObject* go = GameObject::Create("Line", content->transform());
    auto* root = go->GetOrAddComponent<RectTransform>();
    // Lines span the content across the list; the list places them along it.
    root->SetAnchorMin({0, p.horizontal ? 0.f : 1.f});
    root->SetAnchorMax({p.horizontal ? 0.f : 1.f, 1});
    // A zero size delta makes the line span the content exactly across the list. Its length along
    // the list is 0 until the list places it.
    root->SetSizeDelta({0, 0});
    auto holder = std::make_unique<LineViewsHolder>();
    holder->InitWithRoot(root, line);
    const RectTransform* cellRect = prefab->GetComponent<RectTransform>();
    const float across = cellRect ? (p.horizontal ? cellRect->size().y : cellRect->size().x) : 0;
    for (int k = 0; k < CellsPerLine(); ++k) {
        std::unique_ptr<CellViewsHolder> cell = CreateCellHolder();
        // The index -1 marks the cell as unbound, and activation is left to BindHolder. One failed
        // cell gives up the whole line.
        if (!cell || !cell->Init(prefab, root, -1, false)) return nullptr;
        RectTransform* r = cell->root();
        // Cells start at the line's top left and follow one another across it.
        r->SetAnchorMin({0, 1});
        r->SetAnchorMax({0, 1});
        r->SetPivot({0, 1});
        // Cells 100 wide with a spacing of 10 sit at 0, 110 and 220. In a horizontal list the
        // offsets run downwards, hence the negative y.
        const float at = k * (across + p.cellSpacing);
        r->SetAnchoredPosition(p.horizontal ? Vector2{0, -at} : Vector2{at, 0});
        holder->cells.push_back(std::move(cell));
    }
    return holder;
}

void RecyclingGrid::BindHolder(ItemViewsHolder& holder) {
    auto& line = static_cast<LineViewsHolder&>(holder);
    const int per = CellsPerLine();
    for (int k = 0; k < int(line.cells.size()); ++k) {
        CellViewsHolder& cell = *line.cells[size_t(k)];
        RectTransform* root = cell.root();
        if (!root) continue;
        const int item = line.itemIndex * per + k;
        if (item < m_cells) {
            root->gameObject()->SetActive(true);
            cell.itemIndex = item;
            BindCell(cell);
        } else if (root->gameObject()->activeSelf()) {
            // Past the last item: the cell shows nothing.
            if (cell.itemIndex >= 0) UnbindCell(cell, -1);
            cell.itemIndex = -1;
            root->gameObject()->SetActive(false);
        }
    }
}

void RecyclingGrid::UnbindHolder(ItemViewsHolder& holder, int nextLine) {
    auto& line = static_cast<LineViewsHolder&>(holder);
    const int per = CellsPerLine();
    for (int k = 0; k < int(line.cells.size()); ++k) {
        CellViewsHolder& cell = *line.cells[size_t(k)];
        if (cell.itemIndex < 0) continue;
        const int next = nextLine >= 0 && nextLine * per + k < m_cells ? nextLine * per + k : -1;
        UnbindCell(cell, next);
        cell.itemIndex = -1;
    }
}

// Appends to `out` without clearing it.
void RecyclingGrid::GetVisibleCells(std::vector<CellViewsHolder*>& out) const {
    for (const ItemViewsHolder* h : visibleHolders())
        for (const auto& cell : static_cast<const LineViewsHolder*>(h)->cells)
            if (cell->itemIndex >= 0) out.push_back(cell.get());
}

}  // namespace engine
