/*
 * Answers the control page's requests on connection threads and turns a valid form into a change
 * asked of the main thread. The main thread publishes the view with show and the HTTPS address
 * with setHttpsUrl, both under m_mutex. answer takes the view's shared pointer once, so a request
 * works from one view even while another is published. A POST passes size, syntax, token, password
 * and field checks in that order before its change goes through the relay.
 */
#include "web/controlpage.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "web/constanttime.h"
#include "web/controlpagehtml.h"
#include "web/formfields.h"
#include "web/loopbackpeer.h"
#include "web/settingchangeform.h"

namespace brevanto {
namespace {

// Any other field name in a POST refuses the whole form.
constexpr std::array<std::string_view, 4> kFormFields = {"token", "password", "setting", "value"};

// Every answer of the page: never kept by a cache (a page's token is for
// one use), never framed by another site (a click there must not land on
// a form here), and nothing loaded or posted but from the page itself.
WebResponse controlAnswer(int status, std::string body) {
    WebResponse response{status, std::move(body)};
    response.cacheControl = WebResponse::kNoStore;
    response.headers = {
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
         "frame-ancestors 'none'; base-uri 'none'"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
    };
    return response;
}

WebResponse message(int status, std::string_view heading, std::string_view text) {
    return controlAnswer(status, renderControlMessage(heading, text));
}

// A missing field reads as empty, which the password comparison never matches, since an empty
// stored password is refused first.
std::string fieldOf(const FormFields& fields, std::string_view name) {
    const auto found = fields.find(name);
    return found != fields.end() ? found->second : std::string();
}

bool hasUnexpectedField(const FormFields& fields) {
    return std::any_of(fields.begin(), fields.end(), [](const auto& field) {
        return std::find(kFormFields.begin(), kFormFields.end(), field.first) == kFormFields.end();
    });
}

}  // namespace

ControlPage::ControlPage(Wiring wiring) : m_wiring(std::move(wiring)), m_tokens(m_wiring.clock) {}

void ControlPage::show(ControlPageView view) {
    // Made before the lock so the lock covers only the swap; a request still holding the old view
    // keeps it alive.
    auto shown = std::make_shared<const ControlPageView>(std::move(view));
    std::lock_guard lock(m_mutex);
    m_view = std::move(shown);
}

void ControlPage::setHttpsUrl(std::string url) {
    std::lock_guard lock(m_mutex);
    m_httpsUrl = std::move(url);
}

std::shared_ptr<const ControlPageView> ControlPage::view() const {
    std::lock_guard lock(m_mutex);
    return m_view;
}

WebResponse ControlPage::answer(const WebRequest& request, Channel channel) {
    const std::shared_ptr<const ControlPageView> shown = view();
    // A disabled page answers like an unknown path, on either channel.
    if (!shown->enabled) {
        return WebResponse{404, {}};
    }
    // Over plain HTTP only a loopback peer is served; any other peer gets a 403 that points to the
    // HTTPS address.
    if (channel == Channel::Plain && !isLoopbackPeer(request.peerAddress)) {
        return onlyOverHttps();
    }
    if (request.method == "GET") {
        return answerGet(*shown);
    }
    if (request.method == "POST") {
        return answerPost(request);
    }
    WebResponse refused = message(405, "Not allowed", "The control page takes GET and POST only.");
    refused.headers.emplace_back("Allow", "GET, POST");
    return refused;
}

WebResponse ControlPage::onlyOverHttps() const {
    std::string url;
    {
        std::lock_guard lock(m_mutex);
        url = m_httpsUrl;
    }
    // Empty while the HTTPS server is not running, since ControlFront sets an empty address then.
    if (url.empty()) {
        return message(403, "HTTPS only",
                       "The control page is served over HTTPS only, and its HTTPS server is not "
                       "running: the journal says why.");
    }
    return controlAnswer(
        403, renderControlMessage("HTTPS only",
                                  "The control page is served over HTTPS only: " + url, url));
}

WebResponse ControlPage::answerGet(const ControlPageView& view) {
    // Each GET hands out a new token, so each shown form carries its own.
    return controlAnswer(200, renderControlPage(view, m_tokens.handOut()));
}

WebResponse ControlPage::answerPost(const WebRequest& request) {
    // The length is checked before parsing, so an oversized body is never parsed.
    if (request.body.size() > kLongestForm) {
        return message(413, "Too long", "The form is longer than any the control page sends.");
    }
    const std::optional<FormFields> fields = readFormFields(request.body);
    if (!fields) {
        return message(400, "Not a form", "The form could not be read.");
    }
    // The sender is checked before the field names, so a form with an extra field still uses up
    // its token and counts as a password attempt.
    if (std::optional<WebResponse> refused = refuseSender(request, *fields)) {
        return std::move(*refused);
    }
    if (hasUnexpectedField(*fields)) {
        return message(400, "Not a control form",
                       "The form has a field the control page does not send: nothing was sent.");
    }
    const SettingChangeForm form =
        readSettingChangeForm(fieldOf(*fields, "setting"), fieldOf(*fields, "value"));
    if (!form.change) {
        return message(400, "Not a setting", form.error);
    }
    return askControl(*form.change);
}

// The token first and used up whatever follows, so that every guess of the
// password costs a page of this server's; then the password.
std::optional<WebResponse> ControlPage::refuseSender(const WebRequest& request,
                                                     const FormFields& fields) {
    if (!m_tokens.redeem(fieldOf(fields, "token"))) {
        return message(403, "Form expired",
                       "This form is not one the control page handed out, or it was sent "
                       "already, or it is older than ten minutes: nothing was sent. Open the "
                       "control page again.");
    }
    // An empty web password lets every Timer form through; it must not let
    // a change of the inverter through.
    const std::string password = m_wiring.webPassword ? m_wiring.webPassword() : std::string();
    if (password.empty()) {
        return message(403, "No web password",
                       "No change is taken from the web while the web password ([Main] "
                       "Password) is empty: nothing was sent.");
    }
    const bool matched = equalInConstantTime(fieldOf(fields, "password"), password);
    // The throttle decides from the peer's address and whether the password matched. Its refusal
    // uses one message for a wrong password and for too many misses, so the answer does not tell
    // them apart.
    if (!m_wiring.throttle.admit(request.peerAddress, matched)) {
        return message(403, "Not allowed",
                       "Wrong password, or too many wrong ones from this address within a "
                       "minute: nothing was sent.");
    }
    return std::nullopt;
}

WebResponse ControlPage::askControl(const SettingChange& change) {
    const ControlRequestRelay::Answer answer =
        m_wiring.relay.ask([request = m_wiring.request, change] { return request(change); });
    switch (answer.outcome) {
        case ControlRequestRelay::Outcome::Closed:
            return message(503, "Not sent",
                           "The web server is restarting: nothing was sent. Try again in a "
                           "moment.");
        case ControlRequestRelay::Outcome::Busy:
            return message(503, "Not sent",
                           "The program did not take the change in time: nothing was sent.");
        case ControlRequestRelay::Outcome::Asked:
            break;
    }
    // A record here means the control stopped the change; its line is shown with 200, because the
    // request itself was handled.
    if (answer.stopped) {
        return message(200, "Not sent", answer.stopped->line);
    }
    // The outcome shows on the page once the unit has answered.
    WebResponse sent = controlAnswer(303, {});
    // 303 sends the browser to GET the page, so a reload shows the page instead of posting the
    // used form again.
    sent.headers.emplace_back("Location", kControlPath);
    return sent;
}

}  // namespace brevanto
