#pragma once

#include <QString>

// The manual's page for each page of the view: what F1 opens while that page
// is shown. The one place that ties pages to the manual.
namespace HelpTopics {

// The manual's start page, the topic of no page in particular.
inline constexpr char kStartPage[] = "index.html";

// The topic's file in the manual's html folder; the start page for 0 (no
// page shown yet) and for any id without a page of its own in the manual.
QString ForPage(int pageId);

// The topic of an Options sheet page (kOptionsNormal ...); the Options
// overview for a place the sheet does not have.
QString ForOptionsPage(int kind);

} // namespace HelpTopics
