/*
 * Builds a fresh Prometheus registry on each call, fills it from a snapshot of values and
 * serializes it to the text exposition format. renderMetrics adds the latest reading and the
 * running totals only when they are present, then always adds the unit's counters, the identity
 * series and the link series, each helper skipping figures it has no value for. Because the
 * registry is new every time, a counter is created at zero and incremented once, so it shows the
 * given total itself.
 */
#include "web/metricspage.h"

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <sstream>

#include "web/quantitymetrics.h"

namespace brevanto {

namespace {

// Prometheus' base unit of energy; the inverter's books are in kWh.
constexpr double kJoulesPerKwh = 3.6e6;

// Registers the gauge family under `name` in `registry` and sets its series with `labels` to
// `value`; the same name is registered again with other labels for the problems and the battery
// voltage.
void setGauge(prometheus::Registry& registry, const char* name, const char* help, double value,
              const prometheus::Labels& labels = {}) {
    prometheus::BuildGauge().Name(name).Help(help).Register(registry).Add(labels).Set(value);
}

void setCounter(prometheus::Registry& registry, const char* name, const char* help, double value,
                const prometheus::Labels& labels = {}) {
    // A counter starts at zero, so one increment by `value` makes it read exactly `value`; since
    // each render builds its own registry, nothing accumulates across calls.
    prometheus::BuildCounter().Name(name).Help(help).Register(registry).Add(labels).Increment(
        value);
}

// `index` selects both the metric's name and help in kQuantityMetrics and the reading's slot; the
// divisor scales the inverter's figure, so a divisor of 10 turns 2305 into 230.5.
void setQuantity(prometheus::Registry& registry, std::size_t index, double inverterFigure,
                 const prometheus::Labels& labels = {}) {
    const QuantityMetric& metric = kQuantityMetrics[index];
    setGauge(registry, metric.name, metric.help, inverterFigure / metric.divisor, labels);
}

// A gauge for every reading that has a number; the battery's voltage once
// for each side that measured it.
void addQuantities(prometheus::Registry& registry, const RecentReading& reading) {
    // The battery voltage's slot is one below kBatteryVoltage; the loop skips it so that it
    // appears only with a source label below.
    constexpr std::size_t battery = kBatteryVoltage - 1;
    for (std::size_t i = 0; i < reading.basic.size(); ++i) {
        if (reading.basic[i] && i != battery) {
            setQuantity(registry, i, *reading.basic[i]);
        }
    }
    // The same name with source "inverter" and "charger" keeps both measurements apart in one
    // family.
    if (reading.basic[battery]) {
        setQuantity(registry, battery, *reading.basic[battery], {{"source", "inverter"}});
    }
    if (reading.chargerBatteryVoltage) {
        setQuantity(registry, battery, *reading.chargerBatteryVoltage, {{"source", "charger"}});
    }
}

// One series for each problem the unit reports, so an alert can wait for
// any of them by name.
void addProblems(prometheus::Registry& registry, const RecentReading& reading) {
    for (const auto& [key, on] : reading.problems) {
        setGauge(registry, "brevanto_inverter_warning",
                 "1 while the inverter reports this warning or fault", on ? 1 : 0, {{"name", key}});
    }
    // The fault count goes out only when the unit listed any problem at all.
    if (!reading.problems.empty()) {
        setGauge(registry, "brevanto_inverter_faults", "Faults the inverter reports now",
                 reading.activeFaults);
    }
}

void addSecondPv(prometheus::Registry& registry, const SecondPvString& pv) {
    setGauge(registry, "brevanto_pv2_input_voltage_volts", "Second PV string's voltage",
             pv.voltage);
    setGauge(registry, "brevanto_pv2_input_current_amperes", "Second PV string's current",
             pv.current);
    setGauge(registry, "brevanto_pv2_input_power_watts", "Second PV string's power", pv.power);
}

// The unit's own books, beside the program's: it counts in Wh.
void addUnitCounters(prometheus::Registry& registry, const UnitCounters& counters) {
    // 3.6e6 / 1000 = 3600 joules per Wh, so 1500 Wh reads as 5.4e6 J.
    constexpr double joulesPerWh = kJoulesPerKwh / 1000;
    // Each figure goes out only when the unit reported it; the totals as counters, the day's
    // amounts as gauges, since a day's amount starts over.
    if (counters.pvTotalWh) {
        setCounter(registry, "brevanto_inverter_pv_energy_joules_total",
                   "PV energy as the inverter counts it, in all",
                   *counters.pvTotalWh * joulesPerWh);
    }
    if (counters.pvTodayWh) {
        setGauge(registry, "brevanto_inverter_pv_energy_today_joules",
                 "PV energy as the inverter counts it, today", *counters.pvTodayWh * joulesPerWh);
    }
    if (counters.loadTotalWh) {
        setCounter(registry, "brevanto_inverter_load_energy_joules_total",
                   "Load energy as the inverter counts it, in all",
                   *counters.loadTotalWh * joulesPerWh);
    }
    if (counters.loadTodayWh) {
        setGauge(registry, "brevanto_inverter_load_energy_today_joules",
                 "Load energy as the inverter counts it, today",
                 *counters.loadTodayWh * joulesPerWh);
    }
}

void addReading(prometheus::Registry& registry, const RecentReading& reading) {
    addQuantities(registry, reading);
    addProblems(registry, reading);
    if (reading.secondPv) {
        addSecondPv(registry, *reading.secondPv);
    }
    // These four are set on every reading, even when their figures are zero.
    setGauge(registry, "brevanto_solar_power_watts",
             "Power the solar charger puts into the battery", reading.solarPowerWatts);
    setGauge(registry, "brevanto_solar_energy_today_joules",
             "Solar energy put into the battery since the day began (local midnight)",
             reading.solarEnergyTodayKwh * kJoulesPerKwh);
    setGauge(registry, "brevanto_line_energy_today_joules",
             "Active energy the loads drew while on line, since the day began (local midnight)",
             reading.lineActiveEnergyTodayKwh * kJoulesPerKwh);
    // Apparent energy is no energy in joules: volt-amperes over seconds, as
    // the apparent power's gauge is in volt-amperes.
    setGauge(registry, "brevanto_line_apparent_energy_today_voltampere_seconds",
             "Apparent energy the loads drew while on line, since the day began (local midnight)",
             reading.lineApparentEnergyTodayKvah * kJoulesPerKwh);
}

// Called only when totals exist; kWh are scaled to joules as elsewhere.
void addTotals(prometheus::Registry& registry, const RunningTotals& totals) {
    setCounter(registry, "brevanto_solar_energy_joules_total",
               "Solar energy put into the battery, in all", totals.solarKwh * kJoulesPerKwh);
    setCounter(registry, "brevanto_line_energy_joules_total",
               "Active energy the loads drew while on line, in all",
               totals.lineKwh * kJoulesPerKwh);
}

void addIdentity(prometheus::Registry& registry, const MetricsValues& values) {
    setGauge(registry, "brevanto_build_info", "Always 1: the program's version as a label", 1,
             {{"version", values.programVersion}});
    // The info series needs a serial; firmware and model labels join it only when known, so an
    // empty label never appears.
    if (!values.inverterSerial.empty()) {
        prometheus::Labels labels{{"serial", values.inverterSerial}};
        if (!values.inverterFirmware.empty()) {
            labels["firmware"] = values.inverterFirmware;
        }
        if (!values.inverterModel.empty()) {
            labels["model"] = values.inverterModel;
        }
        setGauge(registry, "brevanto_inverter_info",
                 "Always 1: the inverter's serial number, firmware and model as labels", 1, labels);
    }
    // Omitted until a complete reading has a time.
    if (values.lastReadingUnixSeconds) {
        setGauge(registry, "brevanto_last_reading_timestamp_seconds",
                 "When the last complete reading was made, in seconds since the Unix epoch",
                 *values.lastReadingUnixSeconds);
    }
}

void addLink(prometheus::Registry& registry, const MetricsValues& values) {
    // The connection shows as 1 or 0 and is always present.
    setGauge(registry, "brevanto_link_connected", "1 while the inverter is connected",
             values.connected ? 1 : 0);
    // Widens each count to double for setCounter, the labels defaulting to none.
    const auto count = [&registry](const char* name, const char* help, std::uint64_t value,
                                   const prometheus::Labels& labels = {}) {
        setCounter(registry, name, help, static_cast<double>(value), labels);
    };
    count("brevanto_cycles_total", "Reading cycles finished", values.cycles);
    // One failure family with three cause labels, so a query can sum them or pick one.
    const char* failures = "brevanto_exchange_failures_total";
    const char* failuresHelp = "Exchanges with the inverter that failed, by cause";
    count(failures, failuresHelp, values.exchangesNotSent, {{"cause", "not_sent"}});
    count(failures, failuresHelp, values.exchangesWithoutReply, {{"cause", "no_reply"}});
    count(failures, failuresHelp, values.exchangesWithBadReply, {{"cause", "bad_reply"}});
    count("brevanto_reconnects_total", "Automatic reconnects run", values.reconnects);
    count("brevanto_web_requests_total", "Requests the web server answered", values.webRequests);
}

}  // namespace

std::string renderMetrics(const MetricsValues& values) {
    prometheus::Registry registry;
    if (values.reading) {
        addReading(registry, *values.reading);
    }
    if (values.totals) {
        addTotals(registry, *values.totals);
    }
    addUnitCounters(registry, values.unitCounters);
    addIdentity(registry, values);
    addLink(registry, values);

    std::ostringstream out;
    // Collect gathers every registered family with its series, and the serializer writes them in
    // the Prometheus text format.
    prometheus::TextSerializer().Serialize(out, registry.Collect());
    return out.str();
}

}  // namespace brevanto
