// The control page's answers, on the connection threads of both servers:
// GET shows the unit's settings with a form for each, POST asks for one
// change. A POST is taken only when, in this order, its token is one this
// server handed out, unused and young (used up whatever follows), its
// password is the web password (with the Timer form's throttle on
// guessing), and its setting and value read strictly; then the control is
// asked on the main thread. Nothing else can be sent: there is no field
// for a command's text.
//
// Over plain HTTP the page is served to this machine alone: elsewhere the
// password would cross the network in clear. While control is off there is
// no page at all.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "acquisition/settercommand.h"
#include "control/controlrecord.h"
#include "platform/clock.h"
#include "web/controlpageview.h"
#include "web/controlrequestrelay.h"
#include "web/controltokens.h"
#include "web/formfields.h"
#include "web/submissionthrottle.h"
#include "web/webrequest.h"
#include "web/webresponse.h"

namespace brevanto {

class ControlPage {
public:
    // Far longer than any form the page sends.
    static constexpr std::size_t kLongestForm = 2048;

    enum class Channel { Plain, Https };

    struct Wiring {
        const Clock& clock;
        // Shared with the Timer form: one address guesses one password.
        SubmissionThrottle& throttle;
        // [Main] Password as stored; called on connection threads.
        std::function<std::string()> webPassword;
        ControlRequestRelay& relay;
        // Runs on the main thread, inside the relay: the control's request.
        std::function<std::optional<ControlRecord>(const SettingChange&)> request;
    };

    explicit ControlPage(Wiring wiring);

    // On a connection thread; never waits for more than the relay's patience.
    WebResponse answer(const WebRequest& request, Channel channel);

    // On the main thread: what the page shows from now on, and the HTTPS
    // address a client of plain HTTP elsewhere is sent to (empty while
    // the HTTPS server does not run).
    void show(ControlPageView view);
    void setHttpsUrl(std::string url);

private:
    WebResponse answerGet(const ControlPageView& view);
    WebResponse answerPost(const WebRequest& request);
    std::optional<WebResponse> refuseSender(const WebRequest& request, const FormFields& fields);
    WebResponse onlyOverHttps() const;
    WebResponse askControl(const SettingChange& change);

    std::shared_ptr<const ControlPageView> view() const;

    Wiring m_wiring;
    ControlTokens m_tokens;
    mutable std::mutex m_mutex;
    std::shared_ptr<const ControlPageView> m_view = std::make_shared<ControlPageView>();
    std::string m_httpsUrl;
};

}  // namespace brevanto
