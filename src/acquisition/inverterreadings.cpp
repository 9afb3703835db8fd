/*
 * Renews InverterReadings from a cycle's two exchanges. ReadMainValues parses the main reply, or
 * random test data, into reply fields, copies the basic variables and the SCC battery voltage out
 * of them, feeds the AC voltage to the line state and sets the elapsed time. ReadStatus then reads
 * the mode letter of the second reply, using the currents and charge flags the first step left.
 * Those can date from an earlier cycle when this cycle's main read failed, since a failed read
 * leaves them unchanged.
 */
#include "acquisition/inverterreadings.h"

#include <random>

#include "acquisition/readingnumber.h"

namespace brevanto {
namespace {

// Variable numbers are 1-based: number n reads kBasicVariables[n - 1] and lands in basic[n], so
// basic[0] is never written here.
void takeBasicVariables(InverterReadings& readings) {
    for (int number = 1; number <= kBasicVariableCount; ++number) {
        const BasicVariable& variable = kBasicVariables[static_cast<size_t>(number - 1)];
        readings.basic[static_cast<size_t>(number)] =
            StripLeadingZeros(readings.replyFields[variable.replyField]);
    }
    readings.SccBatteryVoltage = StripLeadingZeros(readings.replyFields[kSccBatteryVoltageField]);
}

// Each basic variable and the SCC voltage gets a random whole number within its own test range;
// other fields keep their text.
void fillTestFields(ReplyFields& fields, const RandomInteger& random) {
    for (const BasicVariable& variable : kBasicVariables) {
        fields.set(variable.replyField,
                   std::to_string(random(variable.testLow, variable.testHigh)));
    }
    fields.set(kSccBatteryVoltageField, std::to_string(random(kSccTestLow, kSccTestHigh)));
}

double basicNumber(const InverterReadings& readings, int number) {
    return numberOrZero(readings.basic[static_cast<size_t>(number)]);
}

void takeReading(InverterReadings& readings, const ReadContext& context) {
    takeBasicVariables(readings);
    takeLineReading(readings.line, basicNumber(readings, kAcVoltage));
    // Without a time base the elapsed time is 0.
    readings.ElapsedSeconds =
        context.timeBase ? context.timeBase->successfulRead(context.waited) : 0;
    readings.MainValuesValid = true;
}

void updateFromMainValues(InverterReadings& readings, const Exchange& exchange,
                          const ReadContext& context) {
    // Cleared first, so every early return and every invalid reply leaves it false, which
    // ReadMainValues passes on as a failed read.
    readings.MainValuesValid = false;
    const int threshold = FaultThreshold(context.measTime);
    if (context.testMode) {
        fillTestFields(readings.replyFields, context.random);
        takeReading(readings, context);
    } else if (exchange.connected) {
        if (!exchange.reply.sent) {
            return;  // nothing went out: no reading, no line update
        }
        if (exchange.reply.valid) {
            SplitReply(exchange.reply.bytes, readings.replyFields);
            takeReading(readings, context);
            // Charge flags come only from a valid reply; otherwise the previous ones stay.
            readings.chargeFlags = ReadChargeFlags(exchange.reply.bytes);
        }
    }
    // Reached on every path except an unsent write, including a link that is down and an invalid
    // reply, each time with the threshold set from measTime.
    LineUpdate(readings.line, threshold);
}

}  // namespace

RandomInteger defaultRandomInteger() {
    // Each returned function owns one engine, seeded once; copies of the function share it through
    // the shared pointer.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(*engine);
    };
}

void ReadMainValues(InverterReadings& readings, const Exchange& exchange,
                    const ReadContext& context) {
    updateFromMainValues(readings, exchange, context);
    // Test mode always leaves the values valid, so only a real failure reaches the time base.
    if (!readings.MainValuesValid && context.timeBase) {
        context.timeBase->failedRead();
    }
}

void ReadStatus(InverterReadings& readings, const Exchange& exchange, bool testMode) {
    OperatingState& state = readings.state;
    // Saved before anything changes, so the previous mode is kept even when this read fails.
    state.PrevInverterMode = state.InverterMode;
    if (testMode) {
        state.InverterMode = "Test Mode";
        state.EnergySource = "Test Load";
        state.BatteryState = "Test Battery";
        readings.StatusValid = true;
        return;
    }
    readings.StatusValid = false;
    const double chargeA = basicNumber(readings, kChargingCurrent);
    const double pvA = basicNumber(readings, kPvInputCurrent);
    // Runs before the reply is checked, so a failed read still renews the state from the charge
    // flags and the discharge current; only the mode letter needs the reply.
    startStatus(state, readings.chargeFlags, basicNumber(readings, kDischargeCurrent));
    if (!exchange.connected || !exchange.reply.sent || !exchange.reply.valid) {
        return;
    }
    // The letter is the reply's second byte; at() throws when the reply is shorter than two bytes.
    applyModeLetter(state, static_cast<char>(exchange.reply.bytes.at(1)), pvA, chargeA);
    readings.StatusValid = true;
}

}  // namespace brevanto
