// The receive buffer of a connection: received bytes are appended at its end, lines
// are taken from its front, and the bulk readers take everything at once. Taking a line
// moves a read position instead of copying the rest, and the search for a line end never
// looks at the same bytes twice, so multi-megabyte transfers stay linear.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::channel {

class ReceiveBuffer {
  public:
    void append(std::string_view bytes);
    // The next line without its end (LF, or CR LF); nothing when no line end is buffered.
    // A CR that is not directly before the LF stays part of the line.
    std::optional<std::string> takeLine();
    // True when a complete line is buffered.
    bool hasLine();
    // A dot-terminated block (the body of a multi-line POP3 reply), when its end line is
    // buffered: every byte from the front up to the end line "." CR LF (or "." and a bare LF,
    // as lines may end), which is taken too but not returned. The block keeps its line ends and its
    // dot-stuffing. The front must be the start of a line. Bytes already searched are not searched
    // again.
    std::optional<std::string> takeDotBlock();
    // Everything buffered; the buffer is empty afterwards.
    std::string takeAll();
    void clear();
    std::size_t size() const { return data_.size() - start_; }
    bool empty() const { return size() == 0; }

  private:
    void compact();

    std::string data_;
    std::size_t start_ = 0;         // first unread byte
    std::size_t scanned_ = 0;       // no LF lies between start_ and scanned_
    std::size_t blockScanned_ = 0;  // no end line starts between start_ and blockScanned_
};

}  // namespace orv::channel
