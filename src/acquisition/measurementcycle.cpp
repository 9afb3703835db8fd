/*
 * Runs one measurement cycle. ReadInverter queries QPIGS, then QMOD, on the calling thread through
 * exchange. After each reply it hands the work to the main thread with invokeAndWait, so
 * m_readings, m_timeBase and m_unknownModeLetters are touched only there. The steps run in a fixed
 * order: main values, then status, then finishCycle, which feeds this cycle's values to EnergyStep
 * and stamps the time. `finished` runs last, inside that same hand-over. m_configurationChanged is
 * written on the reading thread before the first hand-over.
 */
#include "acquisition/measurementcycle.h"

#include "acquisition/energystep.h"
#include "link/replyfields.h"

namespace brevanto {

MeasurementCycle::MeasurementCycle(const Services& services, InverterLink& link,
                                   const LinkState& linkState, RandomInteger random)
    : m_services(services),
      m_link(link),
      m_linkState(linkState),
      m_random(std::move(random)),
      m_timeBase(services.clock),
      m_unknownModeLetters(services.events) {}

// Test mode touches no port; a disconnected link sends nothing.
Exchange MeasurementCycle::exchange(InverterCommand command, bool testMode) {
    // When the link is down, or in test mode, only `connected` is filled and the reply stays
    // default-built.
    Exchange result;
    result.connected = m_linkState.connected();
    if (result.connected && !testMode) {
        result.reply = m_link.query(command, true);
    }
    return result;
}

void MeasurementCycle::ReadInverter(const std::function<void()>& finished, CycleWait waited) {
    // The box can only change while disconnected, so one look serves the cycle.
    const bool testMode = m_linkState.testMode();
    MainThreadInvoker& mainThread = m_services.mainThread;

    const Exchange mainValues = exchange(InverterCommand::QPIGS, testMode);
    // A failed or invalid read sets the flag false, clearing what the previous cycle found.
    m_configurationChanged =
        mainValues.reply.valid && ReadConfigurationChanged(mainValues.reply.bytes);
    mainThread.invokeAndWait([&] {
        const ReadContext context{testMode, m_settings.measTime, &m_timeBase, m_random, waited};
        ReadMainValues(m_readings, mainValues, context);
    });

    const Exchange status = exchange(InverterCommand::QMOD, testMode);
    mainThread.invokeAndWait([&] {
        ReadStatus(m_readings, status, testMode);
        m_unknownModeLetters.note(status.reply);
    });

    mainThread.invokeAndWait([&] {
        finishCycle(testMode);
        if (finished) {
            finished();
        }
    });
}

void MeasurementCycle::finishCycle(bool testMode) {
    InverterReadings& r = m_readings;
    EnergyInputs inputs;
    inputs.mainValuesValid = r.MainValuesValid;
    inputs.pvInputCurrent = r.basic[kPvInputCurrent];
    inputs.batteryVoltage = r.basic[kBatteryVoltage];
    inputs.outputApparentPower = r.basic[kOutputApparentPower];
    inputs.outputActivePower = r.basic[kOutputActivePower];
    inputs.secondPvPower = r.secondPvPower.value_or(0.0);
    // Compares the mode's words, so only the 'L' letter ("Line (bypass)") counts as on line.
    inputs.onLine = r.state.InverterMode == kLineMode;
    inputs.testMode = testMode;
    inputs.elapsedSeconds = r.ElapsedSeconds;
    EnergyStep(r.computed, inputs);

    // Stamped here, on the main thread, so the window never reads it half-written.
    if (r.StatusValid && r.MainValuesValid) {
        const LocalDateTime now = m_services.clock.now();
        const DateTimeFormat& format = m_services.format;
        r.MeasTime = now;
        r.MeasTimeText = format.formatDate(now.date) + " - " + format.formatTime(now.time) +
                         m_settings.refreshNote;
    }
}

// Built afresh on each call, with the link's phase as it is at that moment.
Reading MeasurementCycle::reading() const {
    return makeReading(m_readings, m_linkState.phase());
}

}  // namespace brevanto
