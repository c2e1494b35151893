// The background sound of an HTML text lives beside the document (the tag of imBackground)
// and goes into the head of the message when it is sent. A document that brings a sound tag
// of its own (a stationery page, a stored message) hands its source over and loses the tag,
// so the sent message names the sound once and "N&o music" silences it. Qt-free.
#pragma once

#include <initializer_list>
#include <string>

namespace orv::ui {

// The source of the first tag of the first kind in tagKinds ("<bgsound", "<embed") that names
// one; that tag leaves the HTML. "" and the HTML unchanged when no such tag names a source.
std::string TakeBackgroundSound(std::string& html, std::initializer_list<const char*> tagKinds);

}  // namespace orv::ui
