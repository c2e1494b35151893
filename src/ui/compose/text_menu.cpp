/*
 * Builds and runs the context menu of a compose text. The editing actions are wired straight to
 * the TextMenuTarget callbacks, and a stardate action types the current stardate. A submenu offers
 * the four signatures, and a checkable action switches the typing sound stored in settings.
 * SignatureToInsert turns a stored signature into the plain and HTML forms that insertSignature
 * receives.
 */
#include "ui/compose/text_menu.h"

#include <QMenu>

#include "core/helpers.h"
#include "core/setting_names.h"
#include "core/settings.h"
#include "core/sound_ids.h"
#include "display/html_encode.h"
#include "display/html_to_text.h"
#include "message/signature.h"
#include "message/stardate.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {

namespace {

// The signature slots, numbered 0 to 3 in the settings keys.
constexpr int kSignatureCount = 4;

// Falls back to a one-based label: index 0 shows "Signature #1".
std::string SignatureName(int index) {
    return Setting(setting::kSignatureName + std::to_string(index),
                   "Signature #" + std::to_string(index + 1));
}

void AddSignatureMenu(QMenu& menu, const TextMenuTarget& target) {
    QMenu* signatures = menu.addMenu(QStringLiteral("I&nsert signature"));
    signatures->setObjectName(QStringLiteral("mnuInsSigs"));
    for (int index = 0; index < kSignatureCount; ++index) {
        // target and index are captured by copy, so each action keeps its own slot. The signature
        // is read when it is chosen, not when the menu is built.
        signatures->addAction(FromUtf8(SignatureName(index)), [target, index] {
            const SignatureForms forms = SignatureToInsert(index);
            // An empty signature inserts nothing.
            if (!forms.plain.empty() || !forms.html.empty())
                target.insertSignature(forms.plain, forms.html);
        });
    }
}

}  // namespace

SignatureForms SignatureToInsert(int index) {
    std::string sig = GetSignature(index);
    if (sig.empty()) return {};
    if (IsHTMLSignature(sig)) {
        // Only an HTML signature has its stardate placeholder replaced. The plain form is derived
        // from the replaced HTML, so both forms carry the same stardate.
        sig = ReplaceChars(sig, "<!--Stardate-->", CurrentStardate());
        return {HTML2Text(sig), "<p>" + sig + "</p>"};
    }
    // A plain signature is HTML-encoded before wrapping, so its characters show as text in the
    // HTML form.
    return {sig, "<p>" + HTMLEncode(sig) + "</p>"};
}

void ShowTextMenu(QWidget* parent, const TextMenuTarget& target, const QPoint& globalPos) {
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("mnuRTF"));
    menu.addAction(QStringLiteral("&Cut"), target.cut);
    // Only Copy depends on a selection; Cut is always enabled, and Copy link has no command.
    menu.addAction(QStringLiteral("C&opy"), target.copy)->setEnabled(target.hasSelection);
    menu.addAction(QStringLiteral("Copy &link"))->setEnabled(false);
    menu.addAction(QStringLiteral("&Paste"), target.paste);
    menu.addAction(QStringLiteral("S&elect all"), target.selectAll);
    menu.addAction(QStringLiteral("&Insert stardate"),
                   [target] { target.typeText(CurrentStardate()); });
    AddSignatureMenu(menu, target);
    menu.addSeparator()->setObjectName(QStringLiteral("mnuTrenn2"));
    QAction* sound = menu.addAction(QStringLiteral("&Sound while editing"));
    sound->setCheckable(true);
    // Only the stored value "1" counts as on.
    sound->setChecked(Setting(setting::kEditsound, "0") == "1");
    QObject::connect(sound, &QAction::toggled,
                     [](bool on) { WriteSetting(setting::kEditsound, on ? "1" : "0"); });
    // exec blocks until a command is chosen or the menu is dismissed. The stack-held menu is
    // destroyed on return.
    menu.exec(globalPos);
}

}  // namespace orv::ui
