// The MIME part of a file attached to an outgoing message.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The content type of a file extension (lower case, without "."), "application/octet-stream"
// for extensions the program does not know.
std::string ContentTypeOfExtension(const std::string& extension);

// The attachment part of the bytes under the file name (UTF-8). An ASCII name is written
// quoted; any other as RFC 2231 "filename*=" and, for older readers, an RFC 2047 "name=".
// A message/rfc822 file goes as 7bit when it is plain 7-bit mail; other data as Base64.
std::string MakeAttachmentPart(const std::string& fileName, std::string_view bytes);

// The attachment part of the file at the path; "" when it cannot be read.
std::string AttachFile(const std::string& path);

// The part of a picture shown inside an HTML text: like an attachment part, but with a
// "Content-ID" line (a fresh ID for the account's domain, returned in contentID) in place of
// the disposition. "" when the file cannot be read.
std::string AttachFilewithCID(const std::string& path, const std::string& accountKey,
                              std::string& contentID);

}  // namespace orv
