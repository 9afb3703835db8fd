// The unit's facts as the main thread keeps them, over test services, with
// the link's state beside them: what the windows that show the facts are
// built on. A test gives the knowledge what the unit would have answered.
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include "acquisition/inverterknowledge.h"
#include "link/linkstate.h"
#include "platform/queuedinvoker.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"

namespace brevanto::testing {

inline InverterProblem problem(int bit, const char* key, const char* name, ProblemKind kind) {
    return {bit, key, name, kind};
}
// A warning word that carries `reported` and has `active` on.
inline WarningReport word(std::vector<InverterProblem> reported,
                          std::vector<InverterProblem> active) {
    return {32, std::move(reported), std::move(active)};
}
inline InverterSetting setting(const char* key, const char* label, SettingGroup group,
                               const char* value) {
    InverterSetting s;
    s.key = key;
    s.label = label;
    s.group = group;
    s.value = value;
    return s;
}
// What a label's background shows midway down its left edge, inside the
// border, as the screen would show it.
inline QColor backgroundOf(QLabel& label) {
    const QImage image = label.grab().toImage();
    return image.pixelColor(3, image.height() / 2);
}

class KnowledgeFixture : public ::testing::Test {
protected:
    ManualClock clock;
    RecordingEventSink events;
    RecordingPrompts prompts;
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    Services services{clock, format, prompts, invoker, events, {}};
    InverterKnowledge knowledge{services};
    LinkState link;
};

}  // namespace brevanto::testing
