#include "store/linesequence.h"

#include <bit>

namespace brevanto {
namespace {

constexpr std::size_t lowBit(std::size_t i) {
    return i & (~i + 1);
}

// Below this many holes closing them is not worth a pass over the lines.
constexpr std::size_t kFewHoles = 1024;

}  // namespace

LineSequence::LineSequence(std::vector<Line> lines) : m_slots(std::move(lines)) {
    std::erase_if(m_slots, [](const Line& line) { return !line; });
    m_size = m_slots.size();
    rebuildTree();
}

LineSequence::Slot LineSequence::push_back(Line line) {
    const Slot slot = m_slots.size();
    m_slots.push_back(std::move(line));
    // The new node covers (i - lowbit(i), i]: the lines already in that
    // range and the new one.
    const std::size_t i = slot + 1;
    const std::size_t covered = countBefore(i - 1) - countBefore(i - lowBit(i));
    m_tree.push_back(static_cast<std::uint32_t>(covered + 1));
    ++m_size;
    return slot;
}

std::size_t LineSequence::erase(Slot slot) {
    const std::size_t row = rowOf(slot);
    m_slots[slot].reset();
    for (std::size_t i = slot + 1; i < m_tree.size(); i += lowBit(i)) {
        --m_tree[i];
    }
    --m_size;
    return row;
}

std::size_t LineSequence::rowOf(Slot slot) const {
    return countBefore(slot);
}

LineSequence::Slot LineSequence::slotAt(std::size_t row) const {
    // Walks down the tree for the slot with exactly `row` lines before it.
    const std::size_t nodes = m_tree.size() - 1;
    std::size_t position = 0;
    std::size_t remaining = row + 1;
    for (std::size_t step = std::bit_floor(nodes); step > 0; step >>= 1) {
        if (position + step <= nodes && m_tree[position + step] < remaining) {
            position += step;
            remaining -= m_tree[position];
        }
    }
    return position;
}

bool LineSequence::compactIfSparse() {
    const std::size_t holes = m_slots.size() - m_size;
    if (holes < kFewHoles || holes <= m_size) {
        return false;
    }
    std::erase_if(m_slots, [](const Line& line) { return !line; });
    rebuildTree();
    return true;
}

std::vector<LineSequence::Line> LineSequence::lines() const {
    std::vector<Line> lines;
    lines.reserve(m_size);
    forEachInSlotOrder([&lines](Slot, const Line& line) { lines.push_back(line); });
    return lines;
}

std::size_t LineSequence::countBefore(std::size_t end) const {
    std::size_t count = 0;
    for (std::size_t i = end; i > 0; i -= lowBit(i)) {
        count += m_tree[i];
    }
    return count;
}

void LineSequence::rebuildTree() {
    // Each node adds itself to its parent once: a whole tree in one pass.
    m_tree.assign(m_slots.size() + 1, 0);
    for (std::size_t i = 1; i < m_tree.size(); ++i) {
        m_tree[i] += m_slots[i - 1] ? 1 : 0;
        const std::size_t parent = i + lowBit(i);
        if (parent < m_tree.size()) {
            m_tree[parent] += m_tree[i];
        }
    }
}

}  // namespace brevanto
