// Single fields of a folder's message records. Texts that did not fit their field are stored
// as "[SMF]"; the readers here fetch such values from the message source instead.
#pragma once

#include <cstdint>
#include <string>

#include "store/save_mail.h"

namespace orv {

// A record field as text: "start"/"length" as decimal numbers, the text fields whole (padding
// included), "read"/"attachment"/"deleted" as "1" or "0"; "" for an unknown name.
std::string GetValueFromRecord(const std::string& property, const SaveMail& record);

// The field trimmed; "[SMF]" is answered from the message source in Path's data file.
std::string GetDFValue(const std::string& property, const SaveMail& record,
                       const std::string& path);

// A field of message Mailnumber of Path; "" when the index lacks that record. "CC" and
// "BCC" (exactly so) always come from the message source.
std::string GetMessageProperty(int mailnumber, const std::string& property,
                               const std::string& path);

// Sets one field of message Mailnumber; the index is created when missing, and nothing is
// written when it lacks that record.
void WriteMessageProperty(int mailnumber, const std::string& property, const std::string& value,
                          const std::string& path);

// The value of one header of the message stored at msgStart/msgLength in Folder's data file.
std::string GetMailHeaderFromFile(std::int64_t msgStart, std::int64_t msgLength,
                                  const std::string& folder, const std::string& property);

}  // namespace orv
