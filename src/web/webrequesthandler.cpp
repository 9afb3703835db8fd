#include "web/webrequesthandler.h"

#include <exception>
#include <utility>

#include "web/controlpagehtml.h"

namespace brevanto {

WebRequestHandler::WebRequestHandler(WebHooks hooks)
    : m_hooks(std::move(hooks)),
      m_visits(m_hooks),
      m_throttle(m_hooks.clock, m_hooks.events),
      m_commands(m_hooks, m_throttle) {}

WebResponse WebRequestHandler::IdHTTPServer1CommandGet(const WebRequest& request) {
    ++m_requests;
    WebResponse response;
    try {
        route(request, response);
    } catch (const std::exception& error) {
        response = {500, error.what(), WebResponse::kPlainText};
    } catch (...) {
        response = {500, "Internal server error", WebResponse::kPlainText};
    }
    return response;
}

void WebRequestHandler::route(const WebRequest& request, WebResponse& response) {
    // Before the forms: a POST there is no timer form or page command.
    if (request.path == kControlPath) {
        if (m_hooks.controlPage) {
            response = m_hooks.controlPage(request);
        } else {
            response.status = 404;
        }
    } else if (request.method == "GET") {
        answerGet(request, response);
    } else if (request.method == "POST") {
        if (request.body.find("TAON") != std::string::npos) {
            m_commands.HandleTimerForm(request, response);
        } else {
            m_commands.HandleMainPagePost(request, response);
        }
    }
    // HEAD and every other method: an empty body.
}

void WebRequestHandler::answerGet(const WebRequest& request, WebResponse& response) {
    if (request.path == "/Timer") {
        response.page = m_hooks.pages.TimerPage().rendered();
    } else if (request.path == "/metrics" && m_hooks.metrics) {
        MetricsValues values = m_hooks.metrics();
        values.webRequests = m_requests;
        response.body = renderMetrics(values);
        response.contentType = kMetricsContentType;
    } else if (request.path == "/Chart" && m_hooks.chartPage) {
        response.body = m_hooks.chartPage();
    } else if (request.path == kStatePath && m_hooks.stateJson) {
        // Like "/metrics": read by scripts and pages as often as they like,
        // so no visit is counted and no reading is woken.
        response.body = m_hooks.stateJson();
        response.contentType = WebResponse::kJson;
        response.cacheControl = WebResponse::kNoStore;
    } else if (request.path == "/DataLog" || request.path == "/MessageLog") {
        // Recognised, but nothing is served there.
    } else if (request.path == "/favicon.ico") {
        // Every browser asks for it with every page it loads. The main page
        // in its place would double a refreshing browser's traffic and count
        // a visit; a 404 is remembered.
        response.status = 404;
    } else {
        m_visits.RecordWebVisit(request.peerAddress);
        response.page = m_hooks.pages.MainPage().rendered();
    }
}

}  // namespace brevanto
