// Reads the header block of a message line by line: continuation lines are unfolded into
// one line and encoded words in ISO-8859-1 or Windows-1252 are decoded.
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

    // Characters read so far: after the empty line, the length of the header block.
    std::size_t consumed() const { return pos_; }

  private:
    std::string_view mail_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// Decodes the Q and B encoded words of the two charsets the program reads as its own
// (ISO-8859-1 and Windows-1252); words in other charsets stay as written.
std::string DecodeEncodedWords(std::string_view line);

}  // namespace orv
