// Reads the header block of a message line by line: continuation lines are unfolded into
// one line, and the line is decoded to UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

class HeaderLineReader {
  public:
    // The reader keeps a view of the text, which must outlive it.
    explicit HeaderLineReader(std::string_view mail) : mail_(mail) {}
    explicit HeaderLineReader(std::string&&) = delete;

    // The next header line, unfolded and decoded. Returns false when no line ended by
    // CR LF remains, or after the empty line that ends the block (which is returned too).
    bool next(std::string& line);
    // The same line unfolded but with its encoded words and raw bytes as written.
    bool nextUnfolded(std::string& unfolded);

    // Characters read so far: after the empty line, the length of the header block.
    std::size_t consumed() const { return pos_; }

  private:
    std::string_view mail_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// The header line as UTF-8: Q and B encoded words in any charset decoded (adjacent words
// separated only by blanks joined without them; a charset the system does not know read as
// text without one), malformed words kept as written, and raw bytes outside the words kept
// when they are valid UTF-8 and read as Windows-1252 when not.
std::string DecodeEncodedWords(std::string_view line);

}  // namespace orv
