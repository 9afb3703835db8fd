/*
 * Builds the control page's HTML as one string, with each helper appending to the same buffer: a
 * head with title and inline style, one form per field, the list of outcomes, then the closing
 * tags. Every form posts to kControlPath and carries the hidden token and setting inputs plus a
 * required password input, so a submission names one setting and one value. Text that comes from
 * the view or a caller goes through appendMarkupEscaped, and attribute values do too, through
 * appendAttribute. renderControlMessage reuses the same head and end for short answer pages.
 */
#include "web/controlpagehtml.h"

#include <cstdio>

#include "platform/markupescape.h"

namespace brevanto {
namespace {

constexpr const char* kStyle =
    "body{font-family:Arial,Helvetica,sans-serif;max-width:40em;margin:0 auto;padding:0.5em}\n"
    "h1,h2{color:#0000FF;text-align:center}\n"
    "form{border:2px solid #808080;padding:0.5em;margin:0.5em 0}\n"
    "label{display:block;font-weight:bold;margin-bottom:0.3em}\n"
    ".now{font-weight:normal;color:#404040}\n"
    "select,input,button{font-size:1em;margin:0.2em 0.4em 0.2em 0}\n"
    "li{margin:0.3em 0}\n";

void appendHead(std::string& out, std::string_view title) {
    out +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    appendMarkupEscaped(out, title);
    out += "</title>\n<style>\n";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n";
}

void appendEnd(std::string& out) {
    out += "</body>\n</html>\n";
}

// Writes a leading space and a double-quoted value, so calls can be chained straight after a tag
// name; the value always passes through appendMarkupEscaped.
void appendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendMarkupEscaped(out, value);
    out += '"';
}

void appendHidden(std::string& out, std::string_view name, std::string_view value) {
    out += "<input type=\"hidden\"";
    appendAttribute(out, "name", name);
    appendAttribute(out, "value", value);
    out += ">\n";
}

// The hidden "setting" carries the field's key, so which setting a post changes never depends on
// the visible input.
void appendFormStart(std::string& out, const ControlField& field, std::string_view token) {
    out += "<form method=\"post\" action=\"";
    out += kControlPath;
    out += "\">\n";
    appendHidden(out, "token", token);
    appendHidden(out, "setting", field.key);
}

// The password input is part of every form, so each change is sent with the password; "required"
// only stops the browser from sending an empty one.
void appendFormEnd(std::string& out, std::string_view button) {
    out +=
        "<input type=\"password\" name=\"password\" placeholder=\"Web password\" "
        "autocomplete=\"current-password\" required>\n<button type=\"submit\">";
    appendMarkupEscaped(out, button);
    out += "</button>\n</form>\n";
}

void appendLabel(std::string& out, const ControlField& field) {
    out += "<label";
    appendAttribute(out, "for", field.key);
    out += '>';
    appendMarkupEscaped(out, field.label);
    out += " <span class=\"now\">now: ";
    // An empty field.now is shown as "unknown" rather than as nothing.
    appendMarkupEscaped(out, field.now.empty() ? "unknown" : field.now);
    out += "</span></label>\n";
}

// Every select is named "value", whatever the field; only the option whose value equals
// field.selected is marked selected, and keepHeldChoice in the view puts the held value among the
// choices.
void appendSelect(std::string& out, const ControlField& field) {
    out += "<select";
    appendAttribute(out, "id", field.key);
    out += " name=\"value\">\n";
    for (const ControlChoice& choice : field.choices) {
        out += "<option";
        appendAttribute(out, "value", choice.value);
        out += choice.value == field.selected ? " selected>" : ">";
        appendMarkupEscaped(out, choice.words);
        out += "</option>\n";
    }
    out += "</select>\n";
}

// Tenths of a volt as text by integer division and remainder, e.g. 545 gives "54.5" and 480 gives
// "48.0".
std::string voltsText(int deciVolts) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d", deciVolts / 10, deciVolts % 10);
    return text;
}

void appendVoltsInput(std::string& out, const ControlField& field) {
    out += "<input type=\"number\" step=\"0.1\"";
    appendAttribute(out, "id", field.key);
    out += " name=\"value\"";
    // min and max are written only when the range for the battery is known; otherwise the browser
    // takes any number.
    if (field.range) {
        appendAttribute(out, "min", voltsText(field.range->low));
        appendAttribute(out, "max", voltsText(field.range->high));
    }
    // field.volts is empty for "battery full" or an unknown value, so the box starts blank and
    // "required" makes the owner type a number.
    if (!field.volts.empty()) {
        appendAttribute(out, "value", field.volts);
    }
    out += " required> V\n";
}

void appendField(std::string& out, const ControlField& field, std::string_view token) {
    appendFormStart(out, field, token);
    appendLabel(out, field);
    if (field.input == ControlField::Input::Choice) {
        appendSelect(out, field);
    } else {
        appendVoltsInput(out, field);
    }
    appendFormEnd(out, "Set");
    // "Battery full" is no number in the range: a form of its own.
    if (field.offersBatteryFull) {
        appendFormStart(out, field, token);
        appendHidden(out, "value", "0");
        appendFormEnd(out, "Set to battery full");
    }
}

// Outcomes are listed in the view's order; nothing here sorts or trims them.
void appendOutcomes(std::string& out, const ControlPageView& view) {
    out += "<h2>Last changes</h2>\n";
    if (view.outcomes.empty()) {
        out += "<p>None since the program started.</p>\n";
        return;
    }
    out += "<ul>\n";
    for (const ControlRecord& record : view.outcomes) {
        out += "<li>";
        appendMarkupEscaped(out, record.line);
        out += "</li>\n";
    }
    out += "</ul>\n";
}

}  // namespace

// All forms on one page carry the same token, so only one of them can be taken per page load.
std::string renderControlPage(const ControlPageView& view, std::string_view token) {
    std::string out;
    appendHead(out, "Inverter settings");
    out +=
        "<h1>Inverter settings</h1>\n"
        "<p>Each change is checked against what the unit offers, sent, and read back. It is "
        "written to the unit's memory, which wears with every write.</p>\n"
        "<p><a href=\"/control\">Refresh</a></p>\n";
    // With no fields, the note is shown but the outcome list still follows.
    if (view.fields.empty()) {
        out += "<p>The unit's settings have not been read yet.</p>\n";
    }
    for (const ControlField& field : view.fields) {
        appendField(out, field, token);
    }
    appendOutcomes(out, view);
    appendEnd(out);
    return out;
}

std::string renderControlMessage(std::string_view heading, std::string_view text,
                                 std::string_view link) {
    std::string out;
    appendHead(out, heading);
    out += "<h1>";
    appendMarkupEscaped(out, heading);
    out += "</h1>\n<p>";
    appendMarkupEscaped(out, text);
    out += "</p>\n<p><a";
    appendAttribute(out, "href", link);
    out += '>';
    // The link's own text is shown unless it is the control page, e.g. an HTTPS address is shown
    // as written.
    appendMarkupEscaped(out,
                        link == kControlPath ? std::string_view("Back to the control page") : link);
    out += "</a></p>\n";
    appendEnd(out);
    return out;
}

}  // namespace brevanto
