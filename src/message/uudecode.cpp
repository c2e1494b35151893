#include "message/uudecode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "message/attachment_file.h"

namespace orv {
namespace {

constexpr std::size_t kWriteChunk = 1024;
// The highest number a taken name gets; as many files as a decoding run can count.
constexpr int kMaxNameNumber = INT16_MAX;

// The value of one character of uuencoded data; the grave accent stands for a blank.
unsigned UUValue(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c) - 32) & 63;
}

// The bytes of one data line: the count character, then groups of four characters for three
// bytes (a shorter last group gives one byte less per missing character), cut to the count.
void DecodeDataLine(std::string_view line, std::string& out) {
    if (line.size() < 4) return;
    const std::size_t count = UUValue(line[0]);
    const std::string_view data = line.substr(1);
    std::string bytes;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        const std::string_view group = data.substr(i, 4);
        unsigned v[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < group.size(); ++k) v[k] = UUValue(group[k]);
        const char decoded[3] = {static_cast<char>((v[0] << 2) | (v[1] >> 4)),
                                 static_cast<char>(((v[1] & 15) << 4) | (v[2] >> 2)),
                                 static_cast<char>(((v[2] & 3) << 6) | v[3])};
        bytes.append(decoded, group.size() > 1 ? group.size() - 1 : 0);
    }
    if (bytes.size() > count) bytes.resize(count);
    out += bytes;
}

// The file name of a "begin" line: the text behind the mode word, reduced to its last path
// component, so that the text being decoded cannot choose a file outside the target folder.
// Empty when no usable name is left.
std::string BeginLineFileName(std::string_view line) {
    std::string_view rest = line.substr(6);
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return {};
    std::string name = Trim(rest.substr(blank + 1));
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos) name.erase(0, separator + 1);
    if (name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
    return name;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The file the person chose: created, or emptied when it exists.
FileHandle OpenChosenFile(const std::string& path) {
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) ThrowLastError(path);
    return file;
}

// A new file in the folder for a name from the text. A name that is taken, by an earlier
// block or by any file already there, gets the next free number, so decoding never
// overwrites a file; the exclusive create does not follow a link placed under that name.
// nextNumber remembers per name where the search goes on, so many blocks of one name do not
// try every taken number again.
FileHandle CreateNewFile(const std::string& folder, const std::string& name,
                         std::unordered_map<std::string, int>& nextNumber, std::string& created) {
    int& number = nextNumber.try_emplace(name, 1).first->second;
    for (; number <= kMaxNameNumber; ++number) {
        const std::string path = folder + (number == 1 ? name : NumberedFileName(name, number));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            ThrowLastError(path);
        }
        ++number;
        created = path;
        FileHandle file(::fdopen(fd, "wb"));
        if (!file) {
            const int error = errno;
            ::close(fd);
            throw ErrorFromErrno(error, path);
        }
        return file;
    }
    throw ErrorFromErrno(EEXIST, folder + name);
}

// One output file: bytes are collected and written in chunks.
class DecodedFile {
  public:
    DecodedFile(FileHandle file, std::string path)
        : file_(std::move(file)), path_(std::move(path)) {}

    void add(std::string_view line) {
        DecodeDataLine(line, pending_);
        if (pending_.size() > kWriteChunk) flush();
    }

    void finish() {
        flush();
        if (std::fflush(file_.get()) != 0) ThrowLastError(path_);
    }

  private:
    void flush() {
        if (pending_.empty()) return;
        if (std::fwrite(pending_.data(), 1, pending_.size(), file_.get()) != pending_.size()) {
            ThrowLastError(path_);
        }
        pending_.clear();
    }

    FileHandle file_;
    std::string path_;  // for error texts
    std::string pending_;
};

}  // namespace

std::int16_t UUTools::UUDecodeFile(const std::string& inputFilename, const std::string& destDir) {
    std::ifstream input(inputFilename, std::ios::binary);
    if (!input) throw ErrorFromErrno(errno == 0 ? ENOENT : errno);
    std::string folder = destDir;
    if (folder.empty()) folder = inputFilename.substr(0, inputFilename.find_last_of('/') + 1);
    const bool namesFromText = folder.empty() || folder.back() == '/';

    std::int16_t files = 0;
    std::unordered_map<std::string, int> nextNumber;
    std::unique_ptr<DecodedFile> current;
    bool skipping = false;  // inside a block whose name cannot be used
    std::string line;
    while (std::getline(input, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (current || skipping) {
            if (StartsWithNoCase(line, "end")) {
                if (current) {
                    current->finish();
                    current.reset();
                    if (files < INT16_MAX) ++files;
                }
                skipping = false;
            } else if (current) {
                current->add(line);
            }
        } else if (line.starts_with("begin ")) {
            if (!namesFromText) {
                current = std::make_unique<DecodedFile>(OpenChosenFile(folder), folder);
            } else if (const std::string name = BeginLineFileName(line); !name.empty()) {
                std::string created;
                FileHandle file =
                    CreateNewFile(folder, DecodeToUtf8(name, ""), nextNumber, created);
                current = std::make_unique<DecodedFile>(std::move(file), created);
            } else {
                skipping = true;
            }
        }
    }
    if (current) current->finish();
    return files;
}

}  // namespace orv
