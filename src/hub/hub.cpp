#include "hub/hub.h"

#include "charts/daychartpage.h"
#include "hub/programidentity.h"
#include "link/portmap.h"
#include "store/componentsettings.h"
#include "store/logdirectory.h"

namespace brevanto {

Hub::Hub(HubEnvironment environment)
    : m_mailDrainLimit(environment.mailDrainLimit),
      m_format(std::move(environment.format)),
      m_eventLog(environment.clock, m_format, environment.prompts, environment.workingDirectory),
      m_services{environment.clock,   m_format,   environment.prompts,
                 environment.invoker, m_eventLog, environment.workingDirectory},
      m_settings(SettingsFile(environment.settingsPath, m_format), m_eventLog),
      m_link(m_services.prompts, m_eventLog, [this] { return m_linkState.connected(); }),
      m_acquisition(m_services, m_link, m_linkState, m_timers.Timer1),
      m_control(m_services, m_acquisition.knowledge(), m_linkState, m_acquisition.settingWrites(),
                m_services.root / InverterControl::kLedgerFile),
      m_schedule(m_services, m_control, m_acquisition.knowledge()),
      m_display(m_services, m_pages, m_acquisition),
      m_reqByWeb(m_eventLog, m_settings, m_acquisition),
      m_connection(
          m_link, m_linkState, m_eventLog, [this] { return PortMap(m_settings.portOverrides()); },
          [this, unattended = environment.unattended] {
              ConnectionSettings settings = connectionSettings(m_settings.AppSettings());
              settings.autoReConnect = settings.autoReConnect || unattended;
              return settings;
          },
          m_timers.connectionTimers(), connectionHooks(), &m_services.mainThread),
      m_metrics(m_services.clock, {m_display.shownListeners(), m_timers.Timer1, m_link.failures(),
                                   m_linkState, [this] { return m_acquisition.loopCount(); },
                                   [this] { return m_connection.reconnects(); }, kProgramVersion,
                                   durableEnergies(), m_acquisition.knowledge()}),
      m_state(
          m_display, m_linkState, m_acquisition.knowledge(),
          [this] { return m_settings.AppSettings().refreshWeb; }, durableEnergies()),
      m_mail(
          m_services, [this] { return mailSettings(m_settings.AppSettings()); },
          std::move(environment.mailDelivery)),
      m_notices(
          m_services, m_eventLog, [this] { return noticeSettings(m_settings.AppSettings()); },
          m_linkState),
      m_scheduler(m_services,
                  {m_settings, m_timers, m_acquisition, m_connection, m_eventLog, m_eventLog.list(),
                   m_dailyData, m_mail},
                  schedulerHooks()),
      m_mqtt(m_services, m_eventLog, m_acquisition, m_linkState, m_control, kProgramVersion,
             durableEnergies()),
      m_web(m_services,
            {m_pages, m_eventLog.list(), m_settings, [this] { m_acquisition.wakeForWeb(); },
             [this] { m_display.requestRefresh(); }, [this] { return chartPage(); },
             [this] { return m_metrics.values(); }, [this] { return m_state.json(); }, &m_control,
             &m_acquisition.knowledge()},
            environment.serveWeb, environment.webServer) {
    makeLogDirectory(m_services.root, m_services.prompts);
    m_schedule.follow(m_acquisition);
    m_pages.BuildPageTemplates();
    m_eventLog.list().clear();
    m_display.showClock();
    m_settings.loadAtConstruction(m_services.clock.now().date);
    m_timers.SetLogInterval(m_settings.AppSettings());
    m_display.page().writeFooters(webTitle());
}

Hub::~Hub() {
    // No request may reach what goes next.
    m_web.stop();
    m_acquisition.stop();
    m_mqtt.stop();
    // A search still running refers to the connection manager: let it end,
    // serving what it asks of the main thread (a message box), then run what
    // it handed back while everything it touches still lives.
    m_connection.finishBackground();
    m_mail.stop();
    m_notices.stop();
    // The checkpoints still queued reach the disk, and what they report runs
    // while the logs they report to still live.
    m_dailyData.writer().drain();
    m_services.mainThread.runPending();
    // No thread writes to the journal any more; the MQTT feed, which
    // listens to it, goes before it does.
}

ConnectionHooks Hub::connectionHooks() {
    ConnectionHooks hooks = m_acquisition.connectionHooks();
    hooks.updateDisplay = [this] { m_display.UpdateDisplay(); };
    hooks.offTimerArmed = [this] { return m_settings.AppSettings().OffTimerArmed; };
    hooks.restoreLogInterval = [this] { m_timers.SetLogInterval(m_settings.AppSettings()); };
    return hooks;
}

SchedulerHooks Hub::schedulerHooks() {
    SchedulerHooks hooks;
    hooks.showClock = [this] { m_display.showClock(); };
    hooks.updateDisplay = [this] { m_display.UpdateDisplay(); };
    hooks.shownTexts = [this]() -> const DisplayTexts& { return m_display.texts(); };
    hooks.showComputed = [this](std::span<const int> panels) { m_display.showComputed(panels); };
    hooks.showTotalsSince = [this](const std::string& since) { m_display.showTotalsSince(since); };
    hooks.showLineFault = [this](bool lineDown) { m_display.page().writeLineFault(lineDown); };
    hooks.setReqByWebBox = [this](bool checked) { m_reqByWeb.setBox(checked); };
    hooks.daySummary = [this](const std::string& text) { m_notices.daySummary(text); };
    return hooks;
}

// The files are named and the totals read before the journal is reloaded
// and the settings applied; the tables come back from today's files last.
void Hub::FormCreate() {
    m_scheduler.nameFiles();
    m_eventLog.LoadEventLog();
    m_settings.reportUnreadTimes();
    // The dialog's copy starts as the settings loaded, so a stored
    // "Read variables only when requested by web" holds from the start,
    // whether or not a window is ever shown.
    m_settings.PendingSettings() = m_settings.AppSettings();
    ApplySettings();
    m_scheduler.loadTables();
}

// In this order: a later step may read what an earlier one set.
void Hub::ApplySettings() {
    TDati& settings = m_settings.AppSettings();
    m_web.configure(settings);
    m_timers.configure(settings);
    m_settings.rememberAutoReConnect();
    m_acquisition.configure(readingSettings(settings));
    m_control.configure(controlSettings(settings));
    m_schedule.configure(scheduleSettings(settings));
    m_display.configure(settings);
    // The dialog's copy, which every caller has just made equal to the live
    // settings (at start, and by Apply).
    m_reqByWeb.setBox(m_settings.PendingSettings().reqByWeb);
    m_mqtt.configure(settings);
    m_notices.configure(settings);
}

void Hub::CommitPendingSettings() {
    m_settings.AppSettings() = m_settings.PendingSettings();
    ApplySettings();
    m_settings.SaveSettings();
}

void Hub::setSettingsDialog(const SettingsDialogSeam& dialog) {
    m_web.setTimerDialog(dialog.timers);
    m_reqByWeb.setDialogBoxes(dialog.reqByWeb);
}

// On a connection thread. The curves are copied under their lock and drawn
// outside it, so a long day's drawing never holds up a row being added; the
// current reading is the one "/api/state" answers.
// The scheduler is made after the feeds that take this: it is asked only
// once readings come, when everything is made.
std::function<ComputedValues(const ComputedValues&)> Hub::durableEnergies() {
    return [this](const ComputedValues& live) { return m_scheduler.durableEnergies(live); };
}

std::string Hub::chartPage() const {
    const DaySeries today = m_todaysCurves.read([](const DaySeries& series) { return series; });
    return renderDayChartPage(today,
                              "Brevanto - " + m_format.formatDate(m_services.clock.now().date),
                              {m_state.json(), m_state.refreshSeconds()});
}

std::filesystem::path Hub::computedLogFile() const {
    return m_services.root / m_dailyData.computed().currentPath();
}

void Hub::ShutDown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    // The thread must not sleep long on its way out.
    m_timers.Timer1.setInterval(MainTimers::kTickIntervalMs);
    m_acquisition.stop();
    m_timers.stopAtClose();
    if (m_linkState.connected() && !m_linkState.testMode()) {
        m_link.close();
    }
    m_scheduler.writeAtClose();
    m_mail.drainAtClose(m_mailDrainLimit);
    m_notices.drainAtClose(kNoticeDrainLimit);
    // Each mail or notice the drains could not send has its journal line
    // now: the journal's file must have them too.
    m_scheduler.writeJournalAtClose();
    m_mqtt.stop();
}

}  // namespace brevanto
