/*
 * Builds one text part of an outgoing message. MakeTextPart picks the charset from the UTF-8 text,
 * turns every line end into CR LF, converts the text with iconv, quoted-printable encodes it and
 * then cuts encoded lines longer than kMaxEncodedLine with soft breaks. Each helper works only on
 * the string it is given.
 */
#include "message/text_part.h"

#include <iconv.h>

#include <stdexcept>

#include "message/charsets.h"
#include "message/quoted_printable.h"

namespace orv {
namespace {

// The text in a charset every character of it fits in (checked by OutgoingCharset).
std::string FromUtf8(std::string_view text, const std::string& charset) {
    // Both pass through unchanged, since the input is already UTF-8; any other charset goes
    // through iconv, converting from UTF-8.
    if (charset == "UTF-8" || charset == "US-ASCII") return std::string(text);
    iconv_t converter = iconv_open(charset.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no converter to " + charset);
    std::string input(text);
    std::string output(input.size() * 4 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    // One call converts the whole text into a buffer of four bytes per input byte plus four.
    // outLeft is the unused rest, so the resize keeps only written bytes. The converter is closed
    // before the result is checked, so the throw does not leak it.
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("text does not fit " + charset);
    output.resize(output.size() - outLeft);
    return output;
}

// Where to cut a line so that the piece plus its "=" stays within maxLength and no escape
// is split.
std::size_t CutPosition(std::string_view line, std::size_t maxLength) {
    // With maxLength 76 the piece is line[0..75). If line[74] is '=', an escape at 74..76 would be
    // split, so the cut becomes 74; if line[73] is '=', it becomes 73. The piece plus "=" stays
    // within 76.
    std::size_t cut = maxLength - 1;
    if (line[cut - 1] == '=')
        cut -= 1;
    else if (line[cut - 2] == '=')
        cut -= 2;
    return cut;
}

}  // namespace

std::string LimitEncodedLines(std::string_view encoded, std::size_t maxLength) {
    std::string out;
    out.reserve(encoded.size() + encoded.size() / 32);
    std::size_t start = 0;
    // The <= keeps a final CR LF: after "ab" CR LF, start is 4, and the last pass finds an empty
    // line and stops without adding a break.
    while (start <= encoded.size()) {
        std::size_t end = encoded.find("\r\n", start);
        if (end == std::string_view::npos) end = encoded.size();
        std::string_view line = encoded.substr(start, end - start);
        while (line.size() > maxLength) {
            const std::size_t cut = CutPosition(line, maxLength);
            out.append(line.substr(0, cut)).append("=\r\n");
            line.remove_prefix(cut);
        }
        out.append(line);
        if (end == encoded.size()) break;
        out.append("\r\n");
        start = end + 2;
    }
    return out;
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    // A lone CR, a lone LF and a CR LF pair each give one CR LF, so CR LF is never doubled.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out.append("\r\n");
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string MakeTextPart(std::string_view utf8Text, const std::string& subtype,
                         const std::string& chosenCharset, int lineBreak, bool hardBreak) {
    const std::string charset = OutgoingCharset(utf8Text, chosenCharset);
    const std::string encoded =
        QPEncode(FromUtf8(WithCrLf(utf8Text), charset), lineBreak, hardBreak);
    return "Content-type: text/" + subtype + "; charset=" + charset +
           "\r\nContent-transfer-encoding: quoted-printable\r\n\r\n" +
           LimitEncodedLines(encoded, kMaxEncodedLine);
}

}  // namespace orv
