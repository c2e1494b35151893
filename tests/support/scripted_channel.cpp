/*
 * Plays a list of ScriptRow against the client-side hooks of a MemoryChannel, with next_ as the
 * one cursor that every hook reads and moves. Each hook first checks that the row at next_ is the
 * client action that just happened, then moves past it. playServerRows then sends the Server rows
 * that follow, up to the next client action, and closes the connection once the script is used up.
 * Any other client action is a mismatch: it records a non-fatal test failure naming the row, sets
 * broken_ and closes the server side. After the run, unplayed names the first row that was never
 * reached.
 */
#include "support/scripted_channel.h"

#include <gtest/gtest.h>

#include <utility>

namespace orv::test {

namespace {

// Quotes the text so that leading or trailing spaces show in failure messages; embedded quotes are
// not escaped.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

ScriptedChannel::ScriptedChannel(channel::CancelToken& cancel, std::vector<ScriptRow> script)
    : MemoryChannel(cancel), script_(std::move(script)) {}

std::string ScriptedChannel::unplayed() const {
    // next_ only equals the script's size when every row was consumed, so an empty result means
    // nothing is left over.
    if (next_ == script_.size()) return "";
    return rowName() + ": not played; the script expects " + expectation();
}

void ScriptedChannel::onConnected() {
    // After a mismatch nothing more is played, not even the greeting rows.
    if (!broken_) playServerRows();
}

void ScriptedChannel::onLineSent(const std::string& line) {
    // A line matches only a Client row whose text is exactly the same, with no trimming. Past the
    // end of the script, at() is false, so any line sent after the last row also fails.
    if (!at(Turn::Client) || script_[next_].text != line) {
        mismatch("the client sent " + Quoted(line));
        return;
    }
    // The row is consumed before the server rows are played, so the reply rows that follow it go
    // out now.
    ++next_;
    playServerRows();
}

std::string ScriptedChannel::onStartTls() {
    if (!at(Turn::StartTls)) {
        mismatch("the client started TLS");
        // On a mismatch the returned outcome is a non-empty failure text, so the client sees the
        // TLS start fail instead of succeeding.
        return "Secure connection to " + remoteHost() + " failed: not in the script";
    }
    // The row's text is the outcome, where "" means success. The post-increment consumes the row
    // before any following server rows are sent.
    const std::string outcome = script_[next_++].text;
    playServerRows();
    return outcome;
}

void ScriptedChannel::onSilence() {
    if (!at(Turn::Cancel)) {
        mismatch("the client waits for the server");
        return;
    }
    // The row is consumed before cancelling, so the server rows that follow the Cancel row can
    // still be played afterwards, for example the answer to QUIT.
    ++next_;
    cancelToken().request();
    playServerRows();
}

bool ScriptedChannel::at(Turn turn) const {
    // The bounds check comes first, so a finished script never indexes past its end.
    return next_ < script_.size() && script_[next_].turn == turn;
}

// Sends the server's rows up to the next action of the client; the server closes the
// connection when the script ends.
void ScriptedChannel::playServerRows() {
    // Only the end of each row gets CR LF. A multi-line reply carries its inner CR LFs in its
    // text: "+OK\r\n1 5\r\n." goes out as "+OK\r\n1 5\r\n.\r\n".
    for (; at(Turn::Server); ++next_) serverSends(script_[next_].text + "\r\n");
    // Closing at the end lets the client's pending reads end instead of waiting.
    if (next_ == script_.size()) serverCloses();
}

void ScriptedChannel::mismatch(const std::string& clientDid) {
    // ADD_FAILURE lets the test run on, giving for example: Script row 4: the client sent "QUIT",
    // the script expects the client to send "USER bob".
    ADD_FAILURE() << rowName() << ": " << clientDid << ", the script expects " << expectation();
    // next_ is left where it was, so unplayed() later reports the same row.
    broken_ = true;
    serverCloses();
}

std::string ScriptedChannel::expectation() const {
    if (next_ == script_.size()) return "the end of the conversation";
    const ScriptRow& row = script_[next_];
    switch (row.turn) {
        case Turn::Client:
            return "the client to send " + Quoted(row.text);
        case Turn::Server:
            return "the server to send " + Quoted(row.text);
        case Turn::StartTls:
            return "the client to start TLS";
        case Turn::Cancel:
            return "the client to wait until the user cancels";
    }
    return "";
}

std::string ScriptedChannel::rowName() const {
    // Row numbers start at 1: a next_ of 0 reads "Script row 1".
    return "Script row " + std::to_string(next_ + 1);
}

}  // namespace orv::test
