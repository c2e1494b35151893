// Folders as saving leaves them, written directly: the benchmarks' full folders, made in a
// fraction of the time saving them message by message would take.
#pragma once

#include <cstdint>
#include <string>

#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/save_mail.h"

namespace orv::bench {

// The largest number of messages a folder holds.
constexpr int kFullFolder = 32766;

// A small received message with a body of bodyBytes; i makes sender, subject and date differ.
inline std::string SmallSource(int i, std::size_t bodyBytes = 1500) {
    return "From: Sender " + std::to_string(i % 997) + " <sender" + std::to_string(i) +
           "@example.org>\r\nTo: me@example.org\r\nSubject: Message number " + std::to_string(i) +
           "\r\nDate: Mon, " + std::to_string(1 + i % 28) +
           " Jan 2024 10:00:00 +0000\r\nMessage-ID: <" + std::to_string(i) +
           "@example.org>\r\n\r\n" + std::string(bodyBytes, 'x') + "\r\n";
}

// Writes folder base with `messages` messages (every third one read) as saving would leave it.
inline void WriteFolder(const std::string& base, int messages) {
    std::string index(NewFolderHeader().bytes().data(), kRecordSize);
    std::string data;
    for (int i = 0; i < messages; ++i) {
        const std::string source = SmallSource(i);
        const MailMessage m = GetMailHeaders(source);
        SaveMail record;
        record.setNumber(field::Start, static_cast<std::int32_t>(data.size()));
        record.setNumber(field::Length, static_cast<std::int32_t>(source.size()));
        record.setText(field::Subject, m.Subject);
        record.setText(field::From, m.From);
        record.setText(field::To, m.To);
        record.setText(field::Date, m.Date);
        record.setText(field::RDate, "202401011000");
        record.setText(field::MID, m.MessageID);
        record.setText(field::XUnsent, "");
        record.setFlag(field::Read, i % 3 == 0);
        index.append(record.bytes().data(), kRecordSize);
        data += source;
    }
    AppendData(IndexPath(base), index);
    AppendData(DataFilePath(base), data);
}

}  // namespace orv::bench
