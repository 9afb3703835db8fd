/*
 * Builds and runs the main window. The constructor wires the generated form, gathers its reading
 * panels and captions into arrays indexed like the hub's display texts, sets up the tray, problem
 * strip, notices and event pane, then subscribes to the hub and fills every control once from its
 * current state. Hub listeners push display, label, clock, link and second-PV changes into the
 * widgets, while buttons and menu actions go to WindowCommands or the hub. Closing, minimizing and
 * the tray menu all pass through closeEvent and GoToTray, so a hidden window has a tray icon, or
 * is minimized where no tray exists. Optional windows arrive later through the setters, which
 * enable their commands.
 */
#include "ui/tform1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

#include "hub/linkpresentation.h"
#include "hub/programidentity.h"
#include "runtime/hubtimers.h"
#include "ui/elidedcaptions.h"
#include "ui/eventlistmodel.h"
#include "ui/inverterfacttexts.h"
#include "ui/inverterwindow.h"
#include "ui/problemnotices.h"
#include "ui/problemstrip.h"
#include "ui/programicon.h"
#include "ui/tlistenergy.h"
#include "ui/tsetting.h"
#include "ui_tform1.h"

namespace brevanto {

namespace {

// How often checkTrayStillThere runs while the window is hidden in the tray.
constexpr int kTrayWatchIntervalMs = 2000;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

}  // namespace

TForm1::TForm1(Hub& hub, QueuedInvoker& mainThread, Prompts& prompts,
               std::function<bool()> trayAvailable, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TForm1>()),
      m_hub(hub),
      m_mainThread(mainThread),
      m_prompts(prompts),
      m_trayAvailable(std::move(trayAvailable)) {
    m_ui->setupUi(this);
    // SetFixedSize keeps the window at its layout's size hint and not resizable by the user, so a
    // height change made by showSecondPv resizes the whole window.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Taken before any second PV group is shown. showSecondPv always adds to this base, so showing
    // and hiding the group repeatedly never accumulates height.
    m_centralHeight = centralWidget()->minimumHeight();
    setWindowIcon(programIcon());
    setWindowTitle(text(windowCaption()));
    // Order matters: showDisplay writes texts.basic[i] into m_basicPanels[i], so position i here
    // must match index i of the hub's basic texts. The label arrays below follow the same indexing
    // for showLabels.
    m_basicPanels = {m_ui->Label4,  m_ui->Label5,  m_ui->Panel6,  m_ui->Panel25, m_ui->Panel7,
                     m_ui->Panel1,  m_ui->Panel5,  m_ui->Panel8,  m_ui->Panel13, m_ui->Panel15,
                     m_ui->Panel12, m_ui->Panel11, m_ui->Panel10, m_ui->Panel9,  m_ui->Panel14};
    m_computedPanels = {m_ui->Panel16, m_ui->Panel17, m_ui->Panel18,
                        m_ui->Panel19, m_ui->Panel20, m_ui->Panel21};
    m_basicLabels = {m_ui->Label2,  m_ui->Label3,  m_ui->Label6,  m_ui->Label47, m_ui->Label7,
                     m_ui->Label8,  m_ui->Label9,  m_ui->Label10, m_ui->Label12, m_ui->Label11,
                     m_ui->Label13, m_ui->Label14, m_ui->Label15, m_ui->Label16, m_ui->Label17};
    m_computedLabels = {m_ui->Label18, m_ui->Label19, m_ui->Label20,
                        m_ui->Label21, m_ui->Label22, m_ui->Label23};
    m_computedUnits = {m_ui->Label38, m_ui->Label39, m_ui->Label40,
                       m_ui->Label41, m_ui->Label42, m_ui->Label43};
    // Captions are registered here because showLabels sets their text through m_captions rather
    // than on the labels directly.
    m_captions = new ElidedCaptions(this);
    for (QLabel* caption : m_basicLabels) {
        m_captions->add(caption);
    }
    for (QLabel* caption : m_computedLabels) {
        m_captions->add(caption);
    }
    // The panels paint their whole rectangle themselves, so a changed value
    // repaints only the panel, not the group box behind it.
    for (QLabel* panel : m_basicPanels) {
        panel->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    for (QLabel* panel : m_computedPanels) {
        panel->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    for (QLabel* panel : {m_ui->Panel22, m_ui->Panel23, m_ui->Panel24}) {
        panel->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The tray must exist before ProblemNotices is built, since its callback, tellInTray,
    // dereferences m_tray.
    setUpTray();
    addToolBar(Qt::TopToolBarArea,
               new ProblemStrip(m_hub.acquisition().knowledge(), m_hub.linkState(), this));
    m_problemNotices = std::make_unique<ProblemNotices>(
        m_hub.eventLog(), m_mainThread,
        [this](const ProblemNotice& notice) { tellInTray(notice); });

    // The view is scrolled to the bottom on each append, so the newest event line stays in view.
    m_eventModel = std::make_unique<EventListModel>(m_hub.eventList(), m_mainThread);
    m_ui->Memo1->setModel(m_eventModel.get());
    connect(m_eventModel.get(), &EventListModel::linesAppended, this,
            [this] { m_ui->Memo1->scrollToBottom(); });
    // Listeners go in first, and then each control is filled once from the hub's current values.
    subscribe();
    showLinkState();
    m_ui->Panel3->setText(text(m_hub.display().clockText()));
    showDisplay(m_hub.display().texts());
    showSecondPv();
    bindTimers();
    // Runs last: it disables the menu commands whose windows are handed in later through the
    // setters.
    connectCommands();

    // Centring is skipped when there is no primary screen. adjustSize comes first so that rect()
    // already has the fixed size when the offset is computed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

// Defined here, where Ui::TForm1 and the other types held by unique_ptr are complete, as
// unique_ptr needs to destroy them.
TForm1::~TForm1() = default;

// The window shows what the hub's components tell it, as they change.
void TForm1::subscribe() {
    // Each handle is kept in m_subscriptions. A link change is not shown inside the listener: it
    // is handed to m_linkRefresh, built on the main-thread invoker, which runs showLinkState.
    m_subscriptions.push_back(
        m_hub.linkState().addChangeListener([this] { m_linkRefresh.request(); }));
    MainDisplay& display = m_hub.display();
    m_subscriptions.push_back(
        display.textsListeners().add([this](const DisplayTexts& texts) { showDisplay(texts); }));
    m_subscriptions.push_back(
        display.labelsListeners().add([this](const DisplayLabels& labels) { showLabels(labels); }));
    m_subscriptions.push_back(display.clockListeners().add(
        [this](const std::string& clock) { m_ui->Panel3->setText(text(clock)); }));
    // AutoConnect's first sample: the window goes as its close button sends it.
    m_subscriptions.push_back(m_hub.scheduler().addSendToTrayListener([this] { close(); }));
    m_subscriptions.push_back(m_hub.reqByWeb().listeners().add([this](bool checked) {
        // The blocker keeps this programmatic check from emitting the box's change signals, so the
        // hub's value is shown without looking like a user edit.
        const QSignalBlocker quiet(m_ui->ReqByWeb);
        m_ui->ReqByWeb->setChecked(checked);
    }));
    m_subscriptions.push_back(
        m_hub.acquisition().knowledge().addChangeListener([this] { showSecondPv(); }));
}

void TForm1::connectCommands() {
    // Button clicks go to WindowCommands. ReqByWeb goes to the hub's own component, which then
    // reports back through the listener set up in subscribe.
    connect(m_ui->Connect1, &QPushButton::clicked, this, [this] { m_commands.Connect1Click(); });
    connect(m_ui->Button1, &QPushButton::clicked, this, [this] { m_commands.Button1Click(); });
    connect(m_ui->Button4, &QPushButton::clicked, this, [this] { m_commands.Button4Click(); });
    connect(m_ui->Test, &QCheckBox::clicked, this,
            [this](bool checked) { m_commands.TestClick(checked); });
    connect(m_ui->ReqByWeb, &QCheckBox::clicked, this,
            [this](bool checked) { m_hub.reqByWeb().ReqByWebClick(checked); });

    connect(m_ui->Tray, &QAction::triggered, this, &TForm1::GoToTray);
    connect(m_ui->Close, &QAction::triggered, this, &TForm1::reallyClose);
    connect(m_ui->Graphics, &QAction::triggered, this, [this] { bringUp(m_graphics); });
    connect(m_ui->Help, &QAction::triggered, this,
            [this] { m_prompts.showWarning("Not yet available."); });
    connect(m_ui->About, &QAction::triggered, this, [this] { toggle(m_aboutBox); });
    connect(m_ui->BasicVariables, &QAction::triggered, this, [this] { bringUp(m_basicVariables); });
    connect(m_ui->ComputedVariables, &QAction::triggered, this,
            [this] { bringUp(m_computedVariables); });
    connect(m_ui->Energy, &QAction::triggered, this, [this] { bringUp(m_energy); });
    connect(m_ui->Inverter, &QAction::triggered, this, [this] { bringUp(&inverterWindow()); });
    connect(m_ui->Settings, &QAction::triggered, this, [this] { toggle(m_settings); });
    // These stay disabled until the matching setter supplies a window. Inverter and Help are left
    // out: the inverter window is made on demand, and Help needs no window.
    for (QAction* action : {m_ui->About, m_ui->BasicVariables, m_ui->Energy,
                            m_ui->ComputedVariables, m_ui->Settings, m_ui->Graphics}) {
        action->setEnabled(false);
    }
}

void TForm1::bindTimers() {
    m_timers = bindHubTimers(m_hub);
}

void TForm1::setUpTray() {
    m_tray = new QSystemTrayIcon(programIcon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_trayMenu->addAction(QStringLiteral("Restore"), this, &TForm1::restoreFromTray);
    // The icon is hidden before closing. If the close is then declined, the Aborted branch of
    // closeEvent finds the window hidden and calls GoToTray, which shows the icon again.
    m_trayMenu->addAction(QStringLiteral("Close"), this, [this] {
        m_tray->hide();
        reallyClose();
    });
    m_tray->setContextMenu(m_trayMenu);
    // Created stopped: GoToTray starts it and restoreFromTray stops it.
    m_trayWatch = new QTimer(this);
    m_trayWatch->setInterval(kTrayWatchIntervalMs);
    connect(m_trayWatch, &QTimer::timeout, this, &TForm1::checkTrayStillThere);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click restores the window. The context-menu activation is left to
                // the tray's menu.
                if (reason == QSystemTrayIcon::Trigger) {
                    restoreFromTray();
                }
            });
}

void TForm1::FormCreate() {
    m_hub.FormCreate();
}

// The window members are QPointers, so a window deleted later reads as null, and toggle and
// bringUp then do nothing.
void TForm1::setAboutBox(QWidget* aboutBox) {
    m_aboutBox = aboutBox;
    m_ui->About->setEnabled(aboutBox != nullptr);
}

void TForm1::setLogViewers(QWidget* basicVariables, QWidget* computedVariables, QWidget* energy) {
    m_basicVariables = basicVariables;
    m_computedVariables = computedVariables;
    m_energy = energy;
    m_ui->BasicVariables->setEnabled(basicVariables != nullptr);
    m_ui->ComputedVariables->setEnabled(computedVariables != nullptr);
    m_ui->Energy->setEnabled(energy != nullptr);
    // The unit's own counters beside the program's own, where it has them.
    if (auto* listEnergy = qobject_cast<TListEnergy*>(energy)) {
        listEnergy->followUnitCounters(m_hub.acquisition().knowledge(), m_hub.display());
    }
}

void TForm1::setSettingsDialog(TSetting* settings) {
    m_settings = settings;
    m_ui->Settings->setEnabled(settings != nullptr);
}

void TForm1::setGraphics(QWidget* graphics) {
    m_graphics = graphics;
    m_ui->Graphics->setEnabled(graphics != nullptr);
}

InverterWindow& TForm1::inverterWindow() {
    // Built on the first call, and its editors are added only then. Every later call returns the
    // same window.
    if (!m_inverterWindow) {
        m_inverterWindow =
            std::make_unique<InverterWindow>(m_hub.acquisition().knowledge(), m_hub.linkState());
        m_inverterWindow->addEditors(m_hub.control(), m_prompts, m_hub.web().controlFront());
    }
    return *m_inverterWindow;
}

void TForm1::toggle(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    window->setVisible(!window->isVisible());
}

// A viewer behind other windows or on another desktop comes to the front.
void TForm1::bringUp(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void TForm1::GoToTray() {
    // Without a tray, the window is minimized instead of hidden. The resulting changeEvent does
    // not loop back here, because it also asks m_trayAvailable.
    if (!m_trayAvailable()) {
        showMinimized();
        return;
    }
    // The tooltip is rebuilt from a fresh link snapshot each time the window goes to the tray.
    m_tray->setToolTip(text(LinkPresentation(m_hub.linkState().snapshot()).trayTip()));
    m_tray->show();
    hide();
    m_trayWatch->start();
}

void TForm1::restoreFromTray() {
    // The watch stops first, so no check runs while the window is coming back.
    m_trayWatch->stop();
    showNormal();
    m_tray->hide();
    activateWindow();
}

void TForm1::checkTrayStillThere() {
    // Acts only while the window is hidden and the tray has gone. A visible window needs no
    // rescue.
    if (!isVisible() && !m_trayAvailable()) {
        restoreFromTray();
    }
}

// A shown window has the strip; the tray speaks only while the window waits
// there, where nothing else would be seen.
void TForm1::tellInTray(const ProblemNotice& notice) {
    if (!m_tray->isVisible()) {
        return;
    }
    m_tray->showMessage(
        notice.fault ? QStringLiteral("Inverter fault") : QStringLiteral("Inverter warning"),
        text(notice.line), notice.fault ? QSystemTrayIcon::Critical : QSystemTrayIcon::Warning);
}

void TForm1::reallyClose() {
    // The commands' really-close flag is set before close(), so the closeEvent that follows asks
    // FormClose with it already set.
    m_commands.setReallyClose(true);
    close();
}

void TForm1::closeWithoutQuestion() {
    // Shuts the hub down before anything else. Any closeEvent after this finds isShutDown() true
    // and accepts without asking.
    m_hub.ShutDown();
    m_tray->hide();
    emit programClosed();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Once the hub is shut down, nothing is asked again and the close simply goes through.
    if (m_hub.isShutDown()) {
        event->accept();
        return;
    }
    switch (m_commands.FormClose()) {
        case CloseOutcome::ToTray:
            event->ignore();
            GoToTray();
            break;
        case CloseOutcome::Aborted:
            event->ignore();
            // Declined from the tray's menu: the icon comes back, or the
            // hidden window could never be found again.
            if (!isVisible()) {
                GoToTray();
            }
            break;
        case CloseOutcome::Closed:
            event->accept();
            m_tray->hide();
            emit programClosed();
            break;
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized. Only shows
    // started by the program refill the settings dialog and run FormShow.
    if (!event->spontaneous()) {
        // Edits in the dialog that were not applied are dropped.
        if (m_settings) {
            m_settings->FillSettingsDialog();
        }
        m_commands.FormShow();
    }
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // After the state change is done: hiding inside it is undone by a
    // showMinimized() that shows the window once its state is set.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_trayAvailable()) {
        QMetaObject::invokeMethod(this, &TForm1::GoToTray, Qt::QueuedConnection);
    }
}

void TForm1::showLinkState() {
    const LinkState::Snapshot link = m_hub.linkState().snapshot();
    m_ui->Connect1->setText(QString::fromLatin1(link.connectCaption()));
    m_ui->Connect1->setEnabled(link.connectEnabled);
    m_ui->Label1->setText(text(link.labelCaption));
    showLinkColour(LinkPresentation(link).statusColour());
    m_ui->Test->setChecked(link.testChecked);
    m_ui->Test->setEnabled(link.testEnabled);
}

void TForm1::showLinkColour(const char* state) {
    // The dynamic property drives the style sheet. Unpolish and polish make the style read the new
    // value again, and this work is skipped when the state has not changed.
    if (m_ui->Label1->property("state").toString() != QLatin1String(state)) {
        m_ui->Label1->setProperty("state", QString::fromLatin1(state));
        m_ui->Label1->style()->unpolish(m_ui->Label1);
        m_ui->Label1->style()->polish(m_ui->Label1);
    }
}

void TForm1::showDisplay(const DisplayTexts& texts) {
    // The loops run to the sizes of the texts, so texts.basic and texts.computed must be no longer
    // than the panel arrays.
    for (std::size_t i = 0; i < texts.basic.size(); ++i) {
        m_basicPanels[i]->setText(text(texts.basic[i]));
    }
    for (std::size_t i = 0; i < texts.computed.size(); ++i) {
        m_computedPanels[i]->setText(text(texts.computed[i]));
    }
    m_ui->Panel22->setText(text(texts.mode));
    m_ui->Panel23->setText(text(texts.battery));
    m_ui->Panel24->setText(text(texts.load));
}

void TForm1::showLabels(const DisplayLabels& labels) {
    for (std::size_t i = 0; i < labels.basic.size(); ++i) {
        m_captions->setText(m_basicLabels[i], text(labels.basic[i]));
    }
    // labels.units is read at the same index as labels.computed, so it must hold at least as many
    // entries.
    for (std::size_t i = 0; i < labels.computed.size(); ++i) {
        m_captions->setText(m_computedLabels[i], text(labels.computed[i]));
        m_computedUnits[i]->setText(text(labels.units[i]));
    }
    // An empty group title keeps the one already shown.
    if (!labels.computedGroup.empty()) {
        m_ui->GroupBox2->setTitle(text(labels.computedGroup));
    }
}

// The second PV string's group is there only on units that have one. The
// window grows by what it takes, so the event pane and every panel keep
// their size and place.
void TForm1::showSecondPv() {
    const std::optional<SecondPvString>& pv = m_hub.acquisition().knowledge().facts().secondPv;
    QGroupBox* group = m_ui->GroupBoxPv2;
    // True only when the group's visibility disagrees with the facts. For example, a hidden group
    // with a PV present gets shown, and only then is the height recomputed.
    if (group->isHidden() == pv.has_value()) {
        group->setVisible(pv.has_value());
        // The group is polished so its sizeHint reflects the style. For example, with a base of
        // 400, a hint of 90 and a spacing of 6, the fixed height becomes 496; once the PV is gone,
        // it returns to 400.
        group->ensurePolished();
        const int extra = pv ? group->sizeHint().height() + m_ui->readingsColumn->spacing() : 0;
        centralWidget()->setFixedHeight(m_centralHeight + extra);
    }
    if (!pv) {
        return;
    }
    const SecondPvTexts texts = secondPvTexts(*pv);
    m_ui->PanelPv2Voltage->setText(text(texts.voltage));
    m_ui->PanelPv2Current->setText(text(texts.current));
    m_ui->PanelPv2Power->setText(text(texts.power));
}

}  // namespace brevanto
