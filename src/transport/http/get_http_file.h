// One file fetched the way the program always asked for its files: with the program's
// User-Agent, through the HTTP proxy the settings name, and the body's line ends made CR LF
// when it has none. Underneath runs the program's HTTP client with its limits.
#pragma once

#include <cstddef>
#include <string>

#include "transport/channel/cancel_token.h"
#include "transport/http/http_client.h"

namespace orv::http {

// The proxy to use, "host:port" (port 8080 when the setting names none), or "" for none.
std::string ProxyFromSettings();

// "ORVMAIL/1.00.001 (" + addInfo + ")": the executable's name in capitals and the version;
// an empty addInfo names the operating system and its version.
std::string ProgramUserAgent(const std::string& addInfo);

// A GET of url with the program's User-Agent and the settings' proxy.
HttpRequest ProgramFileRequest(const std::string& url, const std::string& addInfo,
                               const channel::CancelToken* cancel);

// A body without any CR LF gets CR LF for every LF; others stay as they are.
std::string WithCrLfLines(std::string body);

// Fetches "http://" + host + "/" + file (host may carry ":" + port) and returns the status
// code as text ("200", "404"), setting content to the body. A failed fetch returns "" with
// an empty content; a cancelled one sets content to the no-line marker.
std::string GetHTTPFile(const std::string& host, const std::string& file, std::string& content,
                        const std::string& addInfo = "",
                        const channel::CancelToken* cancel = nullptr);

}  // namespace orv::http
