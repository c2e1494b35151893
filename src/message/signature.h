// The signature texts of the settings and their preparation for plain and HTML mail.
#pragma once

#include <string>

namespace orv {

// Signature text number sigIndex (0 to 3) from the settings. A text "file:<path>" naming a
// file that exists stands for that file's content. Every "%SD" becomes the current stardate.
std::string GetSignature(int sigIndex);

// True when the text, without empty lines at both ends, is framed by "<html>" and "</html>".
bool IsHTMLSignature(const std::string& sig);

// An HTML signature made fit to go inside an HTML body: "<noembed>" sections and the
// "<html>" frame removed, "<sigboundary>" markers turned into rules.
std::string MakeHTMLSig(const std::string& sig);

}  // namespace orv
