#include "transport/channel/receive_buffer.h"

#include <algorithm>

namespace orv::channel {

namespace {
// The read bytes in front are dropped once they are many and at least half the string.
constexpr std::size_t kCompactAbove = 64 * 1024;

// The length of the end line "." + CR LF, or "." + LF alone, at pos; 0 when none is there.
std::size_t EndLineLength(const std::string& data, std::size_t pos) {
    if (data.compare(pos, 3, ".\r\n") == 0) return 3;
    if (data.compare(pos, 2, ".\n") == 0) return 2;
    return 0;
}

}  // namespace

void ReceiveBuffer::append(std::string_view bytes) {
    data_.append(bytes);
}

bool ReceiveBuffer::hasLine() {
    const std::size_t lineFeed = data_.find('\n', scanned_);
    scanned_ = lineFeed == std::string::npos ? data_.size() : lineFeed;
    return lineFeed != std::string::npos;
}

std::optional<std::string> ReceiveBuffer::takeLine() {
    if (!hasLine()) return std::nullopt;
    const std::size_t lineFeed = scanned_;
    std::size_t end = lineFeed;
    if (end > start_ && data_[end - 1] == '\r') --end;
    std::string line = data_.substr(start_, end - start_);
    start_ = lineFeed + 1;
    scanned_ = start_;
    blockScanned_ = start_;
    compact();
    return line;
}

std::optional<std::string> ReceiveBuffer::takeDotBlock() {
    std::size_t end = std::string::npos;
    std::size_t endLength = EndLineLength(data_, start_);
    if (endLength > 0) {
        end = start_;
    } else {
        // Resume a little before the last searched position: an end line may have arrived
        // in two pieces.
        std::size_t from = std::max(start_, blockScanned_ >= 4 ? blockScanned_ - 4 : 0);
        for (std::size_t found; (found = data_.find("\n.", from)) != std::string::npos;
             from = found + 1) {
            endLength = EndLineLength(data_, found + 1);
            if (endLength > 0) {
                end = found + 1;
                break;
            }
        }
    }
    if (end == std::string::npos) {
        blockScanned_ = data_.size();
        return std::nullopt;
    }
    std::string block = data_.substr(start_, end - start_);
    start_ = end + endLength;
    scanned_ = start_;
    blockScanned_ = start_;
    compact();
    return block;
}

std::string ReceiveBuffer::takeAll() {
    std::string all = start_ == 0 ? std::move(data_) : data_.substr(start_);
    clear();
    return all;
}

void ReceiveBuffer::clear() {
    data_.clear();
    start_ = 0;
    scanned_ = 0;
    blockScanned_ = 0;
}

void ReceiveBuffer::compact() {
    if (start_ == data_.size()) {
        clear();
        return;
    }
    if (start_ < kCompactAbove || start_ < data_.size() / 2) return;
    data_.erase(0, start_);
    scanned_ -= start_;
    blockScanned_ -= std::min(blockScanned_, start_);
    start_ = 0;
}

}  // namespace orv::channel
