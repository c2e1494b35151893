// The charset an HTML document declares for itself, and the declaration of the UTF-8 page the
// web view is given.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The charset of the first <meta charset="..."> or <meta http-equiv="Content-Type"
// content="...; charset=..."> before the body; "" when the document declares none.
std::string DeclaredHTMLCharset(std::string_view html);

// The document, now UTF-8, with every charset declaration of its own removed and
// <meta charset="utf-8"> put at the start of its head (or where a head begins), so that the
// web view reads the page as what it is.
std::string WithUtf8Declaration(std::string_view html);

}  // namespace orv
