/*
 * Starts the Python HTTP(S) test server as a child process and deals with it only through its
 * folder. Files the test puts under "files" are served, and the request lines the server writes to
 * "requests.log" are read back. The port comes from the ServerProcess, which is handed "http.port"
 * and "http.log" in the same folder.
 */
#include "support/http_test_server.h"

#include <filesystem>
#include <fstream>

#include "support/temp_home.h"

namespace orv::test {

HttpTestServer::HttpTestServer(const std::string& folder, const std::string& certificateFile,
                               const std::string& keyFile)
    : folder_(folder), scheme_(certificateFile.empty() ? "http" : "https") {
    std::filesystem::create_directories(folder_ + "/files");
    std::vector<std::string> args = {
        "/usr/bin/python3", std::string(ORV_SOURCE_DIR) + "/tests/support/http_test_server.py",
        "--dir", folder_};
    if (!certificateFile.empty())
        args.insert(args.end(), {"--cert", certificateFile, "--key", keyFile});
    process_ = std::make_unique<ServerProcess>(args, folder_ + "/http.log", folder_ + "/http.port",
                                               "the HTTP test server");
}

std::string HttpTestServer::hostPort() const {
    return "127.0.0.1:" + std::to_string(port());
}

std::string HttpTestServer::url(const std::string& path) const {
    return scheme_ + "://" + hostPort() + path;
}

void HttpTestServer::putFile(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = folder_ + "/files/" + name;
    std::filesystem::create_directories(path.parent_path());
    TempHome::WriteFile(path.string(), bytes);
}

std::vector<std::string> HttpTestServer::requests() const {
    std::vector<std::string> lines;
    // Before the first request the log may not exist; the stream then fails at once and the list
    // is empty.
    std::ifstream log(folder_ + "/requests.log");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

}  // namespace orv::test
