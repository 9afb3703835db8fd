// The journal's lines in order, where a line may leave from anywhere and new
// lines come at the end, each step costing the same for ten lines or a
// hundred thousand. A line that leaves leaves a hole in its slot; a Fenwick
// tree counts the lines before each slot, so a line's row and the line at a
// row are found in logarithmic time. The holes are closed, and the slots
// numbered again, once they outnumber the lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brevanto {

class LineSequence {
public:
    // Lines are shared, never changed: a copy of the journal for a save or
    // for the window costs a pointer per line, not the text.
    using Line = std::shared_ptr<const std::string>;
    using Slot = std::size_t;

    LineSequence() = default;
    explicit LineSequence(std::vector<Line> lines);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // The slot the line takes.
    Slot push_back(Line line);
    // Removes the line in `slot`, which must hold one; answers the row it had.
    std::size_t erase(Slot slot);
    // The row of the line in `slot`: how many lines come before it.
    std::size_t rowOf(Slot slot) const;
    // The slot of the line at `row`, which must be below size().
    Slot slotAt(std::size_t row) const;
    const Line& at(std::size_t row) const { return m_slots[slotAt(row)]; }
    const Line& inSlot(Slot slot) const { return m_slots[slot]; }

    // Closes the holes when they outnumber the lines. True when it did, and
    // every slot a caller kept is void.
    bool compactIfSparse();

    std::vector<Line> lines() const;
    template <typename Visit>
    void forEachInSlotOrder(Visit visit) const {
        for (Slot slot = 0; slot < m_slots.size(); ++slot) {
            if (m_slots[slot]) {
                visit(slot, m_slots[slot]);
            }
        }
    }

private:
    // Lines in the slots 0 .. end - 1.
    std::size_t countBefore(std::size_t end) const;
    void rebuildTree();

    std::vector<Line> m_slots;
    // 1-based: m_tree[i] counts the lines in the slots (i - lowbit(i), i].
    std::vector<std::uint32_t> m_tree{0};
    std::size_t m_size = 0;
};

}  // namespace brevanto
