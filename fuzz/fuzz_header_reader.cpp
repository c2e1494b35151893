// Header reading on arbitrary message text: unfolding, encoded words, the header fields.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "message/header_reader.h"
#include "message/mail_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string mail(reinterpret_cast<const char*>(data), size);
    std::string allHeaders;
    const orv::MailMessage message = orv::GetMailHeaders(mail, allHeaders);
    if (message.HeaderLength < 0 || static_cast<std::size_t>(message.HeaderLength) > size) {
        std::abort();
    }
    orv::GetMailHeader(mail, "subject");
    orv::DecodeEncodedWords(mail);
    orv::OverwriteHeader(mail.substr(0, static_cast<std::size_t>(message.HeaderLength)), "X-Flag",
                         "1");
    return 0;
}
