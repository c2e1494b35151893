// Pictures referenced by an HTML text: local paths made absolute, and files embedded in the
// message as parts addressed by Content-ID.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv {

// A picture path made absolute against the folder of currPath ("../" climbs one folder from
// there). Backslashes of paths written on Windows become slashes.
std::string HTMLFile(const std::string& file, const std::string& currPath);

// Every "src=" / "background=" reference of the HTML to a local file that exists, rewritten as
// a quoted absolute path. The changed HTML is both returned and left in html.
std::string MakeFullPath(std::string& html, const std::string& path);

// Embeds each local picture of the HTML: appends its part (AttachFilewithCID) to pictureParts
// and rewrites its references to "cid:" + Content-ID. A reference to a missing file becomes
// currHTMLPath + "/" + reference when currHTMLPath is given and stays as it is otherwise.
void EmbedHTMLPictures(std::string& html, const std::string& currHTMLPath,
                       const std::string& accountKey, std::vector<std::string>& pictureParts);

// Empties every local picture reference that EmbedHTMLPictures would embed whose file keep
// refuses; "data:" addresses stay. folder is the document's folder, as for the embedding.
void DropLocalPictures(std::string& html, const std::string& folder,
                       const std::function<bool(const std::string& path)>& keep);

// True when the HTML holds picture references at all ("src=" or "background=").
bool HasPictureReferences(const std::string& html);

}  // namespace orv
