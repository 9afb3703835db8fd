/*
 * Holds page lines in a fixed-capacity array under m_mutex and keeps one rendering of them. Each
 * setLine or setLines moves m_revision on. rendered() returns the kept RenderedPage while its
 * revision matches; otherwise it copies the lines with snapshot and renders them holding only
 * m_renderMutex. Lines must be appended before they can be set or read.
 */
#include "web/pagetemplate.h"

#include <stdexcept>

namespace brevanto {
namespace {

// Each CR or LF becomes one blank, so "a\r\nb" gives "a  b".
std::string asOneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line;
}

}  // namespace

PageTemplate::PageTemplate(std::size_t capacity) : m_lines(capacity) {}

std::size_t PageTemplate::append(std::string_view text) {
    std::lock_guard lock(m_mutex);
    if (m_used == m_lines.size()) {
        throw std::length_error("page template is full");
    }
    m_lines[m_used].text = text;
    ++m_revision;
    return m_used++;
}

void PageTemplate::setLine(std::size_t index, std::string_view text) {
    // The text is cleaned before locking. After the swap, `line` holds the old text, and since the
    // guard is released first, the old string is freed outside the lock.
    std::string line = asOneLine(text);
    std::lock_guard lock(m_mutex);
    if (index >= m_used) {
        throw std::out_of_range("page template line out of range");
    }
    m_lines[index].text.swap(line);
    ++m_revision;
}

void PageTemplate::setLines(std::vector<LineChange> changes) {
    for (LineChange& change : changes) {
        change.text = asOneLine(change.text);
    }
    std::lock_guard lock(m_mutex);
    // Every index is checked before any line is swapped, so an out-of-range change throws with the
    // page untouched. The whole batch moves the revision on once.
    for (const LineChange& change : changes) {
        if (change.index >= m_used) {
            throw std::out_of_range("page template line out of range");
        }
    }
    for (LineChange& change : changes) {
        m_lines[change.index].text.swap(change.text);
    }
    ++m_revision;
}

std::string PageTemplate::line(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    if (index >= m_used) {
        throw std::out_of_range("page template line out of range");
    }
    return m_lines[index].text;
}

std::shared_ptr<const RenderedPage> PageTemplate::rendered() const {
    if (auto current = currentRendering()) {
        return current;
    }
    std::lock_guard rendering(m_renderMutex);
    // Another caller may have rendered this revision while this one waited.
    if (auto current = currentRendering()) {
        return current;
    }
    // Joined and compressed outside the lock, so that writers and the
    // callers served from the kept rendering never wait for it.
    std::uint64_t revision = 0;
    // The rendering carries the copied revision, not the one current when it is stored: if a
    // writer changed a line meanwhile, currentRendering misses it and the next caller renders
    // again.
    const std::vector<TPageWeb> lines = snapshot(revision);
    std::shared_ptr<const RenderedPage> page = renderPage(lines, revision);
    std::lock_guard lock(m_mutex);
    m_rendering = page;
    return page;
}

std::string PageTemplate::render() const {
    return rendered()->plain;
}

std::size_t PageTemplate::lineCount() const {
    std::lock_guard lock(m_mutex);
    return m_used;
}

std::shared_ptr<const RenderedPage> PageTemplate::currentRendering() const {
    std::lock_guard lock(m_mutex);
    if (m_rendering != nullptr && m_rendering->revision == m_revision) {
        return m_rendering;
    }
    return nullptr;
}

std::vector<TPageWeb> PageTemplate::snapshot(std::uint64_t& revision) const {
    std::lock_guard lock(m_mutex);
    revision = m_revision;
    const auto used = static_cast<std::ptrdiff_t>(m_used);
    return {m_lines.begin(), m_lines.begin() + used};
}

}  // namespace brevanto
