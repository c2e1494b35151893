/*
 * Reads a password from /dev/tty, not stdin. ReadPasswordFromTerminal opens the terminal, turns
 * echo off with an EchoOff guard, writes the prompt and reads one line. It then writes the newline
 * that Enter did not echo and closes the descriptor.
 */
#include "cli/terminal_password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace orv::cli {

namespace {

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried. Any other failure or a zero-byte write ends the loop
        // silently, leaving the text partly written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// One line from the descriptor without its line end; a read error or end of input ends it.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // Reads byte by byte, so nothing past the newline is consumed. A CR is dropped anywhere in
        // the line, not only at its end.
        if (n <= 0 || c == '\n') break;
        if (c != '\r') line += c;
    }
    return line;
}

// Echo off for the descriptor's terminal while it lives.
class EchoOff {
  public:
    explicit EchoOff(int fd) : fd_(fd), saved_(::tcgetattr(fd, &old_) == 0) {
        if (!saved_) return;
        termios quiet = old_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // Canonical mode makes read deliver input only after a whole line is entered, while echo
        // stays off.
        quiet.c_lflag |= ICANON;
        ::tcsetattr(fd_, TCSANOW, &quiet);
    }
    ~EchoOff() {
        if (saved_) ::tcsetattr(fd_, TCSANOW, &old_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

  private:
    int fd_;
    termios old_{};
    bool saved_;
};

}  // namespace

std::optional<std::string> ReadPasswordFromTerminal(const std::string& prompt) {
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return std::nullopt;
    std::string password;
    {
        EchoOff quiet(tty);
        WriteAll(tty, prompt);
        password = ReadLine(tty);
    }
    // Echo is restored when quiet leaves its scope, before this newline moves past the hidden
    // input.
    WriteAll(tty, "\n");
    ::close(tty);
    return password;
}

}  // namespace orv::cli
