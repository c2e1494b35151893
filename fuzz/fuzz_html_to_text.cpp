// HTML to text on arbitrary documents, with and without a picture pattern: the walk must end
// in time linear in the document, and a document in UTF-8 must give text in UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text_codec.h"
#include "display/html_to_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    const bool validInput = orv::IsValidUtf8(html);
    for (const std::string pattern : {"", "[%imgalt]", "%imgsrc %imgalt"}) {
        const std::string text = orv::HTML2Text(html, pattern);
        if (validInput && !orv::IsValidUtf8(text)) std::abort();
    }
    return 0;
}
