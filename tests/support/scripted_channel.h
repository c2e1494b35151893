// A conversation with a server written as data, row by row, played by a MemoryChannel:
//
//     ScriptedChannel channel(cancel, {
//         {Turn::Server, "+OK ready"},
//         {Turn::Client, "STLS"},
//         {Turn::Server, "+OK Begin TLS negotiation"},
//         {Turn::StartTls, ""},
//         {Turn::Client, "USER bob"},
//         {Turn::Server, "+OK"},
//     });
//
// The server's rows are sent as soon as the client has done what the rows before them expect.
// A client that does something else (another line, TLS instead of a line, waiting instead of
// sending) fails the test with the row's number, what the client did and what the script
// expects; the server then closes the connection. After the last row the server closes too,
// so the client's waits end with the no-line marker.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/memory_channel.h"

namespace orv::test {

enum class Turn {
    Client,    // the client sends the row's text as a line
    Server,    // the server sends the row's text followed by CR LF
    StartTls,  // the client starts TLS; the row's text is the outcome ("" succeeds)
    Cancel,    // the user cancels the run while the client waits for the server
};

struct ScriptRow {
    Turn turn;
    std::string text;
};

class ScriptedChannel : public MemoryChannel {
  public:
    ScriptedChannel(channel::CancelToken& cancel, std::vector<ScriptRow> script);

    // "" when every row was played, else the first row that was not.
    std::string unplayed() const;

  private:
    void onConnected() override;
    void onLineSent(const std::string& line) override;
    std::string onStartTls() override;
    void onSilence() override;

    bool at(Turn turn) const;
    void playServerRows();
    void mismatch(const std::string& clientDid);
    std::string expectation() const;
    std::string rowName() const;

    std::vector<ScriptRow> script_;
    std::size_t next_ = 0;
    bool broken_ = false;
};

}  // namespace orv::test
