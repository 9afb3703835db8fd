/*
 * Builds the main window over a fresh hub for each test, spins the Qt event loop until a condition
 * holds, and reads the event pane back through its model. The tray callback reads the fixture's
 * trayAvailable flag on each call, so a test can change it after the window exists. create must
 * run before any lookup of a control, since every lookup goes through the form.
 */
#include "formfixture.h"

#include <QApplication>
#include <QFile>

#include "runtime/eventloopdrain.h"
#include "support/waituntil.h"
#include "ui/journalview.h"

namespace brevanto::testing {

// Reads the style sheet from the Qt resource; a failed open is reported as a test failure and the
// sheet comes back empty.
QString amethystSheet() {
    QFile sheet(QStringLiteral(":/brevanto/amethyst.qss"));
    EXPECT_TRUE(sheet.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromUtf8(sheet.readAll());
}

void FormFixture::create(const std::string& ini, bool trayAtStart) {
    trayAvailable = trayAtStart;
    hub = buildHub(invoker, ini);
    form = std::make_unique<TForm1>(*hub, invoker, prompts, [this] { return trayAvailable; });
    form->FormCreate();
}

bool FormFixture::spinUntil(const std::function<bool()>& done) {
    return waitUntil(done, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Each turn also delivers pending deferred deletions and then pauses briefly before
        // waitUntil checks the condition again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pauseBriefly();
    });
}

QStringList FormFixture::paneLines() {
    QStringList lines;
    const QAbstractItemModel* model = control<JournalView>("Memo1")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        lines << model->index(row, 0).data().toString();
    }
    return lines;
}

bool FormFixture::hasEvent(const std::string& suffix) {
    // Event lines end in a space, so one is appended to the suffix: "Connected" matches
    // "[07.03.2015 14:00:00] Connected ".
    const QString wanted = QString::fromStdString(suffix + " ");
    for (const QString& line : paneLines()) {
        if (line.endsWith(wanted)) {
            return true;
        }
    }
    return false;
}

}  // namespace brevanto::testing
