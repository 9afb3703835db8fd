// The program's settings: the live record AppSettings, the settings dialog's
// working copy PendingSettings, and the two operations on the settings file,
// LoadSettings at start-up and SaveSettings. Putting the settings into effect
// is each component's own configure(); the hub lists them in ApplySettings.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/eventsink.h"
#include "platform/localdatetime.h"
#include "store/settingsfile.h"
#include "store/tdati.h"

namespace brevanto {

class SettingsStore {
public:
    SettingsStore(SettingsFile file, EventSink& events);

    TDati& AppSettings() { return m_appSettings; }
    const TDati& AppSettings() const { return m_appSettings; }
    TDati& PendingSettings() { return m_pendingSettings; }
    const TDati& PendingSettings() const { return m_pendingSettings; }

    // AutoReConnect as last loaded or applied.
    bool RememberedAutoReConnect() const { return m_rememberedAutoReConnect; }
    // Applying the settings makes the live AutoReConnect the remembered one.
    void rememberAutoReConnect() { m_rememberedAutoReConnect = m_appSettings.autoReConnect; }
    // The first sample after connecting still has to send the window to the tray.
    bool AutoConnectPending() const { return m_autoConnectPending; }
    void clearAutoConnectPending() { m_autoConnectPending = false; }
    // [Ports] as loaded, for the link's PortMap.
    const std::map<int, std::string>& portOverrides() const { return m_portOverrides; }

    // The main window's construction: the eight timer times onto today's
    // date once the file has been read.
    void loadAtConstruction(const LocalDate& today);

    // Reads the file; a time that does not read and the damaged lines are
    // noted for reportUnreadTimes. A file with damaged lines is kept aside at
    // once, named after `today`, before anything can write it.
    void LoadSettings(const LocalDate& today);
    // One event line for each time the last load could not read, naming its
    // key. The hub calls it once the day's journal has been read back, which
    // replaces the list and would lose lines written before.
    // Also says, as an error, which lines of the file were damaged and where
    // the file is kept, or why the file gave no settings at all.
    void reportUnreadTimes();
    // Keeps the file aside first if it holds damaged lines (named after the
    // day of the load: the store has no clock), then writes it. False, with
    // an error line, when the file was not written: "Error writing settings
    // file." when writing failed, the reason when the save was refused.
    bool SaveSettings();
    // Why every save is refused while the program runs, or empty: the file
    // was there at the load but could not be read, and a save would replace
    // what it holds with the defaults. Any thread, so that the web's form
    // commands, which save, can refuse a form before they change anything.
    std::string saveRefusal() const;

private:
    SettingsFile m_file;
    EventSink& m_events;
    TDati m_appSettings;
    TDati m_pendingSettings;
    bool m_rememberedAutoReConnect = false;
    bool m_autoConnectPending = false;
    std::map<int, std::string> m_portOverrides;
    std::vector<std::string> m_unreadTimes;
    // The error line the last load owes the journal, if any.
    std::string m_loadReport;
    LocalDate m_loadDate;
    // Where the load kept the damaged file; empty if it held no damage.
    std::filesystem::path m_damagedCopy;
    mutable std::mutex m_refusalMutex;
    std::string m_saveRefusal;
};

}  // namespace brevanto
