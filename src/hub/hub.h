// The program's composition root: it builds the components in the order the
// program starts, applies the settings to each of them in turn, and takes
// them down at the end. It holds no logic of its own: the windows take the
// hub, or the component they show, and give their commands through
// WindowCommands. The whole life of the program runs and is tested without
// widgets. Everything here belongs to the main thread.
#pragma once

#include <chrono>
#include <filesystem>

#include "acquisition/acquisition.h"
#include "charts/todayscurves.h"
#include "control/invertercontrol.h"
#include "control/priorityschedule.h"
#include "hub/maindisplay.h"
#include "hub/metricsfeed.h"
#include "hub/reqbywebbox.h"
#include "hub/statefeed.h"
#include "link/connectionmanager.h"
#include "link/inverterlink.h"
#include "mail/maildelivery.h"
#include "mail/mailworker.h"
#include "notify/notices.h"
#include "platform/services.h"
#include "publish/mqttfeed.h"
#include "schedule/maintimers.h"
#include "schedule/scheduler.h"
#include "store/dailydata.h"
#include "store/eventlog.h"
#include "store/settingsstore.h"
#include "web/webfront.h"

namespace brevanto {

struct HubEnvironment {
    const Clock& clock;
    DateTimeFormat format;
    Prompts& prompts;
    // The main thread's inbox; it must outlive the hub.
    QueuedInvoker& invoker;
    // Log/ and the fallback files go here: the program's working directory.
    std::filesystem::path workingDirectory;
    std::filesystem::path settingsPath;
    // The program serves its pages; tests that need no server leave it off,
    // since the default port is shared by the whole machine.
    bool serveWeb = false;
    // The server's fixed configuration; tests ask for any free port there.
    WebServerOptions webServer{};
    // How a mail goes out: the network by default; tests record.
    MailDelivery mailDelivery = brevanto::mailDelivery();
    // Nobody is there to press Connect: the link is kept up whatever
    // AutoReConnect says.
    bool unattended = false;
    // How long the close lets the mails still queued go out.
    std::chrono::milliseconds mailDrainLimit = std::chrono::seconds(10);
};

// What the program sets in the settings dialog, once it exists: the timer
// controls the web's timer form sets, and the boxes that follow the main
// window's "Read variables only when requested by web".
struct SettingsDialogSeam {
    TimerDialogSeam timers{};
    ReqByWebDialogBoxes reqByWeb{};
};

class Hub {
public:
    // The main window's construction: the components, the suspended reading
    // thread, Log/, the pages and the settings as loaded.
    explicit Hub(HubEnvironment environment);
    // Takes down whatever ShutDown has not, without writing any file.
    ~Hub();
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // The creation step after the construction: names the day's event file,
    // reloads it, and applies the settings (which starts the web server).
    void FormCreate();
    // Puts the live settings into effect, component by component.
    void ApplySettings();
    // The settings dialog's "Apply": its working copy becomes the live
    // settings, which are put into effect and saved.
    void CommitPendingSettings();
    // Given by the settings dialog when it is made, and taken back (an
    // empty seam) when it goes.
    void setSettingsDialog(const SettingsDialogSeam& dialog);

    // The one-second tick while connected.
    void TimerTimer() { m_scheduler.TimerTimer(); }
    void TimerConnectTimer() { m_connection.TimerConnectTimer(); }

    // Today, for the dialog's time pickers.
    LocalDate today() const { return m_services.clock.now().date; }
    // Today's computed-values file, which the test mail attaches when it is there.
    std::filesystem::path computedLogFile() const;

    // Stops the reading thread, the timers and the port and writes the
    // close-time files. Runs once; a signal's end and "Close" both come here.
    void ShutDown();
    bool isShutDown() const { return m_shutDown; }

    // The components, for the windows that show them and for tests.
    const Services& services() const { return m_services; }
    EventLog& eventLog() { return m_eventLog; }
    EventList& eventList() { return m_eventLog.list(); }
    PageTemplates& pages() { return m_pages; }
    LinkState& linkState() { return m_linkState; }
    InverterLink& link() { return m_link; }
    ConnectionManager& connection() { return m_connection; }
    SettingsStore& settings() { return m_settings; }
    MainTimers& timers() { return m_timers; }
    Acquisition& acquisition() { return m_acquisition; }
    InverterControl& control() { return m_control; }
    MainDisplay& display() { return m_display; }
    ReqByWebBox& reqByWeb() { return m_reqByWeb; }
    WebFront& web() { return m_web; }
    DailyData& dailyData() { return m_dailyData; }
    Scheduler& scheduler() { return m_scheduler; }
    MailWorker& mail() { return m_mail; }
    Notices& notices() { return m_notices; }
    TodaysCurves& todaysCurves() { return m_todaysCurves; }
    // Where Log/ is: the earlier days' files are found under it.
    const std::filesystem::path& workingDirectory() const { return m_services.root; }
    const DateTimeFormat& format() const { return m_format; }

private:
    std::string chartPage() const;
    ConnectionHooks connectionHooks();
    SchedulerHooks schedulerHooks();
    // The energies other programs are given: as a restart would resume them.
    std::function<ComputedValues(const ComputedValues&)> durableEnergies();

    bool m_shutDown = false;
    const std::chrono::milliseconds m_mailDrainLimit;
    // The notices still waiting at the end get this long: a phone's notice
    // is worth little once the program is gone, and a stop must be quick.
    static constexpr std::chrono::seconds kNoticeDrainLimit{3};
    // In the order the program builds them; they go the other way round.
    DateTimeFormat m_format;
    EventLog m_eventLog;
    Services m_services;
    SettingsStore m_settings;
    PageTemplates m_pages;
    LinkState m_linkState;
    InverterLink m_link;
    MainTimers m_timers{m_linkState};
    DailyData m_dailyData{m_services};
    TodaysCurves m_todaysCurves{m_dailyData.basic().table(), m_dailyData.computed().table(),
                                m_services.clock, machineTimeZone()};
    Acquisition m_acquisition;
    InverterControl m_control;
    PrioritySchedule m_schedule;
    MainDisplay m_display;
    ReqByWebBox m_reqByWeb;
    // Its port search runs on a worker of its own.
    ConnectionManager m_connection;
    MetricsFeed m_metrics;
    StateFeed m_state;
    MailWorker m_mail;
    // The pushed notices: each channel on a worker thread of its own.
    Notices m_notices;
    Scheduler m_scheduler;
    // Its journal lines reach the main thread through the inbox.
    MqttFeed m_mqtt;
    // Last, so it stops first: its threads use everything above.
    WebFront m_web;
};

}  // namespace brevanto
