/*
 * Keeps one reading as the one shown and turns it into the panel texts, the main page's lines and
 * the listeners' notifications. Every path ends in show: a finished reading from the acquisition,
 * a coalesced refresh through m_refresh, and a partial update of the computed panels. Applying the
 * settings writes the page's heading and the group labels, while the totals caption comes only
 * from showTotalsSince.
 */
#include "hub/maindisplay.h"

#include "store/settingsintervals.h"

namespace brevanto {

MainDisplay::MainDisplay(const Services& services, PageTemplates& pages, Acquisition& acquisition)
    : m_services(services),
      m_acquisition(acquisition),
      m_page(pages),
      m_refresh(services.mainThread, [this] { UpdateDisplay(); }),
      m_readings(
          acquisition.addReadingListener([this](const Reading& reading) { show(reading); })) {}

void MainDisplay::configure(const TDati& settings) {
    m_page.writeTitle(settings);
    // The caption is carried over because only showTotalsSince sets it; without this, each
    // settings apply would blank GroupBox2's caption.
    m_labels = {settings.basicLabels, settings.computedLabels, settings.computedUnits,
                m_labels.computedGroup};
    m_labelsListeners.notify(m_labels);
    m_page.writeNames(settings);
    m_page.writeRefreshLine(refreshChoice(settings.refreshWeb).pageLine);
}

void MainDisplay::UpdateDisplay() {
    show(m_acquisition.reading());
}

// The panels, the page and the scrape all show this one reading.
void MainDisplay::show(Reading reading) {
    // The shown reading and its texts are stored before any listener is told, so a listener that
    // reads shown() or texts() sees the new values.
    m_shown = std::move(reading);
    m_texts = displayTexts(m_shown);
    m_page.writeDisplay(m_texts, m_shown.readAtText);
    m_textsListeners.notify(m_texts);
    m_shownListeners.notify(m_shown);
}

// The other panels keep the values they show.
void MainDisplay::showComputed(std::span<const int> panels) {
    // Both arrays are in panel order; with panels {0, 2}, slots 0 and 2 take the fresh values and
    // the rest keep what is shown. A panel outside the array, including a negative one cast to a
    // huge size_t, makes at() throw std::out_of_range.
    const auto now = computedInPanelOrder(m_acquisition.reading().computed);
    auto shown = computedInPanelOrder(m_shown.computed);
    for (const int panel : panels) {
        const auto index = static_cast<std::size_t>(panel);
        shown.at(index) = now.at(index);
    }
    // Only the computed part changes: the basic values and readAt stay those of the reading
    // already shown.
    Reading reading = m_shown;
    reading.computed = computedFromPanelOrder(shown);
    show(std::move(reading));
}

void MainDisplay::showTotalsSince(const std::string& totalsSince) {
    m_page.writeComputedHeader(totalsSince);
    m_labels.computedGroup = "Computed values ( [A] and [B] from " + totalsSince + " )";
    m_labelsListeners.notify(m_labels);
}

void MainDisplay::showClock() {
    m_clockText = m_services.format.formatDateTime(m_services.clock.now());
    m_clockListeners.notify(m_clockText);
}

}  // namespace brevanto
