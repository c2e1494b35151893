// HTML as readable plain text: for the text alternative of outgoing HTML mail, for showing
// HTML mail when HTML display is off and for quoting HTML mail in replies.
#pragma once

#include <string>

namespace orv {

// The text of an HTML document in UTF-8 with CR LF line ends; the named entities of the
// Latin-1 letters come out as UTF-8 too. imgText is the pattern written for each
// picture ("%imgalt" is its alternative text, "%imgsrc" its source); "" drops pictures.
std::string HTML2Text(const std::string& origHTML, const std::string& imgText = "");

}  // namespace orv
