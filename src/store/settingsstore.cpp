/*
 * Holds the live settings and the dialog's copy, loads them from the settings file and guards each
 * save. LoadSettings reads the file, keeps a damaged file aside at once and stores an error line
 * and the unread times. The hub later passes these to reportUnreadTimes. SaveSettings refuses to
 * write while the load's refusal stands or when a damaged file cannot be kept. The refusal text is
 * the only state shared across threads, and a mutex guards it.
 */
#include "store/settingsstore.h"

#include <string_view>
#include <utility>

namespace brevanto {
namespace {

constexpr std::string_view kWriteFailed = "Error writing settings file.";
// A file damaged all over names its first runs of lines and counts the rest.
constexpr size_t kRunsNamed = 10;

// "line 4" or "lines 2, 5-9": runs of neighbouring lines as ranges.
std::string lineNumbers(const std::vector<int>& lines) {
    std::string named;
    size_t runs = 0;
    size_t at = 0;
    while (at < lines.size() && runs < kRunsNamed) {
        size_t end = at + 1;
        while (end < lines.size() && lines[end] == lines[end - 1] + 1) {
            ++end;
        }
        // The post-increment puts a separator before every run except the first.
        named += (runs++ == 0 ? "" : ", ") + std::to_string(lines[at]);
        if (end - at > 1) {
            named += "-" + std::to_string(lines[end - 1]);
        }
        at = end;
    }
    if (at < lines.size()) {
        // The rest are counted in lines, not runs: ten named runs with seven lines left give "and
        // 7 more".
        named += " and " + std::to_string(lines.size() - at) + " more";
    }
    return (lines.size() == 1 ? "line " : "lines ") + named;
}

std::string damageReport(const std::filesystem::path& file, const std::vector<int>& lines,
                         const DamagedCopy& copy) {
    std::string report = "Settings file " + file.string() + ": " + lineNumbers(lines) +
                         (lines.size() == 1 ? " is" : " are") +
                         " damaged and not used; the other settings are. ";
    // Here there are damaged lines, so an empty path means keeping the copy failed, and
    // copy.failure says why.
    if (copy.path.empty()) {
        return report + "The file cannot be kept aside (" + copy.failure +
               "), and no settings are saved until it can.";
    }
    return report + "The file as it was is kept as " + copy.path.string() +
           ", and the next save leaves the damaged lines out.";
}

}  // namespace

SettingsStore::SettingsStore(SettingsFile file, EventSink& events)
    : m_file(std::move(file)), m_events(events) {}

void SettingsStore::loadAtConstruction(const LocalDate& today) {
    LoadSettings(today);
    // Runs after the load because the file stores only the time of day. All eight times then get
    // today's date.
    for (auto* times : {&m_appSettings.timeOn, &m_appSettings.timeOff}) {
        for (LocalDateTime& time : *times) {
            time.date = today;
        }
    }
}

void SettingsStore::LoadSettings(const LocalDate& today) {
    LoadedSettings loaded = m_file.read();
    // Not a stored field: whatever the program set stays.
    loaded.settings.OffTimerArmed = m_appSettings.OffTimerArmed;
    m_appSettings = std::move(loaded.settings);
    m_portOverrides = std::move(loaded.portOverrides);
    m_unreadTimes = std::move(loaded.unreadTimes);
    // Each load resets both, so a reload also re-arms the auto-connect.
    m_rememberedAutoReConnect = m_appSettings.autoReConnect;
    m_autoConnectPending = m_appSettings.autoConnect;
    m_loadDate = today;
    // Both are cleared, and the refusal starts empty, so that a later readable load drops an
    // earlier report and lifts an earlier refusal.
    m_loadReport.clear();
    m_damagedCopy.clear();
    std::string refusal;
    const std::string file = m_file.path().string();
    if (!loaded.problem.empty()) {
        m_loadReport = "Settings file " + file + " not used: " + loaded.problem +
                       ". The defaults are used, and the file is left as it is: no settings are "
                       "saved until it is mended or replaced and the program started again.";
        refusal = "the settings file " + file +
                  " could not be read at start-up, and a save would replace what it holds with "
                  "the defaults; mend or replace it, then start the program again";
    } else if (!loaded.damagedLines.empty()) {
        // Kept aside at load time, named after today, before any save can drop the damaged lines.
        const DamagedCopy copy = m_file.keepDamaged(today);
        m_damagedCopy = copy.path;
        m_loadReport = damageReport(m_file.path(), loaded.damagedLines, copy);
    }
    // Only the refusal is locked, because saveRefusal is the one member read from other threads.
    std::lock_guard lock(m_refusalMutex);
    m_saveRefusal = std::move(refusal);
}

void SettingsStore::reportUnreadTimes() {
    // The load's error line goes first, and only once.
    if (!m_loadReport.empty()) {
        m_events.WriteEvent(EventLevel::Error, m_loadReport);
        m_loadReport.clear();
    }
    for (const std::string& setting : m_unreadTimes) {
        m_events.WriteEvent("Settings file: " + setting + " is no time of day; 00:00:00 is used.");
    }
    // Cleared so that a second call writes nothing again.
    m_unreadTimes.clear();
}

std::string SettingsStore::saveRefusal() const {
    std::lock_guard lock(m_refusalMutex);
    return m_saveRefusal;
}

bool SettingsStore::SaveSettings() {
    // The refusal is tested before anything touches the disk.
    if (const std::string refusal = saveRefusal(); !refusal.empty()) {
        m_events.WriteEvent(EventLevel::Error, "Settings not saved: " + refusal + ".");
        return false;
    }
    const std::string file = m_file.path().string();
    // Checked again with the load's date, so that damage added after the load, or a copy the load
    // failed to make, is caught. When it gives the path the load already kept, no new event is
    // written.
    const DamagedCopy kept = m_file.keepDamaged(m_loadDate);
    // The write is skipped because write() would not replace a damaged file that has not been
    // kept.
    if (!kept.failure.empty()) {
        m_events.WriteEvent(EventLevel::Error, "Settings not saved: " + file +
                                                   " has damaged lines and cannot be kept aside (" +
                                                   kept.failure + ").");
        return false;
    }
    // Damage the load did not see, or a copy it could not make then.
    if (!kept.path.empty() && kept.path != m_damagedCopy) {
        m_damagedCopy = kept.path;
        m_events.WriteEvent(EventLevel::Error, "Settings file " + file +
                                                   " had damaged lines: the file as it was is "
                                                   "kept as " +
                                                   kept.path.string() +
                                                   ", and this save leaves them out.");
    }
    if (m_file.write(m_appSettings)) {
        return true;
    }
    m_events.WriteEvent(EventLevel::Error, kWriteFailed);
    return false;
}

}  // namespace brevanto
