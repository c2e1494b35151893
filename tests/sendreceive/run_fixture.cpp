/*
 * Implements the recording view's order callbacks and the fixture's run factory. Each order event
 * becomes one text line, "index added text" or "index icon text", so tests compare a run's window
 * updates as plain strings.
 */
#include "run_fixture.h"

namespace orv::test {

namespace {

// Gives each OrderIcon a lowercase word for the event lines.
const char* IconName(sendreceive::OrderIcon icon) {
    switch (icon) {
        case sendreceive::OrderIcon::None:
            return "none";
        case sendreceive::OrderIcon::Working:
            return "working";
        case sendreceive::OrderIcon::Ok:
            return "ok";
        case sendreceive::OrderIcon::Canceled:
            return "canceled";
    }
    // Reached only by a value outside the listed icons; such an event line then has an empty icon
    // word.
    return "";
}

}  // namespace

void RecordingView::OrderAdded(std::size_t index, const sendreceive::Order& order) {
    orderEvents.push_back(std::to_string(index) + " added " + order.text);
}

void RecordingView::OrderChanged(std::size_t index, sendreceive::OrderIcon icon,
                                 const std::string& text) {
    orderEvents.push_back(std::to_string(index) + " " + IconName(icon) + " " + text);
}

std::unique_ptr<sendreceive::SendReceiveRun> RunTest::MakeRun(sendreceive::RunOptions options) {
    // Channels always come from the scripted servers, overriding whatever the caller set, so no
    // test opens a real connection.
    options.channels = servers_.factory();
    auto run = std::make_unique<sendreceive::SendReceiveRun>(std::move(options));
    // Attaching the fixture's view lets tests read statuses, order events, errors and beeps after
    // MakeItSo.
    run->view().attach(&view_);
    return run;
}

}  // namespace orv::test
