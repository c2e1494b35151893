/*
 * Builds the POP3 scripts that ScriptedChannel plays for the send/receive tests. Pop3Mailbox lays
 * out the greeting, a refused CAPA and the USER/PASS login, then STAT. With messages present it
 * adds LIST and a refused UIDL, then RETR for each message in order, then DELE for each, then
 * QUIT. The other builders either cut a mailbox script short or give the bare login and logout.
 * Sizes are the byte lengths of the given texts.
 */
#include "support/scripted_pop3.h"

#include <algorithm>

namespace orv::test {

std::vector<ScriptRow> Pop3Mailbox(const std::vector<std::string>& messages) {
    // Answering CAPA with "-ERR" means the server has no capabilities, so the client goes on to
    // USER and PASS.
    std::vector<ScriptRow> rows = {{Turn::Server, "+OK ready"}, {Turn::Client, "CAPA"},
                                   {Turn::Server, "-ERR"},      {Turn::Client, "USER bob"},
                                   {Turn::Server, "+OK"},       {Turn::Client, "PASS pw"},
                                   {Turn::Server, "+OK"},       {Turn::Client, "STAT"}};
    std::string listing;
    std::size_t total = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // For messages "ab\r\n" (4 bytes) and "xyz\r\n" (5 bytes), the listing is "1 4\r\n2 5\r\n"
        // and STAT answers "+OK 2 9".
        listing += std::to_string(i + 1) + " " + std::to_string(messages[i].size()) + "\r\n";
        total += messages[i].size();
    }
    rows.push_back(
        {Turn::Server, "+OK " + std::to_string(messages.size()) + " " + std::to_string(total)});
    // An empty mailbox gets no LIST or UIDL rows, so its script goes from STAT straight to QUIT.
    if (!messages.empty()) {
        rows.push_back({Turn::Client, "LIST"});
        // The listing already ends in CR LF, so the closing dot sits on its own line once the
        // channel adds the final CR LF.
        rows.push_back({Turn::Server, "+OK\r\n" + listing + "."});
        rows.push_back({Turn::Client, "UIDL"});
        rows.push_back({Turn::Server, "-ERR no unique ids"});
    }
    for (std::size_t i = 0; i < messages.size(); ++i) {
        rows.push_back({Turn::Client, "RETR " + std::to_string(i + 1)});
        // The dot lands on its own line only when the message text ends in CR LF; no dot-stuffing
        // is done here.
        rows.push_back({Turn::Server, "+OK\r\n" + messages[i] + "."});
    }
    for (std::size_t i = 0; i < messages.size(); ++i) {
        rows.push_back({Turn::Client, "DELE " + std::to_string(i + 1)});
        rows.push_back({Turn::Server, "+OK"});
    }
    rows.push_back({Turn::Client, "QUIT"});
    rows.push_back({Turn::Server, "+OK bye"});
    return rows;
}

std::vector<ScriptRow> Pop3CanceledWhileRetrieving(const std::vector<std::string>& messages) {
    std::vector<ScriptRow> rows = Pop3Mailbox(messages);
    const auto retr = std::find_if(rows.begin(), rows.end(), [](const ScriptRow& row) {
        return row.turn == Turn::Client && row.text == "RETR 1";
    });
    // Keeps the rows up to and including the client's "RETR 1", so the server never answers it and
    // the client is left waiting.
    rows.erase(retr + 1, rows.end());
    // The Cancel row fires while the client waits for that answer; the session is then expected to
    // send QUIT, which is answered "+OK".
    rows.push_back({Turn::Cancel, ""});
    rows.push_back({Turn::Client, "QUIT"});
    rows.push_back({Turn::Server, "+OK"});
    return rows;
}

std::vector<ScriptRow> Pop3LogInAndOut() {
    // Has no CAPA and no STAT: just the greeting, the login and QUIT.
    return {{Turn::Server, "+OK ready"}, {Turn::Client, "USER bob"}, {Turn::Server, "+OK"},
            {Turn::Client, "PASS pw"},   {Turn::Server, "+OK"},      {Turn::Client, "QUIT"},
            {Turn::Server, "+OK bye"}};
}

}  // namespace orv::test
