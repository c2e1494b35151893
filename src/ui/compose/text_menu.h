// The text menu (mnuRTF) of a compose window's text and of its HTML editing window: cut,
// copy, paste, select all, the stardate, the four signatures and the typing sound.
#pragma once

#include <QPoint>
#include <functional>
#include <string>

class QWidget;

namespace orv::ui {

// What the menu acts on.
struct TextMenuTarget {
    bool hasSelection = false;
    std::function<void()> cut;
    std::function<void()> copy;
    std::function<void()> paste;
    std::function<void()> selectAll;
    std::function<void(const std::string&)> typeText;
    // Receives the plain and the HTML form of a chosen signature.
    std::function<void(const std::string&, const std::string&)> insertSignature;
};

// Shows the menu at the screen position and runs the chosen command.
void ShowTextMenu(QWidget* parent, const TextMenuTarget& target, const QPoint& globalPos);

// Signature text number index (0 to 3) in the form a plain text takes it and, wrapped in
// "<p>", in the form an HTML text takes it; both empty when the signature is.
struct SignatureForms {
    std::string plain;
    std::string html;
};
SignatureForms SignatureToInsert(int index);

}  // namespace orv::ui
