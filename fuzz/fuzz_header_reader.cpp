// Header reading on arbitrary message text: unfolding, encoded words in any charset, the
// header fields, all of it UTF-8 once read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text_codec.h"
#include "message/header_reader.h"
#include "message/mail_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string mail(reinterpret_cast<const char*>(data), size);
    std::string allHeaders;
    const orv::MailMessage message = orv::GetMailHeaders(mail, allHeaders);
    if (message.HeaderLength < 0 || static_cast<std::size_t>(message.HeaderLength) > size) {
        std::abort();
    }
    // Decoded header text is UTF-8 whatever the bytes and charsets were.
    if (!orv::IsValidUtf8(allHeaders) || !orv::IsValidUtf8(message.Subject)) std::abort();
    if (!orv::IsValidUtf8(orv::GetMailHeader(mail, "subject"))) std::abort();
    if (!orv::IsValidUtf8(orv::DecodeEncodedWords(mail))) std::abort();
    orv::OverwriteHeader(mail.substr(0, static_cast<std::size_t>(message.HeaderLength)), "X-Flag",
                         "1");
    return 0;
}
